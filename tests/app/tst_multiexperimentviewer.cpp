// The several-records table: what a person reads in it and the summary rows
// the export writes, against a reference computed here in double precision.

#include "app/records/multiexperimentviewer.h"
#include "devices/vasomerexperiment.h"
#include "recordfixtures.h"
#include "testsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One record's systolic pressure, diastolic pressure and heart rate, as handed to
// RecordFixtures::setValues; a value of 0 or below stands for one not found.
struct Triple
{
    double sbp, dbp, bpm;
};

} // namespace

// Registers QList<Triple> with the meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(QList<Triple>)

class TestMultiExperimentViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns every record made during one test function; the viewer gets only raw pointers. Each
    // viewer is a local of its test function, so it is destroyed before cleanup clears these.
    std::vector<std::unique_ptr<VasomerExperiment>> m_records;

    // File names, rodents and comments are numbered by how many records this test function has
    // made so far, not by position in `values`. So a second call continues the count: in
    // fewerThanTwoRecordsLeaveItEmpty the single record becomes "R2"/"c2" with a name ending in
    // ".02.exp".
    QList<VasomerExperiment*> makeRecords(const QList<Triple>& values)
    {
        QList<VasomerExperiment*> list;
        for (const Triple& v : values) {
            const QString path = m_dir->filePath(QStringLiteral("2024.01.02-10.11.%1.exp").arg(m_records.size(), 2, 10, QLatin1Char('0')));
            auto record = std::make_unique<VasomerExperiment>(path);
            RecordFixtures::setValues(*record, {QStringLiteral("R%1").arg(m_records.size()),
                                                QStringLiteral("c%1").arg(m_records.size()), v.sbp, v.dbp, v.bpm});
            list.append(record.get());
            m_records.push_back(std::move(record));
        }
        return list;
    }

    static QString cell(QTableWidget* table, int row, int column)
    {
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

private slots:
    // Runs before every test function and every data row, so each gets an empty folder of its own.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The records go first and their folder after.
    void cleanup()
    {
        m_records.clear();
        m_dir.reset();
    }

    // Each expected column lists the texts from top to bottom: one per record, the blank row, then
    // the M, D and CKO rows. For "truncated, two records", 120.9 and 131.2 count as 120 and 131. M
    // is 125.5 and D is (5.5² + 5.5²) / (2 − 1) = 60.5. CKO is √60.5 ≈ 7.78, shown as "7.8". The
    // pulse column gives 406, 72 and √72 ≈ 8.49 → "8.5".
    void statistics_data()
    {
        QTest::addColumn<QList<Triple>>("values");
        QTest::addColumn<QStringList>("sbpColumn"); // records, blank, M, D, CKO
        QTest::addColumn<QStringList>("bpmColumn");
        QTest::newRow("truncated, two records")
            << QList<Triple>{{120.9, 80.2, 412.9}, {131.2, 85.9, 400.0}}
            << QStringList{"120.0", "131.0", "", "125.5", "60.5", "7.8"}
            << QStringList{"412.0", "400.0", "", "406.0", "72.0", "8.5"};
        QTest::newRow("equal values")
            << QList<Triple>{{110.0, 70.0, 300.0}, {110.4, 70.9, 300.99}, {110.0, 70.0, 300.0}}
            << QStringList{"110.0", "110.0", "110.0", "", "110.0", "0.0", "0.0"}
            << QStringList{"300.0", "300.0", "300.0", "", "300.0", "0.0", "0.0"};
        // A pressure not found reads "?" and stays out of the statistics; so
        // does a heart rate of 0, a pulse without beats.
        QTest::newRow("not found is ? and not counted")
            << QList<Triple>{{0.0, 0.0, 0.0}, {100.0, 60.0, 450.0}, {110.0, 0.0, 400.0}}
            << QStringList{"?", "100.0", "110.0", "", "105.0", "50.0", "7.1"}
            << QStringList{"?", "450.0", "400.0", "", "425.0", "1250.0", "35.4"};
        // With no SBP found, all three statistics read "?". The pulses of 300 still give a mean of
        // 300 and a spread of 0.
        QTest::newRow("nothing found: no statistics")
            << QList<Triple>{{0.0, 0.0, 300.0}, {0.0, 0.0, 300.0}}
            << QStringList{"?", "?", "", "?", "?", "?"}
            << QStringList{"300.0", "300.0", "", "300.0", "0.0", "0.0"};
    }
    // Reads columns 3 (SBP) and 5 (pulse) down all n + 4 rows and compares them with the data row.
    void statistics()
    {
        QFETCH(QList<Triple>, values);
        QFETCH(QStringList, sbpColumn);
        QFETCH(QStringList, bpmColumn);
        MultiExperimentViewer viewer;
        const QList<VasomerExperiment*> records = makeRecords(values);
        viewer.setExperiments(records);
        auto* table = viewer.findChild<QTableWidget*>();
        QVERIFY(table);
        const int n = int(values.size());
        QCOMPARE(table->rowCount(), n + 4);
        QCOMPARE(table->columnCount(), 6);
        QStringList sbp, bpm;
        for (int row = 0; row < n + 4; ++row) {
            sbp << cell(table, row, 3);
            bpm << cell(table, row, 5);
        }
        QCOMPARE(sbp, sbpColumn);
        QCOMPARE(bpm, bpmColumn);
        // Rows keep the order given; the labels sit in the comment column.
        for (int i = 0; i < n; ++i) {
            QCOMPARE(cell(table, i, 0), records[i]->getTitle());
            QCOMPARE(cell(table, i, 1), records[i]->getRodent());
            QCOMPARE(cell(table, i, 2), records[i]->getComment());
            // Text columns are left-aligned and number columns right-aligned, checked on the first
            // record's cells.
            QCOMPARE(table->item(i, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            QCOMPARE(table->item(i, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        }
        QCOMPARE(cell(table, n + 1, 2), QStringLiteral("M"));
        QCOMPARE(cell(table, n + 2, 2), QStringLiteral("D"));
        QCOMPARE(cell(table, n + 3, 2), QStringLiteral("CKO"));
        // The three statistic rows leave the title and rodent columns without items; only the
        // blank row fills every column.
        for (int row = n + 1; row < n + 4; ++row) {
            QVERIFY(!table->item(row, 0));
            QVERIFY(!table->item(row, 1));
        }
        // The blank row has an item in every column, so nothing there can be typed into.
        for (int column = 0; column < 6; ++column) {
            QVERIFY(table->item(n, column));
            QVERIFY(!(table->item(n, column)->flags() & Qt::ItemIsEditable));
        }
        // Record cells are read-only as well, checked on the first record's rodent.
        QVERIFY(!(table->item(0, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(!table->isSortingEnabled());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("SBP,\nmmHg"));
        QCOMPARE(table->horizontalHeaderItem(5)->text(), QStringLiteral("Pulse,\nbpm"));

        // A person double-clicking a value cannot change it.
        table->resize(600, 300);
        // An editable cell would open a QLineEdit inside the viewport on double-click. None, or a
        // hidden one, shows the edit was refused.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 1)).center());
        const QLineEdit* editor = table->viewport()->findChild<QLineEdit*>();
        QVERIFY(!editor || !editor->isVisible());
    }

    // The title takes the room the other columns leave; where there is too
    // little, it keeps its widest title and the table scrolls sideways.
    void titleColumnTakesTheRest_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 300;
    }
    void titleColumnTakesTheRest()
    {
        QFETCH(int, width);
        MultiExperimentViewer viewer;
        viewer.setExperiments(makeRecords({{120, 80, 400}, {121, 81, 401}, {122, 82, 402}}));
        viewer.resize(width, 300);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* table = viewer.findChild<QTableWidget*>();
        QHeaderView* header = table->horizontalHeader();
        // The widest of the three titles in the table's font. Column 0 must be strictly wider than
        // it.
        int titleNeeds = 0;
        for (int row = 0; row < 3; ++row)
            titleNeeds = std::max(titleNeeds, table->fontMetrics().horizontalAdvance(table->item(row, 0)->text()));
        QTRY_VERIFY(header->sectionSize(0) > titleNeeds);
        // With 1200 px the sections exactly fill the viewport. With 300 px they overflow it and
        // the horizontal scroll bar gets a range. The QTRY forms wait for the layout to settle
        // after the window is shown.
        if (width >= 1000) {
            QTRY_COMPARE(header->length(), table->viewport()->width());
        } else {
            QVERIFY(header->length() > table->viewport()->width());
            QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
        }
    }

    // The export has a header row, one row per record and then the three statistic rows, with no
    // blank row between them. Values are truncated to whole numbers: 123.7 is written as 123.0.
    void summaryRows()
    {
        MultiExperimentViewer viewer;
        const QList<VasomerExperiment*> records = makeRecords({{123.7, 80.2, 412.9}, {-5.5, 0.0, -5.5}, {131.2, 85.9, 400.0}});
        viewer.setExperiments(records);
        QCOMPARE(viewer.getExperiments(), records);
        const QList<QList<QVariant>> rows = viewer.getSummaryData();
        QCOMPARE(rows.size(), 1 + 3 + 3); // no blank row
        QCOMPARE(rows[0], (QList<QVariant>{"Title", "Rodent", "Comment", "SBP, mmHg", "DBP, mmHg", "Pulse, bpm"}));
        QCOMPARE(rows[1], (QList<QVariant>{records[0]->getTitle(), "R0", "c0", 123.0, 80.0, 412.0}));
        // A value not found (here below 0) is an empty cell of the sheet.
        QVERIFY(!rows[2][3].isValid());
        QVERIFY(!rows[2][4].isValid());
        QVERIFY(!rows[2][5].isValid());
        QCOMPARE(rows[3][5].typeId(), int(QMetaType::Double));
        QCOMPARE(rows[3][5].toDouble(), 400.0);
        // The M row's first two cells are empty strings, while the label sits in the comment
        // column as in the table.
        QCOMPARE(rows[4].mid(0, 3), (QList<QVariant>{QString(), QString(), "M"}));
        QCOMPARE(rows[5][2].toString(), QStringLiteral("D"));
        QCOMPARE(rows[6][2].toString(), QStringLiteral("CKO"));
        QCOMPARE(rows[4][3].typeId(), int(QMetaType::Double));
    }

    // Seeded random values against the statistics worked out here.
    void summaryMatchesReference()
    {
        // A fixed seed makes the 57 values the same on every run. The ranges keep every value
        // above 0, so all of them are counted: SBP in [60, 250), DBP in [30, 150), pulse in [180,
        // 900).
        QRandomGenerator random(20241214);
        QList<Triple> values;
        for (int i = 0; i < 57; ++i)
            values.append({60 + random.bounded(190.0), 30 + random.bounded(120.0), 180 + random.bounded(720.0)});
        MultiExperimentViewer viewer;
        viewer.setExperiments(makeRecords(values));
        const QList<QList<QVariant>> rows = viewer.getSummaryData();
        QCOMPARE(rows.size(), 1 + 57 + 3);
        // For each of SBP, DBP and pulse, the mean and sample variance (divided by 57 − 1) are
        // computed over truncated values. They are compared with rows 58 to 60: after the header
        // and 57 records, these hold M, D and CKO in that order.
        for (int c = 0; c < 3; ++c) {
            double total = 0;
            for (const Triple& v : values)
                total += std::trunc(c == 0 ? v.sbp : c == 1 ? v.dbp : v.bpm);
            const double mean = total / values.size();
            double squares = 0;
            for (const Triple& v : values) {
                const double d = std::trunc(c == 0 ? v.sbp : c == 1 ? v.dbp : v.bpm) - mean;
                squares += d * d;
            }
            const double variance = squares / (values.size() - 1);
            const double reference[3] = {mean, variance, std::sqrt(variance)};
            for (int s = 0; s < 3; ++s) {
                const double got = rows[58 + s][3 + c].toDouble();
                // Single precision over 57 values: well within 1e-5 relative.
                QVERIFY2(std::abs(got - reference[s]) <= 1e-5 * std::abs(reference[s]) + 1e-6,
                         qPrintable(QStringLiteral("column %1 row %2: %3 vs %4").arg(c).arg(s).arg(got).arg(reference[s])));
            }
        }
    }

    // Two records give 2 + 4 = 6 rows. One record, or none, clears the table to 0 × 0 and empties
    // the summary, yet getExperiments still returns exactly what was set.
    void fewerThanTwoRecordsLeaveItEmpty()
    {
        MultiExperimentViewer viewer;
        auto* table = viewer.findChild<QTableWidget*>();
        viewer.setExperiments(makeRecords({{120, 80, 400}, {121, 81, 401}}));
        QCOMPARE(table->rowCount(), 6);
        const QList<VasomerExperiment*> one = makeRecords({{120, 80, 400}});
        viewer.setExperiments(one);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 0);
        QVERIFY(viewer.getSummaryData().isEmpty());
        QCOMPARE(viewer.getExperiments(), one);
        viewer.setExperiments({});
        QVERIFY(viewer.getSummaryData().isEmpty());
        QVERIFY(viewer.getExperiments().isEmpty());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestMultiExperimentViewer)
#include "tst_multiexperimentviewer.moc"
