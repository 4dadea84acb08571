/*
 * Tests NumericTableCSV, a table of named numeric columns that saves to and loads from a
 * semicolon-separated text form or a "[Binary]" form with per-column cell formats, and can append
 * rows to a file while they are being filled. Each test builds a table with setHeaders, addHeader,
 * setCellFormat and setValue, writes it into a QTemporaryDir, and then either compares the bytes
 * with a reference data file or loads them back. Note the argument orders: setValue takes the row
 * first, while valueAt, valuesAt and doubleValueAt take the column first. Two scenarios run in a
 * child process, one under a forced locale and one under a file-size limit, and the parent
 * compares the strings they return.
 */
#include "core/tables/numerictablecsv.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <limits>

namespace {

using TestFiles::dataFile;
using TestFiles::readAll;
using TestFiles::writeFile;

// Builds the one-row, two-column table shared by the text tests. Column a gets one decimal and
// column b a 32-bit integer format, set by name, so the saved line holds both a fractional and an
// integral field: 1.5 and 2, or 1,5 under a decimal-comma locale.
void fillExample(NumericTableCSV& table)
{
    table.setHeaders({QStringLiteral("a"), QStringLiteral("b")});
    table.setCellFormat(0, NumericTableCSV::CellNumberFormat_Double_1precision);
    // The format is set through the header-name overload here and through the index overload
    // above, so both are exercised.
    table.setCellFormat(QStringLiteral("b"), NumericTableCSV::CellNumberFormat_Int32);
    // Row 0 does not exist yet; setValue grows the table to hold it, as settingAndReadingCells
    // shows for row 5.
    table.setValue(0, 0, 1.5);
    table.setValue(0, 1, 2);
}

} // namespace

// The text form with the system decimal separator of the child's locale.
VASOMER_SCENARIO(numericTableText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    NumericTableCSV table;
    fillExample(table);
    // The second argument picks the text form; false picks the binary one, as
    // binarySaveMatchesTheDocumentedLayout shows.
    if (!table.save(path, true))
        return QStringLiteral("save failed");
    NumericTableCSV back;
    if (!back.load(path))
        return QStringLiteral("load failed");
    // Returns the raw file text and the first value read back, joined by '|'. The expected strings
    // show 1,5 in the file but 1.5 after loading, so load accepts the locale's comma.
    return QString::fromUtf8(readAll(path)) + QStringLiteral("|") + QString::number(back.doubleValueAt(0, 0));
}

#ifdef Q_OS_LINUX
// Files may not grow beyond the limit (16 kB unless the parent says
// otherwise), as on a full disk.
VASOMER_SCENARIO(numericTableOnAFullDisk)
{
    // 10000 rows against 16 kB are the defaults, used when the parent's environment (built by
    // fullDiskEnvironment) does not give other values.
    const TestFiles::FullDiskCase fullDisk = TestFiles::fullDiskCase(10000, 16 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    // The target first holds "old", so the result shows whether a failed save left it untouched.
    if (!writeFile(path, "old"))
        return QStringLiteral("setup failed");
    NumericTableCSV table;
    table.addHeader(QStringLiteral("x"));
    for (int i = 0; i < fullDisk.rows; ++i)
        table.setValue(i, 0, i * 0.5);
    // The limit is applied only after the table is filled and the old file written, so that only
    // the two saves run against it.
    if (!TestFiles::limitFileSize(fullDisk.limit))
        return QStringLiteral("no limit");
    // The chained arg calls run in order, so the file is read only after both saves. The expected
    // output is "0 0 old": both saves report false and the old bytes stay.
    return QStringLiteral("%1 %2 %3")
        .arg(table.save(path, true))
        .arg(table.save(path, false))
        .arg(QString::fromLatin1(readAll(path)));
}
#endif

// Qt Test cases for NumericTableCSV; each _data slot supplies the rows of the test of the same
// name.
class TestNumericTableCSV : public QObject
{
    Q_OBJECT

private slots:
    void textSaveMatchesTheDocumentedLines()
    {
        QTemporaryDir dir;
        // The folder "new" does not exist yet, so a passing save shows that save creates missing
        // parent folders.
        const QString path = dir.filePath(QStringLiteral("new/t.csv"));
        NumericTableCSV table;
        fillExample(table);
        QVERIFY(table.save(path, true));
        // Byte-for-byte comparison with the reference file, so any change in separators, line ends
        // or number formatting fails here.
        QCOMPARE(readAll(path), readAll(dataFile("numerictable_text.csv")));
        // After a save the current path stays empty; load sets it, even when it fails, as
        // loadingTheTextForm and missingFileFails show.
        QCOMPARE(table.currentFilePath(), QString());
    }

    void decimalCommaUnderRussianAndGermanLocales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Russian and German write 1,5 in the file and English writes 1.5. After the '|', all
        // three read back as 1.5.
        QTest::newRow("ru") << QStringLiteral("ru_RU.UTF-8") << QStringLiteral("a;b;\n1,5;2;\n|1.5");
        QTest::newRow("de") << QStringLiteral("de_DE.UTF-8") << QStringLiteral("a;b;\n1,5;2;\n|1.5");
        QTest::newRow("en") << QStringLiteral("en_US.UTF-8") << QStringLiteral("a;b;\n1.5;2;\n|1.5");
    }

    void decimalCommaUnderRussianAndGermanLocales()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        VASOMER_REQUIRE_LOCALE(locale);
        // Runs the numericTableText scenario in a child under that locale and compares what it
        // returns with expected.
        TestFiles::compareScenarioInLocale(QStringLiteral("numericTableText"), locale, expected);
    }

    void loadingTheTextForm()
    {
        NumericTableCSV table;
        QVERIFY(table.load(dataFile("numerictable_text.csv")));
        // The header line gives the two names, and the trailing ';' adds no empty column.
        QCOMPARE(table.headers(), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
        // count() is the number of data rows, one here; the header line is not counted.
        QCOMPARE(table.count(), 1);
        // valuesAt takes the column first, then a row range. Column 2 is past the two headers, so
        // the list is empty.
        QCOMPARE(table.valuesAt(2, 0, 1), QList<QVariant>{}); // beyond the headers
        // Loaded cells keep the text read from the file, so valueAt gives the string "1.5" while
        // doubleValueAt converts it.
        QCOMPARE(table.valueAt(0, 0), QVariant(QStringLiteral("1.5")));
        // Column 2 is out of range; the read gives an empty value instead of failing.
        QCOMPARE(table.valueAt(2, 0), QVariant(QString()));
        QCOMPARE(table.doubleValueAt(QStringLiteral("a"), 0), 1.5);
        // load records the path it read.
        QCOMPARE(table.currentFilePath(), dataFile("numerictable_text.csv"));
    }

    void textVariants_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<double>>("column");
        // Each expected list is the whole column read as doubles, which also fixes the row count.
        QTest::newRow("decimal commas") << QByteArray("x;\n1,5;\n-2,25;\n") << QList<double>{1.5, -2.25};
        // CR LF line ends are accepted, and the empty line between them is dropped, leaving two
        // rows.
        QTest::newRow("CR LF") << QByteArray("x;\r\n1.5;\r\n\r\n2;\r\n") << QList<double>{1.5, 2};
        // Lines that are empty or hold only spaces produce no row.
        QTest::newRow("blank lines skipped") << QByteArray("x;\n\n  \n3;\n") << QList<double>{3};
    }

    void textVariants()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<double>, column);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QVERIFY(writeFile(path, content));
        NumericTableCSV table;
        QVERIFY(table.load(path));
        QCOMPARE(table.headers(), QList<QString>{QStringLiteral("x")});
        // doubleValuesAt by name returns every row of the column, so the comparison also checks
        // that no extra rows were made.
        QCOMPARE(table.doubleValuesAt(QStringLiteral("x")), column);
    }

    void binarySaveMatchesTheDocumentedLayout()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dat"));
        NumericTableCSV table;
        // Column t keeps the format addHeader gives by default; p is stored as a 16-bit integer.
        table.addHeader(QStringLiteral("t"));
        table.addHeader(QStringLiteral("p"), NumericTableCSV::CellNumberFormat_Int16);
        table.setValue(0, 0, 0.5);
        table.setValue(0, 1, -2);
        // Row 1 is set by column name. 1e10 needs a floating field, and 300 fits in 16 bits but
        // not in 8.
        table.setValue(1, QStringLiteral("t"), 1e10);
        table.setValue(1, QStringLiteral("p"), 300);
        QVERIFY(table.save(path, false));
        // The reference file fixes the whole binary layout: marker, names, types, widths and
        // records.
        QCOMPARE(readAll(path), readAll(dataFile("numerictable_binary.dat")));
    }

    void binaryRoundTripOfEveryFormat()
    {
        using F = NumericTableCSV;
        // One column per format, in this order; column c uses formats.at(c) and row.at(c).
        const QList<F::CellNumberFormat> formats{F::CellNumberFormat_Double, F::CellNumberFormat_Int8,
                                                 F::CellNumberFormat_Int16, F::CellNumberFormat_Int32,
                                                 F::CellNumberFormat_Int64, F::CellNumberFormat_Double_1precision,
                                                 F::CellNumberFormat_Double_2precision,
                                                 F::CellNumberFormat_Double_3precision, F::CellNumberFormat_Text};
        // The format load reports for each column. The 1- and 2-precision doubles both come back
        // as Double_2precision, and the 3-precision and Text columns come back as plain Double.
        const QList<F::CellNumberFormat> readBack{F::CellNumberFormat_Double, F::CellNumberFormat_Int8,
                                                  F::CellNumberFormat_Int16, F::CellNumberFormat_Int32,
                                                  F::CellNumberFormat_Int64, F::CellNumberFormat_Double_2precision,
                                                  F::CellNumberFormat_Double_2precision, F::CellNumberFormat_Double,
                                                  F::CellNumberFormat_Double};
        // Values chosen at each format's edge: the lowest int8, int16 and int32, and 2^53+1, which
        // a 64-bit integer holds but a double cannot.
        const QList<QVariant> row{0.1, -128, -32768, std::numeric_limits<int>::min(),
                                  QVariant(qlonglong(9007199254740993LL)), 1.1, -2.2, 3.125, 7.5};
        NumericTableCSV table;
        for (int c = 0; c < formats.size(); ++c) {
            table.addHeader(QStringLiteral("c%1").arg(c), formats.at(c));
            table.setValue(0, c, row.at(c));
            // A second row of zeros, so count() must read back as 2.
            table.setValue(1, c, 0);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.dat"));
        QVERIFY(table.save(path, false));
        NumericTableCSV back;
        QVERIFY(back.load(path));
        QCOMPARE(back.headerCount(), formats.size());
        QCOMPARE(back.count(), 2);
        for (int c = 0; c < formats.size(); ++c)
            QCOMPARE(back.cellFormats().value(c), readBack.at(c));
        QCOMPARE(back.valueAt(0, 0), QVariant(0.1));
        QCOMPARE(back.valueAt(1, 0), QVariant(-128));
        QCOMPARE(back.valueAt(2, 0), QVariant(-32768));
        QCOMPARE(back.valueAt(3, 0), QVariant(std::numeric_limits<int>::min()));
        QCOMPARE(back.valueAt(4, 0), QVariant(qlonglong(9007199254740993LL)));
        // The 1- and 2-precision columns come back as floats, so they are compared against 1.1f
        // and -2.2f rather than the doubles that were written.
        QCOMPARE(back.valueAt(5, 0), QVariant(1.1f));
        QCOMPARE(back.valueAt(6, 0), QVariant(-2.2f));
        // 3.125 and 7.5 are exact in binary and have at most three decimals, so they survive
        // unchanged.
        QCOMPARE(back.valueAt(7, 0), QVariant(3.125));
        QCOMPARE(back.valueAt(8, 0), QVariant(7.5));
        // Read as doubles, 2^53+1 rounds to 2^53 (9007199254740992), while valueAt above still
        // gives the exact 64-bit integer.
        QCOMPARE(back.doubleValuesAt(4), (QList<double>{9007199254740992.0, 0.0}));
    }

    void malformedFilesFailInBoundedTime_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rowsKept");
        // Every row must make load fail; rowsKept is how many rows the table still holds
        // afterwards.
        QTest::newRow("shorter than the marker") << QByteArray("a;\n1;") << 0;
        // A header line with no line break ends the file before any data.
        QTest::newRow("no line break") << QByteArray("a;b;c;d;e;f;") << 0;
        // A header line of empty names gives no columns.
        QTest::newRow("text without columns") << QByteArray(";;\n1;2;\n") << 0;
        // The binary marker followed by empty name, type and width lines.
        QTest::newRow("binary without columns") << QByteArray("[Binary]\n;\n;\n;\n\x01\x02\x03") << 0;
        // Two names but only one type and one width, so the counts differ.
        QTest::newRow("binary counts differ") << QByteArray("[Binary]\na;b;\ndouble;\n8;\n") << 0;
        // The file ends inside the binary head.
        QTest::newRow("binary head cut") << QByteArray("[Binary]\na;") << 0;
        // A type name that load does not recognise.
        QTest::newRow("binary unknown type") << QByteArray("[Binary]\na;\nquad;\n16;\n0123456789abcdef") << 0;
        // Widths 1 and 2 make 3-byte records. The five bytes hold one whole record and two bytes
        // of the next, so load fails but keeps the first row.
        QTest::newRow("binary record cut") << QByteArray("[Binary]\na;b;\nint8;int16;\n1;2;\n") + QByteArray::fromHex("0100020300")
                                            << 1;
    }

    void malformedFilesFailInBoundedTime()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rowsKept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad"));
        QVERIFY(writeFile(path, content));
        NumericTableCSV table;
        // A failed load may still leave the rows it read before the failure.
        QVERIFY(!table.load(path));
        QCOMPARE(table.count(), rowsKept);
        if (rowsKept == 1) {
            // valueAt is column first: these are columns 0 and 1 of row 0.
            QCOMPARE(table.valueAt(0, 0), QVariant(1));
            QCOMPARE(table.valueAt(1, 0), QVariant(2));
        }
    }

    void missingFileFails()
    {
        NumericTableCSV table;
        table.setHeaders({QStringLiteral("x")});
        QVERIFY(!table.load(QStringLiteral("/nonexistent/file.csv")));
        // A failed load clears the headers that were set before it.
        QCOMPARE(table.headerCount(), 0);
        // Even a failed load records the path it tried.
        QCOMPARE(table.currentFilePath(), QStringLiteral("/nonexistent/file.csv"));
    }

    void fullDiskFailsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("limit");
        // 10000 rows overflow 16 kB while the save is still writing.
        QTest::newRow("fails while writing") << 10000 << 16 * 1024;
        // Less than Qt's write buffer: the bytes go out only when the file is committed.
        QTest::newRow("fails when committing") << 1 << 2;
    }

    void fullDiskFailsAndKeepsTheOldFile()
    {
#ifdef Q_OS_LINUX
        QFETCH(int, rows);
        QFETCH(int, limit);
        // The scenario runs in a child process with this case's rows and limit in its environment,
        // so the file-size limit it sets stays in that process.
        const auto result = TestSupport::runScenario(QStringLiteral("numericTableOnAFullDisk"),
                                                     TestFiles::fullDiskEnvironment(rows, limit));
        // The child must have finished before its output means anything; otherwise its error
        // output is shown.
        QVERIFY2(result.finished, qPrintable(result.errors));
        // Both saves fail, and the file keeps its old bytes.
        QCOMPARE(result.output, QStringLiteral("0 0 old"));
#else
        QSKIP("file size limits are a Linux means of simulating a full disk");
#endif
    }

    void savingWithoutRowsWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        NumericTableCSV table;
        table.setHeaders({QStringLiteral("a")});
        // Headers without rows are not saved, and no file is created.
        QVERIFY(!table.save(path, true));
        QVERIFY(!QFile::exists(path));
        NumericTableCSV none;
        // A table with neither headers nor rows fails the binary save as well.
        QVERIFY(!none.save(path, false));
    }

    void settingAndReadingCells()
    {
        NumericTableCSV table;
        table.setHeaders({QStringLiteral("a"), QStringLiteral("b")});
        // setValue takes the row first. Setting row 5 grows the table to six rows and pads the
        // rows before it.
        table.setValue(5, 0, QStringLiteral("v"));
        QCOMPARE(table.count(), 6);
        // valueAt takes the column first. Rows created by growing hold 0.0 in every column.
        QCOMPARE(table.valueAt(1, 3), QVariant(0.0));
        QCOMPARE(table.valueAt(0, 5), QVariant(QStringLiteral("v")));
        // Column 2 equals the header count and is out of range. This call and the next two change
        // nothing, so count stays 6.
        table.setValue(0, 2, 9); // column equal to the header count
        table.setValue(-1, 0, 9);
        table.setValue(0, QStringLiteral("nope"), 9);
        QCOMPARE(table.count(), 6);
        // Row 0, column 0 is still the 0.0 that the padding put there.
        QCOMPARE(table.valueAt(0, 0), QVariant(0.0));
        // Reads outside the columns or rows give 0.
        QCOMPARE(table.valueAt(7, 0), QVariant(0));
        QCOMPARE(table.valueAt(0, 99), QVariant(0));
        // Given these bounds: -3 to -1 selects all six rows, 4 to 99 is cut to rows 4 and 5, a
        // start after the end gives nothing, and column 5 does not exist.
        QCOMPARE(table.valuesAt(0, -3, -1).size(), 6);
        QCOMPARE(table.valuesAt(0, 4, 99).size(), 2);
        QCOMPARE(table.valuesAt(0, 4, 2).size(), 0);
        QCOMPARE(table.valuesAt(5).size(), 0);

        // setColumnValue sets every existing row of column b to one value.
        table.setColumnValue(QStringLiteral("b"), 4);
        QCOMPARE(table.doubleValuesAt(1), QList<double>(6, 4.0));
        // The new column gets 0 in every existing row, as valueAt(2, 5) shows.
        table.addHeader(QStringLiteral("c"), NumericTableCSV::CellNumberFormat_Int8);
        // Adding an existing name changes neither the header count nor that column's format.
        table.addHeader(QStringLiteral("a"), NumericTableCSV::CellNumberFormat_Int8); // exists already
        QCOMPARE(table.headerCount(), 3);
        QCOMPARE(table.valueAt(2, 5), QVariant(0));
        QCOMPARE(table.cellFormats().value(2), NumericTableCSV::CellNumberFormat_Int8);
        // Only columns given a format appear in cellFormats; column a never got one.
        QVERIFY(!table.cellFormats().contains(0));
        // Name lookup is case-sensitive, so "C" does not find "c".
        QCOMPARE(table.columnIndex(QStringLiteral("C")), -1);

        // resetValues removes the rows but keeps headers and formats.
        table.resetValues();
        QCOMPARE(table.count(), 0);
        QCOMPARE(table.headerCount(), 3);
        table.setHeaders({QStringLiteral("z")});
        // setHeaders replaces the names but keeps the format recorded for index 2, although only
        // one header remains.
        QCOMPARE(table.cellFormats().value(2), NumericTableCSV::CellNumberFormat_Int8);
    }

    void shortLoadedRowsArePaddedWhenSet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        // Three headers, but the data line has a single field and no separator.
        QVERIFY(writeFile(path, "a;b;c;\n1\n"));
        NumericTableCSV table;
        QVERIFY(table.load(path));
        // Setting column 2 pads the short row first, so column 1 reads 0.0 and column 2 the value
        // that was set.
        table.setValue(0, 2, 5);
        QCOMPARE(table.valueAt(1, 0), QVariant(0.0));
        QCOMPARE(table.valueAt(2, 0), QVariant(5));
    }

    void continuousRecording_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<QByteArray>("expected");
        // The precision-1 column is written as 0.5 and 1.5, and the integer column as 1 and 2.
        QTest::newRow("text") << true << QByteArray("x;n;\n0.5;1;\n1.5;2;\n");
        // Binary head: marker, names, types and byte widths, each line ending in ';'.
        // Double_1precision is recorded as float and Int as int32.
        QByteArray binary("[Binary]\nx;n;\nfloat;int32;\n4;4;\n");
        // After the head comes one record per row, with a 4-byte field per column as the widths
        // say.
        binary += QByteArray::fromHex("3f000000" "00000001" "3fc00000" "00000002");
        QTest::newRow("binary") << false << binary;
    }

    void continuousRecording()
    {
        QFETCH(bool, text);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        // The folder "rec" does not exist yet, and the recording still starts.
        const QString path = dir.filePath(QStringLiteral("rec/t"));
        NumericTableCSV table;
        table.addHeader(QStringLiteral("x"), NumericTableCSV::CellNumberFormat_Double_1precision);
        table.addHeader(QStringLiteral("n"), NumericTableCSV::CellNumberFormat_Int);
        // Before a recording starts, writeLastLine and stopWriting both fail.
        QVERIFY(!table.writeLastLine());
        QVERIFY(!table.stopWriting());
        QVERIFY(table.startContinuousRecord(path, text));
        // With no rows, there is no last line to append.
        QVERIFY(!table.writeLastLine()); // no rows yet
        for (int i = 0; i < 2; ++i) {
            table.setValue(i, 0, 0.5 + i);
            table.setValue(i, 1, i + 1);
            // Each call appends the current last row, so it must follow the setValue calls for
            // that row.
            QVERIFY(table.writeLastLine());
        }
        QVERIFY(table.stopWriting());
        // After stopWriting, nothing more is recorded.
        QVERIFY(!table.writeLastLine());
        QCOMPARE(readAll(path), expected);
    }

    void recordingIntoAFolderFails()
    {
        QTemporaryDir dir;
        NumericTableCSV table;
        table.addHeader(QStringLiteral("x"));
        // A folder cannot be opened as the recording file, so start fails and the later write
        // fails too.
        QVERIFY(!table.startContinuousRecord(dir.path(), true));
        table.setValue(0, 0, 1);
        QVERIFY(!table.writeLastLine());
    }

    void destructionClosesARecording()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        {
            NumericTableCSV table;
            table.addHeader(QStringLiteral("x"), NumericTableCSV::CellNumberFormat_Int);
            QVERIFY(table.startContinuousRecord(path, true));
            table.setValue(0, 0, 3);
            QVERIFY(table.writeLastLine());
        }
        QCOMPARE(readAll(path), QByteArray("x;\n3;\n"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestNumericTableCSV)
#include "tst_numerictablecsv.moc"
