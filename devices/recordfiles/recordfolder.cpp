/*
 * Sorts out what a record folder's files are and which names are free: propertiesKind judges an
 * ".exp" by its XML root, sameContents compares two regular files chunk by chunk, companionFile
 * finds a pair's other file, and the name helpers fold base names and hand the rest to MoveAside.
 * The functions share no state.
 */
#include "devices/recordfiles/recordfolder.h"

#include "core/files/fileoperations.h"
#include "core/files/fileutilities.h"
#include "core/files/moveaside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace RecordFolder {

PropertiesKind propertiesKind(const QString& expPath)
{
    QFile file(expPath);
    if (!FileOperations::openRegularFile(file))
        return PropertiesKind::Unreadable;
    // The names every version of the program has given the root: that of the
    // class that wrote the file.
    static const QLatin1String RecordRoots[] = {QLatin1String("VasomerOnlineExperiment"),
                                                QLatin1String("VasomerExperiment")};
    QXmlStreamReader reader(&file);
    bool record = false;
    bool rooted = false;
    // The whole document is read, so an XML error anywhere ends as Unreadable; only the first
    // start element, the root, is matched against the names.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || rooted)
            continue;
        rooted = true;
        for (const QLatin1String& root : RecordRoots)
            record = record || reader.name() == root;
    }
    // A file with no start element at all, an empty one for instance, counts as Unreadable rather
    // than as another document.
    if (!rooted || reader.hasError())
        return PropertiesKind::Unreadable;
    return record ? PropertiesKind::Record : PropertiesKind::OtherDocument;
}

bool isRegularFile(const QFileInfo& info)
{
    return info.isFile() && !info.isSymLink();
}

bool sameContents(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    // Different sizes settle the answer without reading; a failed open of either file also gives
    // false.
    if (!FileOperations::openRegularFile(a) || !FileOperations::openRegularFile(b) || a.size() != b.size())
        return false;
    constexpr qint64 Chunk = 256 * 1024;
    while (!a.atEnd()) {
        const QByteArray left = a.read(Chunk);
        // An empty read before the end, or a chunk of b that differs or comes up short, means the
        // contents differ.
        if (left.isEmpty() || left != b.read(left.size()))
            return false;
    }
    // With the sizes equal, b should end just where a ends.
    return b.atEnd();
}

QString companionFile(const QString& path, const QString& suffix)
{
    const QString exact = FileUtilities::replaceFileSuffix(path, suffix);
    // An empty result (no suffix) and an exact name that exists are both returned as they are.
    if (exact.isEmpty() || QFileInfo::exists(exact))
        return exact;
    // Only on a miss: a listing costs far more than the look-up above. No
    // name filter: a base name may hold wildcard characters ("[1]").
    const QFileInfo info(exact);
    const QString wanted = info.fileName();
    // The base name with its dot: for suffix "edf" and wanted "X.edf", 5 - 3 = 2, so "X." must
    // match exactly.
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
        taken.insert(MoveAside::folded(QFileInfo(name).completeBaseName()));
    return taken;
}

QString freeName(const QString& name, const QSet<QString>& taken)
{
    return MoveAside::freeName(name, QString(), taken);
}

bool isFreeNameOf(const QString& candidate, const QString& name)
{
    return MoveAside::isFreeNameOf(candidate, name);
}

} // namespace RecordFolder
