// Where the application's file dialogs start: only at a folder that is there,
// since a dialog started at a path that is none proposes its last part as the
// name of a file.

#include "core/files/filedialogs.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Candidates named by a letter: "d" a folder, "f" a file, "m" missing,
    // "l" a link to a folder, "g" a link to a missing folder, "e" empty.
    void existingFolder_data()
    {
        QTest::addColumn<QString>("candidates");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::newRow("first there") << "dm" << 0;
        QTest::newRow("missing first") << "md" << 1;
        QTest::newRow("a file is no folder") << "fd" << 1;
        QTest::newRow("empty skipped") << "ed" << 1;
#ifdef Q_OS_UNIX
        QTest::newRow("link to a folder") << "ld" << 0;
        QTest::newRow("link to nothing") << "gd" << 1;
#endif
        QTest::newRow("none there") << "mfe" << -1;
        QTest::newRow("no candidates") << "" << -1;
    }
    void existingFolder()
    {
        QFETCH(QString, candidates);
        QFETCH(int, chosen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath("folder")));
        QVERIFY(TestFiles::writeFile(dir.filePath("file"), "x"));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(dir.filePath("folder"), dir.filePath("link")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
#endif
        QStringList paths;
        for (const QChar kind : candidates) {
            switch (kind.toLatin1()) {
            case 'd': paths << dir.filePath("folder"); break;
            case 'f': paths << dir.filePath("file"); break;
            case 'm': paths << dir.filePath("Downloads"); break;
            case 'l': paths << dir.filePath("link"); break;
            case 'g': paths << dir.filePath("dangling"); break;
            default: paths << QString(); break;
            }
        }
        QCOMPARE(FileDialogs::existingFolder(paths), chosen < 0 ? QString() : paths.at(chosen));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
