#include "devices/records/recordfolder.h"

#include "core/files/fileutilities.h"
#include "core/platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace RecordFolder {

namespace {

constexpr int LetterCount = 6;

QString randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString text;
    for (int i = 0; i < LetterCount; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return text;
}

bool mixesCase(QStringView letters)
{
    bool upper = false;
    bool lower = false;
    for (const QChar c : letters) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    return upper && lower;
}

QString createUnfinished(const QString& path, QString* error)
{
    // A few tries: another save may have drawn the same letters at the same moment.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = unfinishedName(path);
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (error)
            *error = file.errorString();
        if (!file.exists())
            break; // the folder refuses new files; another name will not help
    }
    return QString();
}

// A part file of a record's properties that should take the record's name:
// whole, and newer than the ".exp" there (when there is one).
bool partWins(const QString& part, const QFileInfo& placed)
{
    if (placed.exists()) {
        if (!placed.isFile() || placed.isSymLink())
            return false;
        if (QFileInfo(part).lastModified() <= placed.lastModified())
            return false;
    }
    return propertiesKind(part) == PropertiesKind::Record;
}

} // namespace

QString unfinishedName(const QString& path)
{
    return path + QLatin1Char('.') + randomLetters() + QStringLiteral(".part");
}

QString createUnfinishedEdf(const QString& edfPath, QString* error)
{
    return createUnfinished(edfPath, error);
}

QString createUnfinishedExp(const QString& expPath, QString* error)
{
    return createUnfinished(expPath, error);
}

QStringList removeSaveLeftovers(const QString& folder)
{
    static const QRegularExpression unfinishedEdf(QStringLiteral("^.+\\.edf\\.[A-Za-z]{6}\\.part$"));
    static const QRegularExpression unfinishedExp(
        QStringLiteral("^(.+)\\.exp\\.[A-Za-z]{6}\\.part(?:\\.([A-Za-z]{6}))?$"));
    static const QRegularExpression saveFileTemporary(
        QStringLiteral("^((.+)\\.(exp|xlsx|csv))\\.([A-Za-z]{6})$"));

    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const auto isFile = [&dir](const QString& name) { return QFileInfo(dir.filePath(name)).isFile(); };
    const auto hasEdf = [&dir](const QString& base) {
        return QFileInfo(companionFile(dir.filePath(base + QStringLiteral(".exp")), QStringLiteral("edf"))).isFile();
    };
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // A symbolic link of such a name is not ours: QSaveFile and the
        // record writer make plain files. Nor is a named pipe, a socket or a
        // device, which a rename would pass on to a record's name.
        if (info.isSymLink() || !info.isFile())
            continue;
        bool leftover = unfinishedEdf.match(name).hasMatch();
        if (const QRegularExpressionMatch exp = unfinishedExp.match(name); !leftover && exp.hasMatch()) {
            const QString base = exp.captured(1);
            const QFileInfo placed(companionFile(dir.filePath(base + QStringLiteral(".exp")), QStringLiteral("exp")));
            // Written whole before the ".edf" was put in place: the cut came
            // between the two renames, and finishing it completes the pair.
            // Where an ".exp" is there already, the pair was being written
            // again: the newer properties are the ones its ".edf" was
            // written with.
            if (!exp.hasCaptured(2) && hasEdf(base) && partWins(path, placed)
                && Platform::replaceFile(path, placed.filePath())) {
                removed.append(name);
                continue;
            }
            leftover = exp.hasCaptured(2) ? mixesCase(exp.capturedView(2)) : true;
        }
        if (const QRegularExpressionMatch temporary = saveFileTemporary.match(name); !leftover && temporary.hasMatch()) {
            leftover = mixesCase(temporary.capturedView(4))
                       && (isFile(temporary.captured(1))
                           || (temporary.captured(3) == QLatin1String("exp") && hasEdf(temporary.captured(2))));
        }
        if (leftover && QFile::remove(path))
            removed.append(name);
    }
    return removed;
}

PropertiesKind propertiesKind(const QString& expPath)
{
    QFile file(expPath);
    if (!Platform::openRegularFile(file))
        return PropertiesKind::Unreadable;
    // The names every version of the program has given the root: that of the
    // class that wrote the file.
    static const QLatin1String RecordRoots[] = {QLatin1String("VasomerOnlineExperiment"),
                                                QLatin1String("VasomerExperiment")};
    QXmlStreamReader reader(&file);
    bool record = false;
    bool rooted = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || rooted)
            continue;
        rooted = true;
        for (const QLatin1String& root : RecordRoots)
            record = record || reader.name() == root;
    }
    if (!rooted || reader.hasError())
        return PropertiesKind::Unreadable;
    return record ? PropertiesKind::Record : PropertiesKind::OtherDocument;
}

bool sameContents(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!Platform::openRegularFile(a) || !Platform::openRegularFile(b) || a.size() != b.size())
        return false;
    constexpr qint64 Chunk = 256 * 1024;
    while (!a.atEnd()) {
        const QByteArray left = a.read(Chunk);
        if (left.isEmpty() || left != b.read(left.size()))
            return false;
    }
    return b.atEnd();
}

QString companionFile(const QString& path, const QString& suffix)
{
    const QString exact = FileUtilities::replaceFileSuffix(path, suffix);
    if (exact.isEmpty() || QFileInfo::exists(exact))
        return exact;
    // Only on a miss: a listing costs far more than the look-up above. No
    // name filter: a base name may hold wildcard characters ("[1]").
    const QFileInfo info(exact);
    const QString wanted = info.fileName();
    const qsizetype baseLength = wanted.size() - suffix.size();
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The base name as written: "x.edf" does not pair with "X.exp".
        if (name.size() == wanted.size() && QStringView(name).left(baseLength) == QStringView(wanted).left(baseLength)
            && QStringView(name).mid(baseLength).compare(suffix, Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + name;
    }
    return exact;
}

QSet<QString> takenNames(const QString& folder)
{
    QSet<QString> taken;
    const QStringList present = QDir(folder).entryList({QStringLiteral("*.edf"), QStringLiteral("*.exp")},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : present)
        taken.insert(QFileInfo(name).completeBaseName().toLower());
    return taken;
}

QString freeName(const QString& name, const QSet<QString>& taken)
{
    if (!taken.contains(name.toLower()))
        return name;
    for (int n = 2;; ++n) {
        const QString candidate = name + QStringLiteral(" (%1)").arg(n);
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

} // namespace RecordFolder
