// The record export's files: CSV bytes against golden files, workbooks read
// back cell by cell, and what a cancel at any moment or a failed write leaves
// behind.

#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "core/tables/xlsxdocument.h"
#include "core/threads/longtask.h"
#include "devices/vasomerexperiment.h"
#include "testfiles.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using RecordFixtures::Values;
using TestFiles::TemporaryFolderOfItsOwn;

namespace {

// Hex SHA-256 of a file's bytes. cancelAtEveryMoment takes it before and after an export to prove
// that an existing target kept every byte.
QByteArray hashOf(const QString& path)
{
    return QCryptographicHash::hash(TestFiles::readAll(path), QCryptographicHash::Sha256).toHex();
}

// What an export leaves, the paths of the folders written as OUT and TMP:
// whether it wrote the file, why not, what the target holds and what lies in
// the target's folder and in the temporary folder.
QString outcome(bool written, const QString& error, const QString& target, const QString& temporary)
{
    QString why = error;
    // The paths of a run differ each time, so the target's folder becomes OUT and the temporary
    // folder becomes TMP. Native separators are used so the replacement also matches where the
    // error text shows backslashes.
    why.replace(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), QStringLiteral("OUT"));
    // Both the resolved and the given form of the temporary path are replaced, because the error
    // may name either of them.
    why.replace(QDir::toNativeSeparators(QDir(temporary).canonicalPath()), QStringLiteral("TMP"));
    why.replace(QDir::toNativeSeparators(temporary), QStringLiteral("TMP"));
    // Five fields joined by '|': the written flag, the error, the target's first three bytes
    // (enough to show "old" survived, empty when the target is not a file, e.g. a folder), the
    // listing of the target's folder and the listing of the temporary folder. A folder that was
    // never made gives "not written|The folder \"OUT\" does not exist.|||".
    return QStringList{written ? QStringLiteral("written") : QStringLiteral("not written"), why,
                       QFileInfo(target).isFile() ? QString::fromLatin1(TestFiles::readAll(target).left(3)) : QString(),
                       TestFiles::filesIn(QFileInfo(target).absolutePath(), TestFiles::Entries::FilesAndFolders).join(QLatin1Char(',')),
                       TestFiles::filesIn(temporary, TestFiles::Entries::FilesAndFolders).join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}

} // namespace

#ifdef Q_OS_LINUX
// Three full records exported as CSV and as a workbook over files that hold
// "old", with files limited to VASOMER_FULL_DISK_LIMIT bytes as on a full
// disk: what each export leaves (outcome()).
VASOMER_SCENARIO(exportOnAFullDisk)
{
    // The limit is taken here but applied only at the limitFileSize call below, after the records
    // and the "old" files are written, so the setup itself is never cut short.
    const TestFiles::FullDiskCase fullDisk = TestFiles::fullDiskCase(0, 4096);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Records"));
    QList<VasomerExperiment*> records;
    // kept owns the experiments and records holds raw pointers into it, so kept must outlive both
    // exports.
    std::vector<std::unique_ptr<VasomerExperiment>> kept;
    for (int i = 0; i < 3; ++i) {
        // The three names differ in their last digit: 10.11.10, 10.11.11 and 10.11.12.
        const QString base = QStringLiteral("2024.01.02-10.11.1%1").arg(i);
        // 30 goes where record() passes its seconds argument; a failed setup is reported as text
        // instead of an outcome.
        if (!RecordFixtures::writeRecord(folder, base, {QStringLiteral("R"), QString(), 120, 80, 400}, 30))
            return QStringLiteral("no records");
        kept.push_back(std::make_unique<VasomerExperiment>(folder + QLatin1Char('/') + base + QStringLiteral(".exp")));
        kept.back()->reload();
        records << kept.back().get();
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    // Both targets hold "old" before any export, so the third field of each outcome shows whether
    // the old bytes survived.
    for (const char* name : {"study.csv", "study.xlsx"}) {
        if (!TestFiles::writeFile(out + QLatin1Char('/') + QLatin1String(name), "old"))
            return QStringLiteral("setup failed");
    }
    // Its path is the one outcome() reports as TMP.
    TemporaryFolderOfItsOwn temporary(dir.filePath(QStringLiteral("tmp")));
    if (!TestFiles::limitFileSize(fullDisk.limit))
        return QStringLiteral("no limit");
    QStringList report;
    // The CSV line comes first and the workbook line second. Each format gets a fresh LongTask and
    // error string.
    for (const bool csv : {true, false}) {
        const QString target = out + (csv ? QStringLiteral("/study.csv") : QStringLiteral("/study.xlsx"));
        LongTask task;
        QString error;
        // written starts true, so "not written" in the report can only come from write() returning
        // false.
        bool written = true;
        // The captured written and error are read as soon as runAside returns.
        task.runAside([&] { written = RecordExport::write(records, {}, false, target, csv, &task, &error); });
        report << outcome(written, error, target, temporary.path());
    }
    // fullDiskSaysWhy compares these two lines, in this order, with its expected text.
    return report.join(QLatin1Char('\n'));
}
#endif

// Each test function gets a fresh temporary folder in init(). Records are written into its Records
// folder and owned by m_records, which cleanup() clears before the folder goes. The helpers hand
// out raw pointers that stay valid until cleanup().
class TestRecordExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns every record made by record(). Lists handed to RecordExport hold raw pointers into it.
    std::vector<std::unique_ptr<VasomerExperiment>> m_records;

    // Record files go under the current test function's temporary folder.
    QString folder() const { return m_dir->filePath(QStringLiteral("Records")); }

    // Writes the record's files, loads them into a new experiment and keeps it. Returns nullptr if
    // writeRecord fails. seconds defaults to 1.
    VasomerExperiment* record(const QString& base, const Values& values, int seconds = 1)
    {
        if (!RecordFixtures::writeRecord(folder(), base, values, seconds))
            return nullptr;
        auto stored = std::make_unique<VasomerExperiment>(folder() + QLatin1Char('/') + base + QStringLiteral(".exp"));
        stored->reload();
        m_records.push_back(std::move(stored));
        return m_records.back().get();
    }

    // Three records as a study might hold them; the comment of the first
    // would be a formula if a spreadsheet program were allowed to run it.
    QList<VasomerExperiment*> threeRecords()
    {
        // "left; right" holds a semicolon, the CSV field separator. The third record's zeros come
        // out as empty cells, not as 0 (see workbookReadBack).
        return {record(QStringLiteral("2024.01.02-10.11.12"), {QStringLiteral("R1"), QStringLiteral("=1+2"), 123.7, 80.2, 412.9}),
                record(QStringLiteral("2024.01.02-10.20.00"), {QStringLiteral("R2"), QStringLiteral("left; right"), 131.2, 85.9, 400.0}),
                record(QStringLiteral("2024.01.03-09.00.00"), {QStringLiteral("R3"), QString(), 0.0, 0.0, 0.0})};
    }

    // Three records whose statistics a float holds to about seven digits
    // only: an SBP mean of 376 / 3, a DBP variance of 1 / 3. Each value is
    // truncated first (120.4 counts as 120).
    QList<VasomerExperiment*> thirdsRecords()
    {
        // After truncation: SBP 120, 125, 131 (mean 125.3333, variance 30.33333); DBP 80, 81, 81
        // (mean 80.66666; deviations -2/3, 1/3, 1/3 square to 2/3, and 2/3 divided by n-1 = 2
        // gives 0.3333333); pulse 400, 410, 434.
        return {record(QStringLiteral("2024.02.01-09.00.00"), {QStringLiteral("R1"), QString(), 120.4, 80.0, 400.0}),
                record(QStringLiteral("2024.02.01-09.10.00"), {QStringLiteral("R2"), QString(), 125.0, 81.9, 410.0}),
                record(QStringLiteral("2024.02.01-09.20.00"), {QStringLiteral("R3"), QString(), 131.0, 81.0, 434.5})};
    }

    // Written here without a task, or aside on a thread of its own with a
    // task whose progress must then have reached every record.
    static bool writeRecords(const QList<VasomerExperiment*>& records, const XLSXHelper::Rows& summary, bool essential,
                             const QString& fileName, bool csv, bool aside)
    {
        // No task is passed, so no progress is checked.
        if (!aside)
            return RecordExport::write(records, summary, essential, fileName, csv);
        LongTask task;
        QList<int> seen;
        // Records each advance's done count, in order.
        task.setOnAdvance([&seen](int done, int) { seen.append(done); });
        bool written = false;
        task.runAside([&] { written = RecordExport::write(records, summary, essential, fileName, csv, &task); });
        QList<int> expected;
        for (int i = 1; i <= records.size(); ++i)
            expected.append(i);
        // Three records must give total 3 and advances exactly {1, 2, 3}. A missed, repeated or
        // reordered advance fails, even when the file was written.
        return written && task.total() == records.size() && seen == expected;
    }

    QString golden(const QString& name) const
    {
        // Golden files live under the test data folder's recordexport subfolder.
        return QStringLiteral(VASOMER_TEST_DATA_DIR "/recordexport/") + name;
    }

private slots:
    void init()
    {
        // A fresh folder per test function, so no file written by one test is seen by the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // The records are released before their folder is removed.
        m_records.clear();
        m_dir.reset();
    }

    void filters()
    {
        const QStringList list = RecordExport::filters();
        // The order matters: the suffix and format tests pick filters by index, 0 and 2 for
        // workbooks, 1 and 3 for CSV.
        QCOMPARE(list, (QStringList{"Essential data (*.xlsx)", "Essential data (*.csv)", "Full data (*.xlsx)",
                                    "Full data (*.csv)"}));
        QCOMPARE(RecordExport::isEssential(list[1]), true);
        QCOMPARE(RecordExport::isCsv(list[1]), true);
        QCOMPARE(RecordExport::isEssential(list[2]), false);
        QCOMPARE(RecordExport::isCsv(list[2]), false);
        QCOMPARE(RecordExport::isCsv(QStringLiteral("Full data (*.CSV)")), false); // case-sensitive
    }

    void suffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("expected");
        // ".12" of a time stamp is not taken as a suffix, so the filter's suffix is still
        // appended.
        QTest::newRow("time stamp, xlsx") << "/d/2024.01.02-10.11.12" << 0 << "/d/2024.01.02-10.11.12.xlsx";
        QTest::newRow("time stamp, csv") << "/d/2024.01.02-10.11.12" << 3 << "/d/2024.01.02-10.11.12.csv";
        // A name that already ends in a known suffix keeps it, whatever the filter.
        QTest::newRow("xlsx name, csv filter kept") << "/d/a.xlsx" << 3 << "/d/a.xlsx";
        // The suffix is recognised without regard to case and is left as typed.
        QTest::newRow("upper case kept") << "/d/a.CSV" << 0 << "/d/a.CSV";
        // An unknown suffix is kept and the filter's one appended after it.
        QTest::newRow("other suffix") << "/d/a.txt" << 1 << "/d/a.txt.csv";
        // An empty name gets no suffix.
        QTest::newRow("empty") << "" << 1 << "";
    }
    void suffix()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, expected);
        QCOMPARE(RecordExport::withFilterSuffix(name, RecordExport::filters().at(filter)), expected);
    }

    // The suffix typed decides the format; the chosen filter only where the
    // name has neither.
    void formatFollowsTheTypedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("formats"); // per filter, in the filters' order
        const QStringList csv{"csv", "csv", "csv", "csv"};
        const QStringList xlsx{"xlsx", "xlsx", "xlsx", "xlsx"};
        // Filters 0 to 3 give xlsx, csv, xlsx, csv when the name itself decides nothing.
        const QStringList byFilter{"xlsx", "csv", "xlsx", "csv"};
        QTest::newRow("typed .csv") << "/d/B_multi.csv" << csv;
        QTest::newRow("typed .xlsx") << "/d/A2_typed.xlsx" << xlsx;
        QTest::newRow("typed .CSV") << "/d/B.CSV" << csv;
        QTest::newRow("typed .XlSx") << "/d/B.XlSx" << xlsx;
        // ".345" is not a known suffix, so the filter decides.
        QTest::newRow("time stamp, none") << "/d/2024.01.02-10.11.12.345" << byFilter;
        QTest::newRow("none") << "/d/study" << byFilter;
        QTest::newRow("other") << "/d/study.txt" << byFilter;
        // Only the final suffix counts.
        QTest::newRow("csv inside the name") << "/d/study.csv.txt" << byFilter;
        // A dot in a folder's name is not the file's suffix.
        QTest::newRow("xlsx in a folder's name") << "/d.xlsx/study" << byFilter;
    }
    void formatFollowsTheTypedName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, formats);
        const QStringList& filters = RecordExport::filters();
        QStringList written;
        for (const QString& filter : filters) {
            // The name the page writes: the filter's suffix added to one
            // without its own.
            const QString fileName = RecordExport::withFilterSuffix(name, filter);
            // The format of the name after adding the filter's suffix.
            written << (RecordExport::isCsvFile(fileName, filter) ? "csv" : "xlsx");
            // The raw name and the suffixed name must always agree on the format.
            QCOMPARE(RecordExport::isCsvFile(name, filter), written.last() == QLatin1String("csv"));
        }
        QCOMPARE(written, formats);
    }

    void proposedName()
    {
        const QList<VasomerExperiment*> records = threeRecords();
        // Several records give the first and last titles of this list joined by '-'; one record
        // gives its title; none gives an empty name.
        QCOMPARE(RecordExport::proposedName(records), QStringLiteral("2024.01.02-10.11.12-2024.01.03-09.00.00"));
        QCOMPARE(RecordExport::proposedName(records.mid(1, 1)), QStringLiteral("2024.01.02-10.20.00"));
        QCOMPARE(RecordExport::proposedName({}), QString());
        // With the filter's suffix, also where the title seems to have one.
        const QStringList& filters = RecordExport::filters();
        // Filter 1 is CSV: ".csv" is added although the title ends in ".00".
        QCOMPARE(RecordExport::proposedFileName(records, filters.at(1)),
                 QStringLiteral("2024.01.02-10.11.12-2024.01.03-09.00.00.csv"));
        QCOMPARE(RecordExport::proposedFileName(records.mid(1, 1), filters.at(2)), QStringLiteral("2024.01.02-10.20.00.xlsx"));
        QCOMPARE(RecordExport::proposedFileName({}, filters.at(0)), QString());
    }

    void csvGolden_data()
    {
        // several decides whether the summary is built. Without it only the first record is
        // exported, with the summary of an empty viewer.
        QTest::addColumn<bool>("several");
        QTest::addColumn<bool>("essential");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("aside");
        // Each golden file is checked twice, once written here and once aside with progress
        // checked.
        for (const bool aside : {false, true}) {
            const char* how = aside ? ", written aside" : "";
            QTest::addRow("one record, essential%s", how) << false << true << "one-essential.csv" << aside;
            QTest::addRow("one record, full%s", how) << false << false << "one-full.csv" << aside;
            QTest::addRow("three records, essential%s", how) << true << true << "three-essential.csv" << aside;
            QTest::addRow("thirds, essential%s", how) << true << true << "thirds-essential.csv" << aside;
        }
    }
    void csvGolden()
    {
        QFETCH(bool, several);
        QFETCH(bool, essential);
        QFETCH(QString, file);
        QFETCH(bool, aside);
        // Files named "thirds…" use the records whose statistics need seven digits.
        QList<VasomerExperiment*> records = file.startsWith(QLatin1String("thirds")) ? thirdsRecords() : threeRecords();
        MultiExperimentViewer table;
        if (several) {
            // The summary rows come from the viewer, so it must hold the same records that are
            // exported.
            table.setExperiments(records);
        } else {
            records = records.mid(0, 1);
        }
        const QString target = m_dir->filePath(QStringLiteral("out.csv"));
        QVERIFY(writeRecords(records, table.getSummaryData(), essential, target, true, aside));
        // The whole file is compared byte for byte with the golden one.
        VASOMER_COMPARE_GOLDEN(RecordFixtures::readAll(target), golden(file));
    }

    // Essential content never reads the samples; full content loads them first.
    void essentialLeavesSamplesAlone()
    {
        VasomerExperiment* one = threeRecords().first();
        // Removing the record's ".edf" makes any read of samples find nothing, while the essential
        // values must still come out.
        QFile::remove(VasomerExperiment::edfPathFor(one->getFilepath()));
        const XLSXHelper::SheetList sheets = RecordExport::sheets({one}, {}, true);
        // One sheet named by the record's title, with five rows. 123.7 shows as 123 and 412.9 as
        // 412.
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].first, QStringLiteral("2024.01.02-10.11.12"));
        QCOMPARE(sheets[0].second.size(), 5);
        QCOMPARE(sheets[0].second[0], (QList<QVariant>{"SBP", 123, "mmHg"}));
        QCOMPARE(sheets[0].second[2], (QList<QVariant>{"Pulse", 412, "bpm"}));
        // Without its ".edf" the full content has the rate rows and the header, no samples.
        const XLSXHelper::SheetList full = RecordExport::sheets({one}, {}, false);
        // Nine rows: the five essential ones, then rate rows and, last at index 8, the sample
        // header. The sampling rate is 0.0 because the samples are gone.
        QCOMPARE(full[0].second.size(), 9);
        QCOMPARE(full[0].second[6], (QList<QVariant>{"Sampling rate", 0.0}));
        QCOMPARE(full[0].second[8], (QList<QVariant>{"Pressure,mmHg", "PPG, V"}));
    }

    void workbookReadBack_data()
    {
        QTest::addColumn<bool>("aside");
        QTest::newRow("here") << false;
        QTest::newRow("written aside") << true;
    }
    void workbookReadBack()
    {
        QFETCH(bool, aside);
        const QList<VasomerExperiment*> records = threeRecords();
        MultiExperimentViewer table;
        table.setExperiments(records);
        const QString target = m_dir->filePath(QStringLiteral("study.xlsx"));
        // Full content with the summary, so the workbook gets a Summary sheet and one sheet per
        // record.
        QVERIFY(writeRecords(records, table.getSummaryData(), false, target, false, aside));

        XLSXDocument book;
        QString error;
        QVERIFY2(book.load(target, &error), qPrintable(error));
        QCOMPARE(book.sheetNames(), (QStringList{"Summary", "2024.01.02-10.11.12", "2024.01.02-10.20.00",
                                                 "2024.01.03-09.00.00"}));
        QVERIFY(book.selectSheet(QStringLiteral("2024.01.02-10.11.12")));
        // cellValue takes (row, column), both counted from 1.
        QCOMPARE(book.cellValue(1, 1), QVariant(QStringLiteral("SBP")));
        QCOMPARE(book.cellValue(1, 2), QVariant(123.0)); // a number, truncated
        QCOMPARE(book.cellValue(2, 2), QVariant(80.0));
        QCOMPARE(book.cellValue(5, 2), QVariant(QStringLiteral("=1+2"))); // a text, never a formula
        QCOMPARE(book.cellValue(6, 1), QVariant());
        QCOMPARE(book.cellValue(7, 2), QVariant(10.0));
        QCOMPARE(book.cellValue(9, 1), QVariant(QStringLiteral("Pressure,mmHg")));
        // The nine rows before the samples plus ten sample rows end at row 19. The samples run
        // from about 100 at row 10 to about 91 at row 19.
        QCOMPARE(book.lastRow(), 9 + 10);
        QCOMPARE(book.cellValue(10, 1).typeId(), int(QMetaType::Double));
        // A tolerance, because the stored samples need not be whole numbers.
        QVERIFY(std::abs(book.cellValue(10, 1).toDouble() - 100.0) < 0.3);
        QVERIFY(std::abs(book.cellValue(19, 1).toDouble() - 91.0) < 0.3);
        // A positive width shows the column's width was written into the sheet.
        QVERIFY(book.columnWidth(1) > 0);

        QVERIFY(book.selectSheet(QStringLiteral("Summary")));
        // Row 1 holds the headers, with SBP in column 4. Rows 2 to 4 hold the three records, and
        // the statistics start at row 5 under column 3.
        QCOMPARE(book.cellValue(1, 4), QVariant(QStringLiteral("SBP, mmHg")));
        QCOMPARE(book.cellValue(2, 1), QVariant(QStringLiteral("2024.01.02-10.11.12")));
        QCOMPARE(book.cellValue(2, 4), QVariant(123.0));
        QCOMPARE(book.cellValue(5, 3), QVariant(QStringLiteral("M"))); // no blank row before the statistics
        QCOMPARE(book.cellValue(5, 1), QVariant());
        // The third record has no SBP, DBP or heart rate: empty cells, here
        // and on its own sheet, not values of 0, and no part of the statistics.
        QCOMPARE(book.cellValue(4, 4), QVariant());
        QCOMPARE(book.cellValue(4, 5), QVariant());
        QCOMPARE(book.cellValue(4, 6), QVariant());
        QCOMPARE(book.cellValue(5, 6), QVariant(406.0)); // the mean of 412 and 400
        // Mean, variance and deviation of 123 and 131, worked out here.
        const double mean = (123.0 + 131.0) / 2;
        // With n = 2 the sample variance divides by n-1 = 1: (123-127)² + (131-127)² = 32.
        const double variance = (123 - mean) * (123 - mean) + (131 - mean) * (131 - mean);
        QVERIFY(std::abs(book.cellValue(5, 4).toDouble() - mean) < 1e-4);
        QVERIFY(std::abs(book.cellValue(6, 4).toDouble() - variance) < 1e-2);
        QVERIFY(std::abs(book.cellValue(7, 4).toDouble() - std::sqrt(variance)) < 1e-4);
        // The rows go M at 5, D at 6 and CKO at 7.
        QCOMPARE(book.cellValue(7, 3), QVariant(QStringLiteral("CKO")));

        QVERIFY(book.selectSheet(QStringLiteral("2024.01.03-09.00.00")));
        QCOMPARE(book.cellValue(1, 1), QVariant(QStringLiteral("SBP")));
        // Labels and units stay while the missing values are empty.
        QCOMPARE(book.cellValue(1, 2), QVariant());
        QCOMPARE(book.cellValue(1, 3), QVariant(QStringLiteral("mmHg")));
        QCOMPARE(book.cellValue(2, 2), QVariant());
        QCOMPARE(book.cellValue(3, 1), QVariant(QStringLiteral("Pulse")));
        QCOMPARE(book.cellValue(3, 2), QVariant());
        QCOMPARE(book.cellValue(3, 3), QVariant(QStringLiteral("bpm")));
    }

    // The numbers of the files are those of the records and of the
    // statistics with the digits a float carries, seven, as they were
    // computed in single precision: a mean of 125.3333, not 125.333336 (nor
    // 125.33333587646484); in a workbook they stay numbers, stored so.
    void numbersWithoutSinglePrecisionNoise_data()
    {
        QTest::addColumn<bool>("thirds");
        QTest::addColumn<bool>("several");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("record");     // the first record's SBP, DBP and heart rate
        QTest::addColumn<QStringList>("statistics"); // M, D and CKO, each of SBP, DBP and pulse
        // 123, 80, 412 and 131, 85, 400; the third record has none.
        const QStringList three{"127", "82.5", "406", "32", "12.5", "72", "5.656854", "3.535534", "8.485281"};
        // 120, 80, 400; 125, 81, 410; 131, 81, 434.
        const QStringList thirds{"125.3333", "80.66666", "414.6667", "30.33333", "0.3333333",
                                 "305.3333", "5.507571", "0.5773503", "17.47379"};
        // Each case is checked in both formats.
        for (const bool csv : {true, false}) {
            const char* format = csv ? "csv" : "xlsx";
            QTest::addRow("one record, %s", format) << false << false << csv << QStringList{"123", "80", "412"}
                                                    << QStringList();
            QTest::addRow("three records, %s", format) << false << true << csv << QStringList{"123", "80", "412"}
                                                       << three;
            QTest::addRow("thirds, %s", format) << true << true << csv << QStringList{"120", "80", "400"} << thirds;
        }
    }
    void numbersWithoutSinglePrecisionNoise()
    {
        QFETCH(bool, thirds);
        QFETCH(bool, several);
        QFETCH(bool, csv);
        QFETCH(QStringList, record);
        QFETCH(QStringList, statistics);
        QList<VasomerExperiment*> records = thirds ? thirdsRecords() : threeRecords();
        if (!several)
            records = records.mid(0, 1);
        MultiExperimentViewer table;
        table.setExperiments(records);
        const QString target = m_dir->filePath(csv ? QStringLiteral("study.csv") : QStringLiteral("study.xlsx"));
        // Essential content: the record rows plus, with several records, the statistics.
        QVERIFY(RecordExport::write(records, table.getSummaryData(), true, target, csv));
        const QStringList labels{"M", "D", "CKO"};
        if (csv) {
            const QString text = QString::fromUtf8(TestFiles::readAll(target));
            // CSV lines end in CRLF, fields are separated by ';' and every line ends with a
            // trailing ';'. For the first record this gives "SBP;123;mmHg;".
            QVERIFY(text.contains(QStringLiteral("\r\nSBP;%1;mmHg;\r\nDBP;%2;mmHg;\r\nPulse;%3;bpm;\r\n")
                                      .arg(record.at(0), record.at(1), record.at(2))));
            // The statistics rows start with two empty fields. A single record gets no statistics,
            // as the empty statistics list of that case also makes the loop below check nothing.
            QCOMPARE(text.contains(QStringLiteral("\r\n;;M;")), several);
            for (int s = 0; s < statistics.size() / 3; ++s) {
                const QString line = QStringList{QString(), QString(), labels.at(s), statistics.at(3 * s),
                                                 statistics.at(3 * s + 1), statistics.at(3 * s + 2)}
                                         .join(QLatin1Char(';'));
                // E.g. ";;M;127;82.5;406;" for three records.
                QVERIFY2(text.contains(QStringLiteral("\r\n") + line + QStringLiteral(";\r\n")), qPrintable(line));
            }
            return;
        }
        XLSXDocument book;
        QString error;
        QVERIFY2(book.load(target, &error), qPrintable(error));
        // Each record's sheet is named by its title.
        QVERIFY(book.selectSheet(records.first()->getTitle()));
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(book.cellValue(row, 2), QVariant(record.at(row - 1).toDouble()));
        QCOMPARE(book.sheetNames().contains(QStringLiteral("Summary")), several);
        if (!several)
            return;
        QVERIFY(book.selectSheet(QStringLiteral("Summary")));
        // Row 1 holds the headers and one row follows per record, so three records put M at row 5,
        // as workbookReadBack finds.
        const int first = 2 + int(records.size());
        for (int s = 0; s < statistics.size() / 3; ++s) {
            QCOMPARE(book.cellValue(first + s, 3), QVariant(labels.at(s)));
            for (int c = 0; c < 3; ++c) {
                const QVariant cell = book.cellValue(first + s, 4 + c);
                QCOMPARE(cell.typeId(), int(QMetaType::Double));
                // The value stored, not one that merely shows so.
                QCOMPARE(QString::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest),
                         statistics.at(3 * s + c));
            }
        }
    }

    // Names a workbook cannot hold are made acceptable there; CSV keeps them.
    void sheetNames()
    {
        // The first title collides with the summary sheet's name, and the second is longer than
        // the 31 characters checked below.
        QList<VasomerExperiment*> records{
            record(QStringLiteral("Summary"), {QStringLiteral("R1"), QString(), 120, 80, 400}),
            record(QStringLiteral("2024.01.02-10.11.12.345 SN 00012345 imported copy (2)"), {QStringLiteral("R2"), QString(), 121, 81, 401})};
        MultiExperimentViewer table;
        table.setExperiments(records);
        const QString target = m_dir->filePath(QStringLiteral("names.xlsx"));
        QVERIFY(RecordExport::write(records, table.getSummaryData(), true, target, false));
        XLSXDocument book;
        QVERIFY(book.load(target));
        const QStringList names = book.sheetNames();
        // The summary comes first, then one sheet per record.
        QCOMPARE(names.size(), 3);
        QCOMPARE(names[0], QStringLiteral("Summary"));
        // A clash that differs only in case still counts as the same name.
        QVERIFY(names[1].compare(QStringLiteral("Summary"), Qt::CaseInsensitive) != 0);
        for (const QString& name : names)
            QVERIFY(name.size() <= 31);
        // A long title keeps its beginning when shortened.
        QVERIFY(names[2].startsWith(QStringLiteral("2024.01.02-10.11.12.345 SN")));
    }

    // A write that cannot be done says why, naming the folder, and leaves
    // the target as it was, with nothing beside it.
    void failedWriteSaysWhy_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        for (const bool csv : {true, false}) {
            const char* format = csv ? "csv" : "xlsx";
            // The out folder is never made, so there is no target content and no listing to show.
            QTest::addRow("%s, folder gone", format) << csv << "gone" << "not written|The folder \"OUT\" does not exist.|||";
            QTest::addRow("%s, read-only folder", format)
                << csv << "read-only" << "not written|There is no permission to write into \"OUT\".|old|study.file|";
            // Qt's own words, which its translations carry.
            QTest::addRow("%s, over a folder", format) << csv << "folder" << "not written|Filename refers to a directory||study.file|";
        }
    }
    void failedWriteSaysWhy()
    {
        QFETCH(bool, csv);
        QFETCH(QString, where);
        QFETCH(QString, expected);
        const QList<VasomerExperiment*> records = threeRecords();
        TemporaryFolderOfItsOwn temporary(m_dir->filePath(QStringLiteral("tmp")));
        const QString out = m_dir->filePath(QStringLiteral("out"));
        // ".file" is no known suffix; the format comes only from the csv flag.
        const QString target = out + QStringLiteral("/study.file");
        std::optional<TestSupport::FileRightsLowered> lowered;
        if (where == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        } else if (where == QLatin1String("read-only")) {
            QVERIFY(TestFiles::writeFile(target, "old"));
            // The folder becomes read-only for its owner. The rights are then held back, and a
            // probe file shows whether writing is still possible.
            QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner));
            lowered.emplace();
            QFile probe(out + QStringLiteral("/probe"));
            // If the rights could not be lowered or the probe was created, the rights are restored
            // before skipping so cleanup can remove the folder.
            if (!lowered->active() || probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                lowered.reset();
                QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes into read-only folders");
            }
        }
        // Here, not aside: the rights are held back on this thread only.
        QString error;
        const bool written = RecordExport::write(records, {}, false, target, csv, nullptr, &error);
        // Rights come back before outcome() lists the folder and before cleanup() removes it.
        lowered.reset();
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(outcome(written, error, target, temporary.path()), expected);
        // The failed write left the folder that stood at the target, and its contents, in place.
        if (where == QLatin1String("folder"))
            QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    }

    void nothingToWrite()
    {
        const QString target = m_dir->filePath(QStringLiteral("none.csv"));
        // No records means no file, in either format, and false.
        QVERIFY(!RecordExport::write({}, {}, true, target, true));
        QVERIFY(!RecordExport::write({}, {}, true, target, false));
        QVERIFY(!QFileInfo::exists(target));
    }

#ifdef Q_OS_LINUX
    // A full disk (files limited in size) in the middle of the export: the
    // CSV fails beside the target, the workbook already in the temporary
    // folder, and each names the disk without room.
    void fullDiskSaysWhy()
    {
        // The scenario's returned text arrives as output and must come with exit code 0.
        const auto result = TestSupport::runScenario(QStringLiteral("exportOnAFullDisk"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        // Each line also shows that the target kept "old", that the folder holds only the two old
        // files, and that the temporary folder is empty.
        QCOMPARE(result.output,
                 QStringLiteral("not written|There is no room for the file on the disk of \"OUT\".|old|study.csv,study.xlsx|\n"
                                "not written|There is no room for the file on the disk of \"TMP\".|old|study.csv,study.xlsx|"));
    }
#endif

    // Cancel at each moment a person may press it, for both formats, over a
    // new target and over an existing one: the old bytes stay, and nothing
    // is left beside the target or in the temporary folder the writer uses
    // (the workbook's own temporary files included); the records after the
    // cancel are not read.
    void cancelAtEveryMoment_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<int>("done");
        // The done count each moment must end on: none, the first record, or all three for the
        // last two moments.
        const QList<std::pair<const char*, int>> moments{
            {"before the first record", 0}, {"after the first record", 1}, {"after the last record", 3}, {"while the file is written", 3}};
        for (const bool csv : {true, false}) {
            for (const bool existing : {false, true}) {
                for (const auto& [moment, done] : moments)
                    QTest::addRow("%s, %s, %s", csv ? "csv" : "xlsx", existing ? "existing file" : "new file", moment)
                        << csv << existing << QString::fromLatin1(moment) << done;
            }
        }
    }
    void cancelAtEveryMoment()
    {
        QFETCH(bool, csv);
        QFETCH(bool, existing);
        QFETCH(QString, moment);
        QFETCH(int, done);
        const QList<VasomerExperiment*> records = threeRecords();
        TemporaryFolderOfItsOwn temporary(m_dir->filePath(QStringLiteral("tmp")));
        const QString out = m_dir->filePath(QStringLiteral("out"));
        const QString target = out + QStringLiteral("/study.file");
        QVERIFY(QDir().mkpath(out));
        if (existing)
            QVERIFY(TestFiles::writeFile(target, "what was there before, byte for byte\r\n\xEF\xBB\xBF"));
        const QByteArray before = existing ? hashOf(target) : QByteArray();

        LongTask task;
        // Cancelled before runAside, so the export sees the cancel from its start.
        if (moment == QLatin1String("before the first record"))
            task.cancel();
        // advanced == total catches the last record whatever the record count.
        task.setOnAdvance([&](int advanced, int total) {
            if ((moment == QLatin1String("after the first record") && advanced == 1)
                || (moment == QLatin1String("after the last record") && advanced == total))
                task.cancel();
        });
        // Finishing is the stage for the cancel that comes while the file is written.
        task.setOnStage([&](LongTask::Stage stage) {
            if (moment == QLatin1String("while the file is written") && stage == LongTask::Stage::Finishing)
                task.cancel();
        });
        // Both start at values a silent return would leave, so the checks prove write() returned
        // false and cleared the error: a cancel is not an error.
        bool written = true;
        QString error = QStringLiteral("untouched");
        task.runAside([&] { written = RecordExport::write(records, {}, false, target, csv, &task, &error); });
        QVERIFY(!written);
        QCOMPARE(error, QString());
        // No advance comes after the cancel. For "after the first record" done stays at 1, so the
        // later records were not read.
        QCOMPARE(task.done(), done);
        // A cancelled export must never have reached Committing.
        QVERIFY(task.stage() != LongTask::Stage::Committing);
        if (existing)
            QCOMPARE(hashOf(target), before);
        else
            QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(TestFiles::filesIn(out, TestFiles::Entries::FilesAndFolders),
                 existing ? QStringList{QStringLiteral("study.file")} : QStringList());
        QCOMPARE(temporary.leftBehind(), QStringList());
#ifdef Q_OS_LINUX
        // No file under the test folder is still held open by the writer.
        QCOMPARE(TestFiles::openFilesUnder(m_dir->path()), QStringList());
#endif
    }

    // A cancel that comes while the new file is put in place comes too late:
    // the whole new file stands, the task tells that it was cancelled, and
    // nothing else is left.
    void cancelDuringTheCommitComesTooLate_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("existing");
        QTest::newRow("csv, new file") << true << false;
        QTest::newRow("csv, existing file") << true << true;
        QTest::newRow("xlsx, new file") << false << false;
        QTest::newRow("xlsx, existing file") << false << true;
    }
    void cancelDuringTheCommitComesTooLate()
    {
        QFETCH(bool, csv);
        QFETCH(bool, existing);
        const QList<VasomerExperiment*> records = threeRecords();
        TemporaryFolderOfItsOwn temporary(m_dir->filePath(QStringLiteral("tmp")));
        const QString target = m_dir->filePath(QStringLiteral("out/study.file"));
        // Either an old target, or just its empty folder.
        QVERIFY(existing ? TestFiles::writeFile(target, "old") : QDir().mkpath(m_dir->filePath(QStringLiteral("out"))));
        LongTask task;
        // The cancel comes only once Committing has begun.
        task.setOnStage([&](LongTask::Stage stage) {
            if (stage == LongTask::Stage::Committing)
                task.cancel();
        });
        bool written = false;
        QString error = QStringLiteral("untouched");
        task.runAside([&] { written = RecordExport::write(records, {}, false, target, csv, &task, &error); });
        // Committing finishes despite the cancel, with no error.
        QVERIFY(written);
        QCOMPARE(error, QString());
        QVERIFY(task.isCancelled());
        if (csv) {
            // The CSV begins with the UTF-8 byte order mark and the first record's title line.
            QVERIFY(TestFiles::readAll(target).startsWith("\xEF\xBB\xBF" "2024.01.02-10.11.12\r\n"));
        } else {
            XLSXDocument book;
            QVERIFY(book.load(target));
            // Three sheets, one per record; no summary was passed.
            QCOMPARE(book.sheetNames().size(), 3);
        }
        QCOMPARE(TestFiles::filesIn(m_dir->filePath(QStringLiteral("out")), TestFiles::Entries::FilesAndFolders),
                 QStringList{QStringLiteral("study.file")});
        QCOMPARE(temporary.leftBehind(), QStringList());
    }
};

// The test binary's entry point, run with widget support.
VASOMER_TEST_WIDGETS_MAIN(TestRecordExport)
#include "tst_recordexport.moc"
