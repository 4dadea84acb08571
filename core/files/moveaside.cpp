#include "core/files/moveaside.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace MoveAside {

QString folded(const QString& name)
{
    return name.toLower();
}

QSet<QString> namesIn(const QString& folder)
{
    QSet<QString> names;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        names.insert(folded(entry));
    return names;
}

QString freeName(const QString& base, const QString& suffix, const QSet<QString>& taken)
{
    QString candidate = base + suffix;
    // Ends: each round passes over one more of the finitely many names.
    for (int n = 2; taken.contains(folded(candidate)); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n) + suffix;
    return candidate;
}

bool isFreeNameOf(const QString& candidate, const QString& base)
{
    if (candidate == base)
        return true;
    const QString opened = base + QStringLiteral(" (");
    if (!candidate.startsWith(opened) || !candidate.endsWith(QLatin1Char(')')))
        return false;
    // "2)", "13)": the count freeName() puts after a name, from 2.
    const QStringView count = QStringView(candidate).mid(opened.size()).chopped(1);
    bool ok = false;
    const int n = count.toInt(&ok);
    return ok && n >= 2 && count == QString::number(n);
}

QString pathInto(const QString& folder, const QString& name)
{
    // Split as QFileInfo splits a name: "R.x.edf" is "R.x" and ".edf".
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = name.left(name.size() - suffix.size());
    return QDir(folder).filePath(freeName(base, suffix, namesIn(folder)));
}

QString pathBeside(const QString& path, const QString& what, const QDateTime& when)
{
    const QFileInfo info(path);
    const QString name = info.fileName() + QStringLiteral(".set-aside-") + what + QLatin1Char('-')
                         + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name alone changes: the path stays as the caller wrote it.
    return path.left(path.size() - info.fileName().size()) + freeName(name, QString(), namesIn(info.path()));
}

} // namespace MoveAside
