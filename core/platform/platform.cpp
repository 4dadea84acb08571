#include "core/platform/platform.h"

namespace Platform {

QStringList parseTaskListCsv(const QByteArray& output)
{
    QStringList names;
    const QStringList lines = QString::fromUtf8(output).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Fields are quoted and separated by '",' so a comma inside a quoted
        // field (a window title, a user name) does not split it.
        const QStringList fields = line.split(QStringLiteral("\","), Qt::KeepEmptyParts);
        if (fields.size() < 2)
            continue;
        const QString name = fields.first().mid(1);
        if (name.contains(QLatin1Char('.')))
            names.append(name.trimmed());
    }
    return names;
}

} // namespace Platform
