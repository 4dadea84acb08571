/*
 * Tests the file helpers of FileUtilities and the failure-aware file operations of FileOperations:
 * path forms, folder and file listings, sizes and their text, file names, base64, folder clearing,
 * and the save, copy, rename, replace and recycle bin moves. Cases that need a full disk or a
 * broken bin run in a child process as a VASOMER_SCENARIO; TestSupport::runScenario starts it and
 * reports whether it finished and what it returned, and the slot compares that one "|"-joined line
 * with the expected one. A tree built once in initTestCase serves the listing and size tests.
 * Every other test works in a QTemporaryDir of its own, so the tree stays as the listings expect
 * it.
 */
#include "core/files/fileutilities.h"
#include "core/files/fileoperations.h"
#include "core/threads/longtask.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>

using TestFiles::writeFile;

#ifdef Q_OS_LINUX
// A save far smaller than Qt's write buffer on a full disk: its bytes would
// reach the file only inside the commit.
VASOMER_SCENARIO(saveFileOnAFullDisk)
{
    // The folder goes when the scenario returns, but only after the returned line, with its
    // listing of the folder, has been built.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.exp"));
    // The old content is written before the limit is set, because at 11 bytes it is longer than
    // the 4-byte limit below would allow.
    if (!writeFile(path, "old content"))
        return QStringLiteral("setup failed");
    // From here this child may grow no file past 4 bytes, so anything the save wants to put on
    // disk runs into the limit.
    if (!TestFiles::limitFileSize(4))
        return QStringLiteral("no limit");
    QSaveFile file(path);
    // A negative count here would mean the save failed before the commit, which is not the case
    // under test, so it gets its own answer.
    if (!file.open(QIODevice::WriteOnly) || file.write("new content, longer than the limit") < 0)
        return QStringLiteral("not written at all");
    QString error;
    // The commit must report the failure that only shows when the buffered bytes are flushed, and
    // give its reason in error.
    const bool committed = FileUtilities::commitSaveFile(file, &error);
    // Four fields: the commit's result as 0 or 1, whether an error text came, what the path holds
    // now, and the folder's files including hidden ones; the expected "0|error text|old
    // content|x.exp" means the old file is whole and no temporary file is left beside it.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(committed)
        .arg(error.isEmpty() ? QStringLiteral("no error text") : QStringLiteral("error text"))
        .arg(QString::fromLatin1(TestFiles::readAll(path)))
        .arg(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(',')));
}

// A copy onto a disk with less room than the file needs.
VASOMER_SCENARIO(copyOnAFullDisk)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("big.edf"));
    const QString to = dir.filePath(QStringLiteral("copy.edf"));
    // 300 KiB of source are written before the 100 KiB limit is set, so only the copy runs into
    // the limit.
    if (!writeFile(from, QByteArray(300 * 1024, 'x')))
        return QStringLiteral("setup failed");
    if (!TestFiles::limitFileSize(100 * 1024))
        return QStringLiteral("no limit");
    FileOperations::FileFailure failure;
    const bool copied = FileOperations::copyToNewFile(from, to, &failure);
    // The second field falls back to the system's text for any reason but NoRoom, so an unexpected
    // failure shows in the compared line; the expected "0|no room|writing|big.edf" means the
    // failure was on the writing side and the cut-off copy.edf was removed.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(copied)
        .arg(failure.reason == FileOperations::FileFailure::NoRoom ? QStringLiteral("no room") : failure.systemText)
        .arg(failure.reading ? QStringLiteral("reading") : QStringLiteral("writing"))
        .arg(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(',')));
}
#endif

// What a move to the bin did, in one line: whether it moved, the reason (or
// the system's text), what `named` says of the text, where the file went
// (else "not elsewhere"), and what is at its path.
QString trashOutcome(const QString& path, bool moved, const FileOperations::FileFailure& failure, const QString& named,
                     const QString& trashed)
{
    // The reason field falls back to the system's text for any reason other than NoRecycleBin. The
    // last field reads the original path, so "record" there means the file stayed where it was.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(moved)
        .arg(failure.reason == FileOperations::FileFailure::NoRecycleBin ? QStringLiteral("no recycle bin")
                                                                    : failure.systemText)
        .arg(named)
        .arg(trashed.isEmpty() ? QStringLiteral("not elsewhere") : trashed)
        .arg(QString::fromLatin1(TestFiles::readAll(path)));
}

// Where the home's recycle bin cannot be made (a file holds its name), the
// move says so and leaves the working folder alone (Qt 6.4's own move puts
// the file into "files" under the working folder and reports success):
// whether it moved, why not, what the working folder holds afterwards,
// where the file is.
VASOMER_SCENARIO(trashWithoutABin)
{
    QTemporaryDir dir;
    // The home's bin path is built from GenericDataLocation; below it is removed and a plain file
    // takes its name, so no bin folder can be made there.
    const QString bin = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    const QString path = dir.filePath(QStringLiteral("records/a.edf"));
    const QString working = dir.filePath(QStringLiteral("working"));
    // The bin goes before a file takes its name, and the current folder changes last, into the
    // empty working folder, so anything the move puts relative to the current folder shows in the
    // listing.
    if (!QDir().mkpath(working) || !QDir(bin).removeRecursively() || !writeFile(bin, "not a folder")
        || !writeFile(path, "record") || !QDir::setCurrent(working))
        return QStringLiteral("setup failed");
    // Seeded so the outcome tells whether moveToTrash cleared it: the expected "not elsewhere"
    // needs it emptied, while "untouched" would show up as is.
    QString trashed = QStringLiteral("untouched");
    FileOperations::FileFailure failure;
    const bool moved = FileOperations::moveToTrash(path, &trashed, &failure);
    // The expected outcome "0|no recycle bin||not elsewhere|record" needs this listing to be
    // empty.
    const QString left = QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(QLatin1Char(','));
    return trashOutcome(path, moved, failure, left, trashed);
}

#ifdef Q_OS_UNIX
// A home's recycle bin that takes no new entry, as VASOMER_BIN says: "info"
// or "files" a file in place of the folder, or "info" read-only (the rights
// that let root write anyway held back); or a file whose name is too long
// for the bin's note ("long name"). Whether a record's file went, the
// reason, whether the reason's text names the bin's folder that refused,
// and where the file is.
VASOMER_SCENARIO(trashIntoABinThatTakesNothing)
{
    const QString kind = qEnvironmentVariable("VASOMER_BIN");
    QTemporaryDir dir;
    const QString bin = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // For "long name" the file name is 245 letters plus ".edf", 249 characters, which fits a
    // 255-character name limit; its note with ".trashinfo" added is 259 and does not.
    const QString path = dir.filePath(kind == QLatin1String("long name") ? QString(245, QLatin1Char('r')) + QStringLiteral(".edf")
                                                                         : QStringLiteral("2024.01.02-10.11.12.edf"));
    // The folder that refuses: "files" for that kind, "info" for every other; for "long name" it
    // serves only the comparison of the system's text.
    const QString refusing = bin + (kind == QLatin1String("files") ? QStringLiteral("/files") : QStringLiteral("/info"));
    // Each run starts from a fresh, empty bin folder, so nothing of an earlier kind is left in it.
    if (!QDir(bin).removeRecursively() || !QDir().mkpath(bin) || !writeFile(path, "record"))
        return QStringLiteral("setup failed");
    if (kind == QLatin1String("read-only")) {
        // "info" is made with only read and search rights for its owner, so no note can be written
        // into it.
        if (!QDir().mkpath(refusing) || !QFile::setPermissions(refusing, QFile::ReadOwner | QFile::ExeOwner))
            return QStringLiteral("setup failed");
    } else if (kind != QLatin1String("long name") && !writeFile(refusing, "not a folder")) {
        return QStringLiteral("setup failed");
    }
    TestSupport::FileRightsLowered lowered;
    // Only the read-only kind rests on rights; if they were not held back, root could write into
    // "info" anyway and the case would prove nothing.
    if (kind == QLatin1String("read-only") && !lowered.active())
        return QStringLiteral("the rights that let root write were not held back");
    QString trashed = QStringLiteral("untouched");
    FileOperations::FileFailure failure;
    const bool moved = FileOperations::moveToTrash(path, &trashed, &failure);
    // The third field is "names the folder" only when the system's text begins with the refusing
    // folder's path and ": ". For "long name" the reason is not NoRecycleBin, so the expected line
    // carries the system's text twice, in the second and the third field.
    return trashOutcome(path, moved, failure,
                        failure.systemText.startsWith(refusing + QStringLiteral(": ")) ? QStringLiteral("names the folder")
                                                                                      : failure.systemText,
                        trashed);
}
#endif

class TestFileUtilities : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    QString m_root; // a tree with mixed-case names, a dot-folder and a link loop

private slots:
    // The shared tree: files whose names differ only in case and extension at the top, two levels
    // of subfolders, a dot-folder with a file in it, an empty folder and a link.
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_root = m_temp.path() + QStringLiteral("/tree");
        // Sizes 2, 1, 4 and 1 bytes here, then 3, 5, 1 below; the size test adds them up to 17
        // without the dot-folder's file.
        QVERIFY(writeFile(m_root + "/b.edf", "bb"));
        QVERIFY(writeFile(m_root + "/A.edf", "a"));
        QVERIFY(writeFile(m_root + "/c.txt", "cccc"));
        QVERIFY(writeFile(m_root + "/X.EDF", "x"));
        QVERIFY(writeFile(m_root + "/sub/y.edf", "yyy"));
        QVERIFY(writeFile(m_root + "/sub/deeper/z.edf", "zzzzz"));
        QVERIFY(writeFile(m_root + "/Beta/q.edf", "q"));
        QVERIFY(writeFile(m_root + "/.git/objects/o.edf", "o"));
        QVERIFY(QDir(m_root).mkpath("alpha"));
        // sub/loop points back at the root, so a walk that followed links would never end; the
        // listing and size tests expect it skipped.
        QVERIFY(QFile::link(m_root, m_root + "/sub/loop"));
    }

    void folderSlash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // An empty path stays empty rather than becoming a lone slash.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("backslashes") << "C:\\data" << "C:/data/";
        QTest::newRow("double") << "a//b" << "a/b/";
        // Each pair of slashes becomes one, taken from left to right: "a//b" gives "a/b/", while
        // "a///b" keeps one pair and gives "a//b/".
        QTest::newRow("triple") << "a///b" << "a//b/";
        // The backslashes turn into "//server/share", whose leading pair also collapses, giving
        // "/server/share/".
        QTest::newRow("unc") << "\\\\server\\share" << "/server/share/";
        QTest::newRow("already") << "a/b/" << "a/b/";
    }

    void folderSlash()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileUtilities::FolderSlash(path), expected);
    }

    void subfolders()
    {
        // Direct subfolders only, relative and with a trailing slash, in an order that ignores
        // case (alpha, Beta, sub); .git is left out.
        QCOMPARE(FileUtilities::GetSubfolders(m_root, false, false),
                 (QStringList{"alpha/", "Beta/", "sub/"}));
        // Pre-order, no dot-folders, and the link back to the root is not followed.
        QCOMPARE(FileUtilities::GetSubfolders(m_root, false, true),
                 (QStringList{"alpha/", "Beta/", "sub/", "sub/deeper/"}));
        const QString slashRoot = FileUtilities::FolderSlash(m_root);
        // With the second flag set, every entry is prefixed by the root in its FolderSlash form.
        QCOMPARE(FileUtilities::GetSubfolders(m_root, true, true).last(), slashRoot + "sub/deeper/");
        // A missing folder gives an empty list rather than an error.
        QVERIFY(FileUtilities::GetSubfolders(m_root + "/missing", true, true).isEmpty());
    }

    void filesOfTypeSameForEveryExtensionForm_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("bare") << "edf";
        QTest::newRow("dot") << ".edf";
        QTest::newRow("star dot") << "*.edf";
    }

    void filesOfTypeSameForEveryExtensionForm()
    {
        QFETCH(QString, extension);
        // The expected paths use the root's absolutePath, the form the listing gives when asked
        // for absolute paths.
        const QString absolute = QDir(m_root).absolutePath();
        // Not recursive, absolute paths; X.EDF matches, so the extension is compared without
        // regard to case, and c.txt and the subfolders' files are left out.
        QCOMPARE(FileUtilities::getFilesOfType(m_root, extension, false, true),
                 (QStringList{absolute + "/A.edf", absolute + "/b.edf", absolute + "/X.EDF"}));
    }

    void filesOfTypeRecursive()
    {
        // The top folder's files come first, then each subfolder's in pre-order (Beta before sub,
        // sub before sub/deeper); the dot-folder's o.edf and anything through the loop are left
        // out.
        QCOMPARE(FileUtilities::getFilesOfType(m_root, "edf", true, false),
                 (QStringList{"A.edf", "b.edf", "X.EDF", "Beta/q.edf", "sub/y.edf", "sub/deeper/z.edf"}));
        // A missing folder gives an empty list here too.
        QVERIFY(FileUtilities::getFilesOfType(m_root + "/missing", "edf", true, true).isEmpty());
        // The empty entry among the extensions adds nothing: the result holds only the .txt and
        // .edf files, not the folders or "." that an empty extension alone lists.
        QCOMPARE(FileUtilities::getFilesOfTypes(m_root, {"txt", "", "EDF"}, false, false),
                 (QStringList{"A.edf", "b.edf", "c.txt", "X.EDF"}));
    }

    void filesWithoutExtensionListEverything()
    {
        // An empty extension lists every entry of the folder, folders and "." and ".." included,
        // but still not the dot-folder.
        const QStringList all = FileUtilities::getFilesOfType(m_root, QString(), false, false);
        QVERIFY(all.contains("."));
        QVERIFY(all.contains(".."));
        QVERIFY(all.contains("sub"));
        QVERIFY(all.contains("c.txt"));
        QVERIFY(!all.contains(".git"));
    }

    void sizes()
    {
        // 2 + 1 + 4 + 1 + 3 + 5 + 1; hidden folders and links do not count.
        QCOMPARE(FileUtilities::dirsize(m_root), qint64(17));
        // A missing folder counts as 0 bytes.
        QCOMPARE(FileUtilities::dirsize(m_root + "/missing"), qint64(0));
        QCOMPARE(FileUtilities::filesize(m_root + "/c.txt"), qint64(4));
        // A missing file is 0 bytes as well, but its text is empty rather than "0 B", so the two
        // cases can be told apart.
        QCOMPARE(FileUtilities::filesize(m_root + "/none"), qint64(0));
        QCOMPARE(FileUtilities::filesizeNice(m_root + "/c.txt"), QStringLiteral("4 B"));
        QCOMPARE(FileUtilities::filesizeNice(m_root + "/none"), QString());
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("512") << qint64(512) << "512 B";
        // 1024 bytes still show as bytes: the next unit is taken only above 1024 of the current
        // one, so 1536 is 1536/1024 = 1.50 KB and exactly 1 MiB shows as "1024.00 KB".
        QTest::newRow("1024") << qint64(1024) << "1024 B";
        QTest::newRow("1536") << qint64(1536) << "1.50 KB";
        QTest::newRow("1 MiB") << qint64(1048576) << "1024.00 KB";
        QTest::newRow("1.5 MiB") << qint64(1572864) << "1.50 MB";
        QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 << "3.00 GB";
        QTest::newRow("2 TiB") << qint64(2) * 1024 * 1024 * 1024 * 1024 << "2.00 TB";
        // TB is the largest unit: 4096 TiB stays "4096.00 TB" instead of moving on.
        QTest::newRow("beyond TB") << qint64(4096) * 1024 * 1024 * 1024 * 1024 << "4096.00 TB";
    }

    void sizeText()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        // The second argument is the number of decimals; bytes are shown without any.
        QCOMPARE(FileUtilities::filesizeNice(size, 2), text);
    }

    void fileNames()
    {
        // Only the last suffix goes, so the dots inside the recording's name stay.
        QCOMPARE(FileUtilities::filename("C:/rec/2024.01.02-10.11.12.edf"), QStringLiteral("2024.01.02-10.11.12"));
        QCOMPARE(FileUtilities::filename("C:/rec/2024.01.02-10.11.12.edf", true),
                 QStringLiteral("2024.01.02-10.11.12.edf"));
        // A name that is all suffix leaves an empty base name.
        QCOMPARE(FileUtilities::filename(".ini"), QString());
        QCOMPARE(FileUtilities::filename("C:/rec/plain"), QStringLiteral("plain"));
        // filetype gives only the last suffix, "gz" and not "tar.gz".
        QCOMPARE(FileUtilities::filetype("a/b.tar.gz"), QStringLiteral("gz"));
        QCOMPARE(FileUtilities::replaceFileSuffix("C:/edf/a.edf", "exp"), QStringLiteral("C:/edf/a.exp"));
        // Only the file's own suffix changes, not a folder name that ends the same way.
        QCOMPARE(FileUtilities::replaceFileSuffix("C:/x.exp/a.edf", "exp"), QStringLiteral("C:/x.exp/a.exp"));
        // A path without a suffix gives an empty string instead of one with a suffix appended.
        QCOMPARE(FileUtilities::replaceFileSuffix("C:/edf/a", "exp"), QString());
    }

    void acceptableFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("acceptable");
        // Each of these eight characters makes a name unacceptable wherever it stands.
        for (const char* c : {"/", "\\", ":", "*", "?", "<", ">", "\""})
            QTest::addRow("with %s", c) << QStringLiteral("a%1b").arg(QLatin1String(c)) << false;
        QTest::newRow("bar") << "a|b" << true;
        // An empty name passes, so the check tests only for those characters and emptiness must be
        // checked elsewhere.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("cyrillic") << "Крыса 1" << true;
    }

    void acceptableFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, acceptable);
        QCOMPARE(FileUtilities::acceptableFileName(name), acceptable);
    }

    void createAndClear()
    {
        const QString folder = m_temp.path() + "/made/deep/er";
        QVERIFY(FileUtilities::createIfNotExists(folder));
        QVERIFY(QDir(folder).exists());
        // A second call on a folder that is already there still succeeds.
        QVERIFY(FileUtilities::createIfNotExists(folder));
        QVERIFY(writeFile(m_temp.path() + "/plainfile", "x"));
        // A path taken by a plain file fails rather than counting as a folder.
        QVERIFY(!FileUtilities::createIfNotExists(m_temp.path() + "/plainfile"));

        QVERIFY(writeFile(folder + "/f.txt", "x"));
        // Without the flag the folder's whole content goes, the nested folders and f.txt included,
        // and the folder itself stays, empty.
        QVERIFY(FileUtilities::clearFolder(m_temp.path() + "/made", false));
        QVERIFY(QDir(m_temp.path() + "/made").exists());
        QVERIFY(QDir(m_temp.path() + "/made").isEmpty());
        QVERIFY(FileUtilities::clearFolder(m_temp.path() + "/made", true));
        QVERIFY(!QDir(m_temp.path() + "/made").exists());
        // Clearing a missing folder fails and does not make it.
        QVERIFY(!FileUtilities::clearFolder(m_temp.path() + "/missing", false));
        QVERIFY(!QDir(m_temp.path() + "/missing").exists());
    }

    void clearFolderRefusesDangerousPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot slash") << "./";
        QTest::newRow("root") << "/";
        // "/tmp/../" resolves to the root, so it is refused like "/".
        QTest::newRow("root by parents") << "/tmp/../";
    }

    void clearFolderRefusesDangerousPaths()
    {
        QFETCH(QString, path);
        // The current directory holds a file that must survive.
        const QString previous = QDir::currentPath();
        // The current folder is moved into a fresh one holding a file, so the dot forms, which
        // resolve to the current folder, would destroy something visible if they were accepted.
        QTemporaryDir current;
        QVERIFY(QDir::setCurrent(current.path()));
        QVERIFY(writeFile(current.path() + "/record.exp", "keep"));
        // Both forms, emptying and removing, must refuse every path of the table.
        QVERIFY(!FileUtilities::clearFolder(path, false));
        QVERIFY(!FileUtilities::clearFolder(path, true));
        QVERIFY(QFile::exists(current.path() + "/record.exp"));
        QVERIFY(QDir::setCurrent(previous));
    }

    void copyFolderStructure()
    {
        const QString target = m_temp.path() + "/copy";
        // With the flag off only folders are made: the nested ones come, the dot-folder and the
        // files do not.
        FileUtilities::CopyFolderStructure(m_root, target, false);
        QVERIFY(QDir(target + "/sub/deeper").exists());
        QVERIFY(QDir(target + "/Beta").exists());
        QVERIFY(!QDir(target + "/.git").exists());
        QVERIFY(!QFile::exists(target + "/b.edf"));

        const QString withFiles = m_temp.path() + "/copyfiles";
        QVERIFY(writeFile(withFiles + "/b.edf", "existing"));
        // With files, the tree's files are copied in, but a file already at a target name is left
        // as it was.
        FileUtilities::CopyFolderStructure(m_root, withFiles, true);
        QVERIFY(QFile::exists(withFiles + "/sub/deeper/z.edf"));
        QVERIFY(QFile::exists(withFiles + "/c.txt"));
        QFile existing(withFiles + "/b.edf");
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("existing")); // never overwritten
    }

    void removeFile()
    {
        const QString path = m_temp.path() + "/readonly.txt";
        QVERIFY(writeFile(path, "x"));
        // The file is read-only to its owner, and the removal must still take it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(FileUtilities::removeFile(path));
        QVERIFY(!QFile::exists(path));
        // A second removal of the same path fails, as the file is gone.
        QVERIFY(!FileUtilities::removeFile(path));
    }

    void base64()
    {
        const QString text = QStringLiteral("Крыса + rat?");
        // The text is encoded from its UTF-8 bytes, as the comparison with toUtf8().toBase64()
        // requires.
        const QString encoded = FileUtilities::base64_encode(text);
        QCOMPARE(encoded, QString::fromLatin1(text.toUtf8().toBase64()));
        QCOMPARE(FileUtilities::base64_decode(encoded), text);
        QCOMPARE(FileUtilities::base64_decode_as_bytes(encoded), text.toUtf8());
        // Given bytes rather than a string, the decoding gives back bytes, the UTF-8 of the text.
        QCOMPARE(FileUtilities::base64_decode(encoded.toLatin1()), text.toUtf8());
        // Raw bytes are encoded as they are, with no text conversion: 0x00 0xff give "AP8=".
        QCOMPARE(FileUtilities::base64_encode(QByteArray("\x00\xff", 2)), QStringLiteral("AP8="));

        QString escaped = encoded;
        // The three characters base64 may hold are replaced by their upper-case escapes.
        escaped.replace("=", "%3D").replace("+", "%2B").replace("/", "%2F");
        QCOMPARE(FileUtilities::base64_decodeFromPercentEncoding(escaped), text);
        QCOMPARE(FileUtilities::base64_decodeFromPercentEncoding(escaped.toUtf8()), text);
        // Only upper-case escapes are undone.
        const QString plain = FileUtilities::base64_encode(QStringLiteral("ab"));
        QCOMPARE(plain, QStringLiteral("YWI="));
        QCOMPARE(FileUtilities::base64_decodeFromPercentEncoding(QStringLiteral("YWI%3D")), QStringLiteral("ab"));
        // "%3d" is left as it is, so the decoded text differs from "ab".
        QVERIFY(FileUtilities::base64_decodeFromPercentEncoding(QStringLiteral("YWI%3d"))
                != QStringLiteral("ab"));
    }

    void commitSaveFileKeepsTheOldFileOnAFullDisk()
    {
#ifdef Q_OS_LINUX
        // The child runs with the 4-byte file size limit; runScenario gives whether it finished
        // and what it returned.
        const auto result = TestSupport::runScenario(QStringLiteral("saveFileOnAFullDisk"));
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("0|error text|old content|x.exp"));
#else
        QSKIP("file size limits are a Linux means of simulating a full disk");
#endif
    }

    void commitSaveFileReplacesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.exp"));
        QVERIFY(writeFile(path, "old"));
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new");
        // Seeded so the check below shows that a successful commit leaves the error text as it
        // was.
        QString error = QStringLiteral("untouched");
        QVERIFY(FileUtilities::commitSaveFile(file, &error));
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(TestFiles::readAll(path), QByteArray("new"));

        // A QSaveFile that was never opened cannot commit: the call fails, sets an error text and
        // leaves the file alone.
        QSaveFile closed(path);
        QVERIFY(!FileUtilities::commitSaveFile(closed, &error));
        QVERIFY(error != QStringLiteral("untouched"));
        QCOMPARE(TestFiles::readAll(path), QByteArray("new"));
    }

    // With a task, a cancel up to the commit drops the new content without
    // an error text; one that comes during the commit does not stop it.
    void commitSaveFileWithATask_data()
    {
        // The stage, as an int, at which the callback cancels; -1 matches no stage, so that row is
        // never cancelled.
        QTest::addColumn<int>("cancelAt"); // -1: never
        QTest::addColumn<bool>("committed");
        QTest::newRow("not cancelled") << -1 << true;
        QTest::newRow("cancelled while finishing") << int(LongTask::Stage::Finishing) << false;
        QTest::newRow("cancelled during the commit") << int(LongTask::Stage::Committing) << true;
    }
    void commitSaveFileWithATask()
    {
        QFETCH(int, cancelAt);
        QFETCH(bool, committed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.csv"));
        QVERIFY(writeFile(path, "old"));
        LongTask task;
        QList<LongTask::Stage> told;
        // Every reported stage is recorded, and the cancel comes from inside the callback at the
        // chosen stage.
        task.setOnStage([&](LongTask::Stage stage) {
            told << stage;
            if (int(stage) == cancelAt)
                task.cancel();
        });
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new");
        QString error = QStringLiteral("untouched");
        // A cancel at Finishing drops the save; one at Committing comes too late to stop it.
        QCOMPARE(FileUtilities::commitSaveFile(file, &error, &task), committed);
        QCOMPARE(TestFiles::readAll(path), committed ? QByteArray("new") : QByteArray("old"));
        // After a cancel the error text is set to an empty string, not left as it was.
        QCOMPARE(error, committed ? QStringLiteral("untouched") : QString());
        // In every row Finishing is the first stage reported.
        QCOMPARE(told.first(), LongTask::Stage::Finishing);
        // Whether committed or dropped, no temporary file is left beside x.csv.
        QCOMPARE(TestFiles::filesIn(dir.path()), QStringList{QStringLiteral("x.csv")});
    }

    // The reasons a person can act on, in their words; the folder is named.
    void writeFailureReason_data()
    {
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("expected");
        const QString full = QStringLiteral("There is no room for the file on the disk of \"%1\".");
        const QString denied = QStringLiteral("There is no permission to write into \"%1\".");
#ifdef Q_OS_WIN
        QTest::newRow("disk full") << qt_error_string(112) << true << full;
        QTest::newRow("access denied") << qt_error_string(5) << true << denied;
#else
        QTest::newRow("no space") << qt_error_string(ENOSPC) << true << full;
        QTest::newRow("file too large") << qt_error_string(EFBIG) << true << full;
        QTest::newRow("quota") << qt_error_string(EDQUOT) << true << full;
        QTest::newRow("access denied") << qt_error_string(EACCES) << true << denied;
        QTest::newRow("read-only disk") << qt_error_string(EROFS) << true << denied;
#endif
        // A missing folder gives its own text whatever the system said, here the usual text for a
        // missing path.
        QTest::newRow("folder gone") << QStringLiteral("No such file or directory") << false
                                     << QStringLiteral("The folder \"%1\" does not exist.");
        // A reason with no wording of its own is passed on unchanged, and without the folder.
        QTest::newRow("other") << QStringLiteral("Input/output error") << true << QStringLiteral("Input/output error");
        // No system text at all gives the general sentence with the folder.
        QTest::newRow("nothing said") << QString() << true << QStringLiteral("The file could not be written into \"%1\".");
    }
    void writeFailureReason()
    {
        QFETCH(QString, systemText);
        QFETCH(bool, folderExists);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The folder exists in every row but "folder gone", where it names a folder that was never
        // made.
        const QString folder = folderExists ? dir.path() : dir.filePath(QStringLiteral("gone"));
        QCOMPARE(FileUtilities::writeFailureReason(folder, systemText),
                 expected.contains(QStringLiteral("%1")) ? expected.arg(QDir::toNativeSeparators(folder)) : expected);
    }

    void replaceFile_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("over an old file") << true;
        QTest::newRow("to a new name") << false;
    }

    void replaceFile()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        // The source is named like a part file beside its target.
        const QString from = dir.filePath(QStringLiteral("r.edf.AbCdEf.part"));
        const QString to = dir.filePath(QStringLiteral("r.edf"));
        QVERIFY(writeFile(from, "new"));
        if (targetExists)
            QVERIFY(writeFile(to, "old and longer"));
        QString error;
        // The call must succeed whether or not the target exists, and it leaves no source behind.
        QVERIFY2(FileOperations::replaceFile(from, to, &error), qPrintable(error));
        QCOMPARE(TestFiles::readAll(to), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(from));
    }

    void replaceFileFromAMissingFileKeepsTheTarget()
    {
        QTemporaryDir dir;
        const QString to = dir.filePath(QStringLiteral("r.edf"));
        QVERIFY(writeFile(to, "old"));
        QString error;
        // A missing source fails with an error text and keeps the old target.
        QVERIFY(!FileOperations::replaceFile(dir.filePath(QStringLiteral("missing")), to, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestFiles::readAll(to), QByteArray("old"));
    }

    // A copy makes its target and never replaces one; a failed copy leaves
    // nothing, and says whether reading or writing failed and why.
    void copyToNewFile()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("a.edf"));
        const QString to = dir.filePath(QStringLiteral("b.edf.AbCdEf.part"));
        // The tail "end" after 600 KiB makes a copy that drops its last bytes fail the comparison.
        const QByteArray bytes = QByteArray(600 * 1024, 'r') + "end";
        QVERIFY(writeFile(from, bytes));
        FileOperations::FileFailure failure;
        QVERIFY2(FileOperations::copyToNewFile(from, to, &failure), qPrintable(failure.systemText));
        QCOMPARE(TestFiles::readAll(to), bytes);

        // An existing target is never replaced: the reason is Exists on the writing side, and its
        // content stays.
        QVERIFY(writeFile(to, "kept"));
        QVERIFY(!FileOperations::copyToNewFile(from, to, &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::Exists);
        QVERIFY(!failure.reading);
        QCOMPARE(TestFiles::readAll(to), QByteArray("kept"));

        const QString fresh = dir.filePath(QStringLiteral("c.edf"));
        // A missing source is Missing on the reading side, with the system's text, and nothing is
        // made at the target.
        QVERIFY(!FileOperations::copyToNewFile(dir.filePath(QStringLiteral("gone.edf")), fresh, &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::Missing);
        QVERIFY(failure.reading);
        QVERIFY(!failure.systemText.isEmpty());
        QVERIFY(!QFileInfo::exists(fresh));

        // A target folder that is missing is Missing as well, but on the writing side.
        QVERIFY(!FileOperations::copyToNewFile(from, dir.filePath(QStringLiteral("no/such/folder.edf")), &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::Missing);
        QVERIFY(!failure.reading);
    }

#ifdef Q_OS_UNIX
    // A named pipe chosen as the source, with no writer, is no file to copy:
    // the copy says so at once instead of waiting in open() for a writer.
    void copyOfANamedPipeDoesNotWait()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("x.edf"));
        const QString to = dir.filePath(QStringLiteral("copy.edf"));
        QVERIFY(TestFiles::makeNamedPipe(pipe));
        bool copied = true;
        FileOperations::FileFailure failure;
        // The helper runs the copy and fails if it stayed waiting on the listed pipe.
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes(
            [&] { copied = FileOperations::copyToNewFile(pipe, to, &failure); }, {pipe}));
        QVERIFY(!copied);
        QCOMPARE(failure.reason, FileOperations::FileFailure::NotAFile);
        QVERIFY(failure.reading);
        QVERIFY(!QFileInfo::exists(to));
        // A folder given as the source is no file either.
        QVERIFY(!FileOperations::copyToNewFile(dir.path(), to, &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::NotAFile);
        QVERIFY(!QFileInfo::exists(to));
    }
#endif

    void copyOnAFullDisk()
    {
#ifdef Q_OS_LINUX
        const auto result = TestSupport::runScenario(QStringLiteral("copyOnAFullDisk"));
        QVERIFY2(result.finished, qPrintable(result.errors));
        // Not copied, no room, on the writing side, and only big.edf is left: the cut-off copy was
        // removed.
        QCOMPARE(result.output, QStringLiteral("0|no room|writing|big.edf"));
#else
        QSKIP("a file size limit stands in for a full disk on Linux only");
#endif
    }

    void renameNewNeverReplaces()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("r.exp.AbCdEf.part"));
        const QString to = dir.filePath(QStringLiteral("r.exp"));
        QVERIFY(writeFile(from, "new"));
        QVERIFY(writeFile(to, "old"));
        FileOperations::FileFailure failure;
        // An existing target makes the rename fail with Exists, and both files stay as they were.
        QVERIFY(!FileOperations::renameNew(from, to, &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::Exists);
        QCOMPARE(TestFiles::readAll(to), QByteArray("old"));
        QCOMPARE(TestFiles::readAll(from), QByteArray("new"));

        QVERIFY(QFile::remove(to));
        // With the target gone, the same rename succeeds and the source name is gone.
        QVERIFY2(FileOperations::renameNew(from, to, &failure), qPrintable(failure.systemText));
        QCOMPARE(TestFiles::readAll(to), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(from));
    }

    // A file moved to the bin comes back whole, and the bin forgets it.
    void restoreFromTrash()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("2024.01.02-10.11.12.edf"));
        QVERIFY(writeFile(path, "record"));
        QString trashed;
        FileOperations::FileFailure failure;
        // trashed receives the path of the file inside the bin.
        QVERIFY2(FileOperations::moveToTrash(path, &trashed, &failure), qPrintable(failure.systemText));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(TestFiles::readAll(trashed), QByteArray("record"));

        // Never over a file that took the name meanwhile.
        QVERIFY(writeFile(path, "newer"));
        // A file that took the original name meanwhile makes the restore fail with Exists, and
        // that file stays.
        QVERIFY(!FileOperations::restoreFromTrash(trashed, path, &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::Exists);
        QCOMPARE(TestFiles::readAll(path), QByteArray("newer"));
        QVERIFY(QFile::remove(path));

        // With the name free, the restore puts the record back and nothing stays at its place in
        // the bin.
        QVERIFY2(FileOperations::restoreFromTrash(trashed, path, &failure), qPrintable(failure.systemText));
        QCOMPARE(TestFiles::readAll(path), QByteArray("record"));
        QVERIFY(!QFileInfo::exists(trashed));
#ifdef Q_OS_LINUX
        // The bin is the parent of the folder the file was in; its "info" folder must no longer
        // hold the file's ".trashinfo" note.
        const QFileInfo bin(QFileInfo(trashed).dir().absolutePath());
        QVERIFY(!QFileInfo::exists(bin.dir().filePath(QStringLiteral("info/") + QFileInfo(trashed).fileName()
                                                      + QStringLiteral(".trashinfo"))));
#endif

        // A missing file cannot be moved and is reported as Missing.
        QVERIFY(!FileOperations::moveToTrash(dir.filePath(QStringLiteral("gone.edf")), &trashed, &failure));
        QCOMPARE(failure.reason, FileOperations::FileFailure::Missing);
    }

#ifdef Q_OS_LINUX
    // A note of the bin that names a file from the removal's paths that is
    // not in the bin (the end came between the note and the move) goes;
    // notes that look alike but are not provably of that move stay.
    void strayTrashNotes_data()
    {
        QTest::addColumn<QString>("note");    // in the bin's "info"
        QTest::addColumn<QString>("content"); // "empty", "whole", "another path" or "garbage"
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("fileInBin");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("removed");
        // A note is removed only when every rule holds: the removed file's name, alone or with a
        // four-digit number; an empty note or one whose Path is that file; not older than the
        // given time; no entry of its name under "files"; not a link.
        QTest::newRow("empty, nothing in the bin") << "R.edf.trashinfo" << "empty" << 0 << false << false << true;
        QTest::newRow("whole, nothing in the bin") << "R.edf.trashinfo" << "whole" << 0 << false << false << true;
        QTest::newRow("numbered, nothing in the bin")
            << "R.edf-0001.trashinfo" << "whole" << 0 << false << false << true;
        QTest::newRow("its file in the bin") << "R.edf.trashinfo" << "empty" << 0 << true << false << false;
        QTest::newRow("made before the removal") << "R.edf.trashinfo" << "whole" << 3600 << false << false << false;
        QTest::newRow("of another path") << "R.edf.trashinfo" << "another path" << 0 << false << false << false;
        QTest::newRow("not a note") << "R.edf.trashinfo" << "garbage" << 0 << false << false << false;
        QTest::newRow("another name") << "R.edf.old.trashinfo" << "empty" << 0 << false << false << false;
        QTest::newRow("a number of another form") << "R.edf-01.trashinfo" << "empty" << 0 << false << false << false;
        QTest::newRow("a link") << "R.edf.trashinfo" << "empty" << 0 << false << true << false;
    }
    void strayTrashNotes()
    {
        QFETCH(QString, note);
        QFETCH(QString, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, fileInBin);
        QFETCH(bool, link);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        // Absolute, because the note's Path must match it exactly.
        const QString path = QFileInfo(dir.filePath(QStringLiteral("R.edf"))).absoluteFilePath();
        QVERIFY(writeFile(path, "record"));
        // The bin a file of the folder goes to, made by a move.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("other.edf")), "other"));
        QString trashed;
        // Moving another file of the folder makes the bin and tells where it is.
        QVERIFY(FileOperations::moveToTrash(dir.filePath(QStringLiteral("other.edf")), &trashed));
        // The bin is two levels above the trashed file, above its "files" folder.
        const QString bin = QFileInfo(QFileInfo(trashed).absolutePath()).absolutePath();
        const QString notePath = bin + QStringLiteral("/info/") + note;
        QByteArray text;
        if (content == QLatin1String("whole") || content == QLatin1String("another path")) {
            const QString named =
                content == QLatin1String("whole") ? path : dir.filePath(QStringLiteral("elsewhere/R.edf"));
            // Path holds the file's path percent-encoded with its slashes kept, the form of the
            // bin's notes.
            text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(named, "/") + "\nDeletionDate=2026-01-01T10:00:00\n";
        } else if (content == QLatin1String("garbage")) {
            text = "not a note";
        }
        const QString written = link ? dir.filePath(QStringLiteral("note")) : notePath;
        QVERIFY(writeFile(written, text));
        if (link)
            QVERIFY(QFile::link(written, notePath));
        // An age of 3600 seconds puts the note well before the one minute the sweep looks back.
        if (ageSeconds > 0)
            QVERIFY(TestFiles::setFileAge(notePath, ageSeconds));
        // A note's entry under "files" has the note's name without ".trashinfo".
        const QString entry = bin + QStringLiteral("/files/") + note.chopped(QStringLiteral(".trashinfo").size());
        if (fileInBin)
            QVERIFY(writeFile(entry, "record"));

        // The removal counts as begun a minute ago, so notes made in this row are newer than that.
        const QDateTime since = QDateTime::currentDateTime().addSecs(-60);
        QCOMPARE(FileOperations::removeStrayTrashNotes({path}, since), removed ? 1 : 0);
        // A link is counted as present even where it points to nothing.
        QCOMPARE(QFileInfo::exists(notePath) || QFileInfo(notePath).isSymLink(), !removed);
        QCOMPARE(TestFiles::readAll(path), QByteArray("record"));
        // The other file's own note stays with it.
        QVERIFY(QFileInfo::exists(bin + QStringLiteral("/info/") + QFileInfo(trashed).fileName()
                                  + QStringLiteral(".trashinfo")));
        // The bin outlives the row, so the other file, its note and anything this row made are
        // removed; the last two may already be gone and their results do not matter.
        QVERIFY(QFile::remove(trashed));
        QVERIFY(QFile::remove(bin + QStringLiteral("/info/") + QFileInfo(trashed).fileName()
                              + QStringLiteral(".trashinfo")));
        QFile::remove(notePath);
        QFile::remove(entry);
    }
#endif

#ifdef Q_OS_UNIX
    // Qt 6.4 tries one name after another without end for the bin's note
    // while the bin's "info" takes no file: the move finds out first, fails
    // at once with the folder and the system's reason, and the file stays.
    void trashIntoABinThatTakesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // Not moved, no bin, the text names the refusing folder, no place in the bin, and the
        // record still at its path.
        const QString refused = QStringLiteral("0|no recycle bin|names the folder|not elsewhere|record");
        QTest::newRow("a file in place of info") << "info" << refused;
        QTest::newRow("a file in place of files") << "files" << refused;
        QTest::newRow("info read-only") << "read-only" << refused;
        // A name whose note, or the notes of the names Qt tries after it,
        // no folder takes.
        const QString tooLong = qt_error_string(ENAMETOOLONG);
        // This case is not NoRecycleBin: the system's text for a name too long stands both as the
        // reason and in the field that would name the folder.
        QTest::newRow("a name too long for its note")
            << "long name" << QStringLiteral("0|%1|%1|not elsewhere|record").arg(tooLong);
    }
    void trashIntoABinThatTakesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The move must finish within 20 seconds; one that kept trying new names for the note
        // would not.
        const auto result = TestSupport::runScenario(QStringLiteral("trashIntoABinThatTakesNothing"),
                                                     {{QStringLiteral("VASOMER_BIN"), kind}}, 20000);
        QVERIFY2(result.finished, "the move waited on the bin");
        QCOMPARE(result.output, expected);
    }

#endif

    void trashWithoutABin()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("trashWithoutABin"));
        QVERIFY2(result.finished, qPrintable(result.errors));
        // The empty third field is the listing of the working folder: the move put nothing into
        // it.
        QCOMPARE(result.output, QStringLiteral("0|no recycle bin||not elsewhere|record"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestFileUtilities)
#include "tst_fileutilities.moc"
