/*
 * Checks TestSupport::compareWithGolden, which compares actual bytes with a file. An equal file
 * gives a match and an empty report. A difference gives a report that locates the first differing
 * byte, shows an escaped excerpt, adds a unified diff when a diff program is found, and names the
 * variable that asks for a rewrite. The file is left untouched unless VASOMER_UPDATE_GOLDEN is 1.
 * Cases that change the environment run the compare scenario through runScenario, passing the
 * bytes and the path in GF_ACTUAL and GF_PATH and reading back what it prints.
 */
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

// The golden-file comparison of the test support: a readable report on a
// mismatch, and a rewrite only when the environment asks for one.

namespace {

using TestFiles::readAll;
using TestFiles::writeFile;

// Compares the bytes of GF_ACTUAL with the file GF_PATH under this process's
// environment; prints whether they matched and the report.
VASOMER_SCENARIO(compare)
{
    // The variable's text is turned back into UTF-8 bytes; the first output line is match or
    // differ, and the report follows.
    const TestSupport::GoldenResult result =
        TestSupport::compareWithGolden(qEnvironmentVariable("GF_ACTUAL").toUtf8(), qEnvironmentVariable("GF_PATH"));
    return QStringLiteral("%1\n%2").arg(result.matches ? "match" : "differ", result.report);
}

} // namespace

class TestGoldenFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A developer's request to rewrite golden files is not meant for the
        // temporary files of this test.
        qunsetenv("VASOMER_UPDATE_GOLDEN");
    }

    void equalBytesMatchSilently()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("expected.txt"));
        QVERIFY(writeFile(path, "a\nb\n"));
        const TestSupport::GoldenResult result = TestSupport::compareWithGolden("a\nb\n", path);
        QVERIFY(result.matches);
        QVERIFY(result.report.isEmpty());
    }

    void mismatchIsReported_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("changed line") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n")
                                      << QStringList{"byte 2, line 2", "expected: b\n", "actual:   B\n"};
        // The carriage return is shown escaped, so two lines that otherwise look alike can be told
        // apart.
        QTest::newRow("carriage return") << QByteArray("a\nb\n") << QByteArray("a\nb\r\n")
                                         << QStringList{"line 2", "expected: b\n", "actual:   b\\r\n"};
        // The tab and other control bytes appear escaped; the extra byte sits at index 3.
        QTest::newRow("control character") << QByteArray("x\ty") << QByteArray("x\ty\x01")
                                           << QStringList{"byte 3, line 1", "actual:   x\\ty\\x01"};
        // When actual is a prefix of the file, the report gives both lengths, 4 against 2, and
        // marks where the actual data ends.
        QTest::newRow("cut short") << QByteArray("a\nb\n") << QByteArray("a\n")
                                   << QStringList{"expected 4 bytes, got 2", "actual:   (end of file)"};
        // With no actual bytes, the difference is at byte 0, and an expected last line without a
        // newline is marked as such.
        QTest::newRow("empty actual") << QByteArray("a") << QByteArray()
                                      << QStringList{"byte 0, line 1", "expected: a (end of file, no line break)"};
    }

    void mismatchIsReported()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("expected.txt"));
        QVERIFY(writeFile(path, expected));
        const TestSupport::GoldenResult result = TestSupport::compareWithGolden(actual, path);
        QVERIFY(!result.matches);
        // Every mismatch report names the setting that would rewrite the file.
        QVERIFY2(result.report.contains(QStringLiteral("VASOMER_UPDATE_GOLDEN=1")), qPrintable(result.report));
        for (const QString& text : shown)
            QVERIFY2(result.report.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + result.report));
        QCOMPARE(readAll(path), expected); // left as it was
    }

    void reportCarriesUnifiedDiff()
    {
        // The diff part needs an external diff program on PATH; without one, the case is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("diff")).isEmpty())
            VASOMER_SKIP_MISSING("no diff program here");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("expected.txt"));
        QVERIFY(writeFile(path, "one\ntwo\nthree\n"));
        const TestSupport::GoldenResult result = TestSupport::compareWithGolden("one\n2\nthree\n", path);
        QVERIFY2(result.report.contains(QStringLiteral("--- expected\n+++ actual\n@@")), qPrintable(result.report));
        QVERIFY2(result.report.contains(QStringLiteral("\n-two\n+2\n")), qPrintable(result.report));
    }

    void withoutDiffProgramTheExcerptRemains()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("expected.txt"));
        QVERIFY(writeFile(path, "one\ntwo\n"));
        // An empty folder becomes the child's only PATH, so no diff program is found there.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("nothing")));
        const auto child = TestSupport::runScenario(
            QStringLiteral("compare"),
            {{"GF_PATH", path}, {"GF_ACTUAL", "one\n2\n"}, {"PATH", dir.filePath(QStringLiteral("nothing"))}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QVERIFY2(child.output.startsWith(QStringLiteral("differ\n")), qPrintable(child.output));
        QVERIFY2(child.output.contains(QStringLiteral("actual:   2\n")), qPrintable(child.output));
        // The excerpt still shows the changed line, but there is no hunk header from diff.
        QVERIFY2(!child.output.contains(QStringLiteral("@@")), qPrintable(child.output));
    }

    void missingFileFails()
    {
        QTemporaryDir dir;
        const TestSupport::GoldenResult result =
            TestSupport::compareWithGolden("a", dir.filePath(QStringLiteral("missing.txt")));
        QVERIFY(!result.matches);
        QVERIFY2(result.report.contains(QStringLiteral("cannot read")), qPrintable(result.report));
        // A failed read does not create the file when no rewrite was asked for.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.txt"))));
    }

    void environmentAsksForRewrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("rewritten");
        // Only the value 1 rewrites; in the missing-file row the rewrite also has to create the
        // new folder.
        QTest::newRow("differing file, 1") << "expected.txt" << "1" << true;
        QTest::newRow("missing file in a new folder, 1") << "new/expected.txt" << "1" << true;
        QTest::newRow("differing file, 0") << "expected.txt" << "0" << false;
        QTest::newRow("differing file, unset") << "expected.txt" << "" << false;
    }

    void environmentAsksForRewrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, rewritten);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("expected.txt")), "old\n"));
        const QString path = dir.filePath(name);
        const QByteArray before = readAll(path);
        const auto child = TestSupport::runScenario(
            QStringLiteral("compare"), {{"GF_PATH", path}, {"GF_ACTUAL", "new\n"}, {"VASOMER_UPDATE_GOLDEN", value}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        // A rewrite counts as a match and is announced on the line after match.
        QCOMPARE(child.output.startsWith(QStringLiteral("match\nrewrote ")), rewritten);
        // Rows with 0 or an empty value leave the old content as it was.
        QCOMPARE(readAll(path), rewritten ? QByteArray("new\n") : before);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestGoldenFile)
#include "tst_goldenfile.moc"
