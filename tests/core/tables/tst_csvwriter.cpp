/*
 * Checks CSVWriter's output. Each value is followed by a semicolon, a line end is the platform's,
 * and floats take a given number of decimals. Missing folders are made, an existing file is kept
 * or replaced, and a writer whose file cannot be opened does nothing. Each writer lives in its own
 * scope so that its file is closed before it is read.
 */
#include "core/tables/csvwriter.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QTemporaryDir>

namespace {

using TestFiles::readAll;

#ifdef Q_OS_WIN
// This is the line end the writer emits here. The "old\n" that the test writes itself is not
// converted.
const QByteArray eol = "\r\n";
#else
const QByteArray eol = "\n";
#endif

} // namespace

class TestCSVWriter : public QObject
{
    Q_OBJECT

private slots:
    void documentedExample()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new/sub/values.csv"));
        {
            CSVWriter writer(path, false);
            // write(0.5f, 2, true) gives "0.50;" and ends the line. writeInts takes the count
            // first, so (2, 7, 8) writes "7;8;".
            writer.write(3);
            writer.write(0.5f, 2, true);
            writer.writeInts(2, 7, 8);
        }
        QCOMPARE(readAll(path), QByteArray("3;0.50;" + eol + "7;8;" + eol));
    }

    void appendOrReplace_data()
    {
        QTest::addColumn<bool>("removeExisting");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("append") << false << QByteArray("old\n1;" + eol);
        QTest::newRow("replace") << true << QByteArray("1;" + eol);
    }

    void appendOrReplace()
    {
        QFETCH(bool, removeExisting);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.csv"));
        QVERIFY(TestFiles::writeFile(path, "old\n"));
        {
            CSVWriter writer(path, removeExisting);
            writer.write(1, true);
        }
        QCOMPARE(readAll(path), expected);
    }

    void listsAndTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.csv"));
        {
            CSVWriter writer(path);
            // Each list ends its line, even when empty, and 1.25f at one decimal prints as "1.3".
            // The text at the end is written as UTF-8 with no separator or line end after it.
            writer.write(QList<float>{}, 3);
            writer.write(std::vector<float>{1.25f, -2.f}, 1);
            writer.write(QList<int>{1, -2});
            writer.write(std::vector<int>{});
            writer.write(1e20f, 2, false);
            writer.writeLineEnd();
            writer.write(QStringLiteral("Крыса;1"));
        }
        // The expected text of 1e20f is built the same way, in fixed notation with no exponent, so
        // the test does not depend on the float's exact digits.
        const QByteArray big = QByteArray::number(double(1e20f), 'f', 2);
        QVERIFY(!big.contains('e'));
        QCOMPARE(readAll(path), QByteArray(eol + "1.3;-2.0;" + eol + "1;-2;" + eol + eol + big + ";" + eol)
                                    + QStringLiteral("Крыса;1").toUtf8());
    }

    void failedOpenDropsEveryWrite()
    {
        QTemporaryDir dir;
        // A folder in the file's place cannot be opened as a file.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(path));
        CSVWriter writer(path);
        writer.write(1, true);
        writer.write(QList<float>{1.f}, 1);
        writer.writeInts(1, 5);
        writer.write(QStringLiteral("x"));
        // Every write was dropped quietly, and the folder is still there.
        QVERIFY(QFileInfo(path).isDir());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestCSVWriter)
#include "tst_csvwriter.moc"
