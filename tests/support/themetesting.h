#pragma once

// For widget and application tests: the themes as the program registers them
// at start-up. Header-only, so that only tests that draw themed widgets link
// the toolkit.

#include "widgets/theme/stylehelper.h"

#include <QString>
#include <QtTest>

namespace ThemeTesting {

inline void registerThemes()
{
    StyleHelper* service = StyleHelper::Instance();
    service->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    service->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    service->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
}

// The "theme" column of a data function, one row for each registered theme.
inline void addThemeRows()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// Where a look test keeps its grabs: VASOMER_SNAPSHOT_DIR when a developer
// wants to view them, otherwise the test's own temporary folder.
inline QString snapshotFolder(const QString& temporary)
{
    return qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR") ? qEnvironmentVariable("VASOMER_SNAPSHOT_DIR") : temporary;
}

} // namespace ThemeTesting
