/*
 * Keeps programs started at log-in as desktop-entry files, one "<name>.desktop" per entry, in the
 * folder autostartFolder works out. setAutostartEntry writes a [Desktop Entry] group whose Name
 * and Exec values go through escapeValue. autostartEntry reads the file back line by line and
 * passes Exec through unescapeValue, so line breaks, tabs, backslashes and a leading blank in a
 * command come back as written. Each call works on the file system directly, and the folder is
 * derived anew from the environment every time. autostartCommand builds the quoted Exec text a
 * caller hands to setAutostartEntry.
 */
#include "core/platform/platformautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Platform {

namespace {

// The file name uses the entry name exactly as given. An empty name would give "/.desktop", but
// the public functions refuse an empty name before they get here.
QString entryFile(const QString& name)
{
    return autostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

// A desktop entry's string value: backslash, line breaks and tabs escaped,
// and a leading blank kept as "\s".
QString escapeValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Only a blank at the very start becomes "\s", because the reader trims each value and
        // would otherwise drop it: " a\b" is written as "\sa\\b".
        if (c == QLatin1Char('\\'))
            result += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            result += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            result += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            result += QStringLiteral("\\s");
        else
            result += c;
    }
    return result;
}

QString unescapeValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash as the last character has nothing to escape, so it is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        // An unknown escape such as "\x" is kept whole, with its backslash.
        default: result += QLatin1Char('\\'); result += next; break;
        }
    }
    return result;
}

} // namespace

QString autostartFolder()
{
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME such as "cfg" is ignored, and the folder becomes
    // ~/.config/autostart.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // cleanPath removes a trailing slash and doubled slashes, so "/home/u/cfg/" gives
    // "/home/u/cfg/autostart".
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QVariant autostartEntry(const QString& name)
{
    QFile file(entryFile(name));
    // A missing file, or one that cannot be read, means there is no entry.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QVariant();
    bool inMainGroup = false;
    bool hidden = false;
    QVariant command;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Only keys inside the [Desktop Entry] group count. Any other group header ends that
            // group, and keys that come before any header are ignored.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Both key and value are trimmed, which is why escapeValue writes a leading blank as "\s".
        const QString value = line.mid(equals + 1).trimmed();
        // A later Exec line replaces an earlier one.
        if (key == QLatin1String("Exec"))
            command = unescapeValue(value);
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // Hidden=true hides the entry wherever it stands in the group, before or after Exec. A file
    // with no Exec key also gives an invalid value.
    return hidden ? QVariant() : command;
}

bool setAutostartEntry(const QString& name, const QString& command)
{
    // The first write creates the folder, along with any missing parent folders.
    if (name.isEmpty() || !QDir().mkpath(autostartFolder()))
        return false;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + escapeValue(command) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a write that
    // fails partway leaves any existing entry unchanged.
    QSaveFile file(entryFile(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // Returning before commit throws away the temporary file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

bool removeAutostartEntry(const QString& name)
{
    // An empty name cannot name an entry, so no such entry is left.
    if (name.isEmpty())
        return true;
    const QString path = entryFile(name);
    // An entry that is not there counts as removed.
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

QString autostartCommand(const QString& nativePath)
{
    // The quoting of a desktop entry's Exec key: the argument in double
    // quotes, with ", `, $ and \ escaped by a backslash; a literal % is
    // written %% there, since % starts a field code.
    QString quoted;
    quoted.reserve(nativePath.size() + 2);
    quoted += QLatin1Char('"');
    // Example: "/opt/a b/50%" becomes "/opt/a b/50%%" inside double quotes, and "run$" becomes
    // "run\$".
    for (const QChar c : nativePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace Platform
