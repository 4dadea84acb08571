// The summary of several records that the several-records table shows and the
// export writes: the numbers a person reads, and the same as sheet cells.

#include "app/records/recordsummary.h"
#include "devices/vasomerexperiment.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

using RecordFixtures::Values;

// Needed so QList<Values> can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Values>)

class TestRecordSummary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owns the records; makeRecords hands out raw pointers into it, which stay valid until
    // cleanup() clears the vector after each test function or data row.
    std::vector<std::unique_ptr<VasomerExperiment>> m_records;

    // Numbering continues from m_records.size(), so titles stay unique across calls within a test;
    // i = 3 gives "2024.01.02-10.11.03.exp", rodent "R3" and comment "c3". Only the sbp, dbp and
    // bpm fields of each Values are used.
    QList<VasomerExperiment*> makeRecords(const QList<Values>& values)
    {
        QList<VasomerExperiment*> list;
        for (const Values& v : values) {
            const int i = int(m_records.size());
            auto record = std::make_unique<VasomerExperiment>(
                m_dir.filePath(QStringLiteral("2024.01.02-10.11.%1.exp").arg(i, 2, 10, QLatin1Char('0'))));
            RecordFixtures::setValues(*record, {QStringLiteral("R%1").arg(i), QStringLiteral("c%1").arg(i), v.sbp, v.dbp, v.bpm});
            list.append(record.get());
            m_records.push_back(std::move(record));
        }
        return list;
    }

private slots:
    void cleanup() { m_records.clear(); }

    // Each column: the records' texts, then M, D and CKO.
    void values_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QList<Values>>("records");
        QTest::addColumn<QStringList>("sbp");
        QTest::addColumn<QStringList>("dbp");
        QTest::addColumn<QStringList>("pulse");
        // Values are truncated before the statistics: 120.9 and 131.2 become 120 and 131, with
        // mean 125.5. The deviations of ±5.5 give 60.5 over n−1 = 1, so D is 60.5 and CKO is √60.5
        // ≈ 7.8.
        QTest::newRow("all found, truncated")
            << QList<Values>{{{}, {}, 120.9, 80.2, 412.9}, {{}, {}, 131.2, 85.9, 400.0}}
            << QStringList{"120.0", "131.0", "125.5", "60.5", "7.8"}
            << QStringList{"80.0", "85.0", "82.5", "12.5", "3.5"}
            << QStringList{"412.0", "400.0", "406.0", "72.0", "8.5"};
        // Only found values count. DBP has the single value 60, which gives D and CKO of 0.0, not
        // "?". SBP 100 and 110 give mean 105, D 50 and CKO ≈ 7.1.
        QTest::newRow("some not found")
            << QList<Values>{{{}, {}, 0.0, 0.0, 0.0}, {{}, {}, 100.0, 60.0, 450.0}, {{}, {}, 110.0, 0.0, 400.0}}
            << QStringList{"?", "100.0", "110.0", "105.0", "50.0", "7.1"}
            << QStringList{"?", "60.0", "?", "60.0", "0.0", "0.0"}
            << QStringList{"?", "450.0", "400.0", "425.0", "1250.0", "35.4"};
        // With no value found, every statistic is "?" as well.
        QTest::newRow("none found")
            << QList<Values>{{{}, {}, 0.0, 0.0, 0.0}, {{}, {}, 0.0, 0.0, 0.0}}
            << QStringList{"?", "?", "?", "?", "?"}
            << QStringList{"?", "?", "?", "?", "?"}
            << QStringList{"?", "?", "?", "?", "?"};
        // A pulse without beats: its heart rate of 0 is no rate at all and
        // must not pull the mean of the others down (319.3 with it).
        QTest::newRow("pulse without beats")
            << QList<Values>{{{}, {}, 121.3, 81.0, 470.6}, {{}, {}, 118.0, 79.5, 0.0}, {{}, {}, 125.9, 84.2, 488.2}}
            << QStringList{"121.0", "118.0", "125.0", "121.3", "12.3", "3.5"}
            << QStringList{"81.0", "79.0", "84.0", "81.3", "6.3", "2.5"}
            << QStringList{"470.0", "?", "488.0", "479.0", "162.0", "12.7"};
        // Infinity, −5.5 and NaN all show "?", leaving 450 alone with D 0.0. SBP 120 to 123 gives
        // 5 over 3, which is 1.7.
        QTest::newRow("heart rate not finite or below 0")
            << QList<Values>{{{}, {}, 120, 80, inf}, {{}, {}, 121, 81, -5.5}, {{}, {}, 122, 82, nan}, {{}, {}, 123, 83, 450.7}}
            << QStringList{"120.0", "121.0", "122.0", "123.0", "121.5", "1.7", "1.3"}
            << QStringList{"80.0", "81.0", "82.0", "83.0", "81.5", "1.7", "1.3"}
            << QStringList{"?", "?", "?", "450.0", "450.0", "0.0", "0.0"};
    }
    // The sheet has a header row, then one row per record, then the M, D and CKO rows. Columns 0
    // to 2 hold title, rodent and comment, and the values start at column 3.
    void values()
    {
        QFETCH(QList<Values>, records);
        QFETCH(QStringList, sbp);
        QFETCH(QStringList, dbp);
        QFETCH(QStringList, pulse);
        const QList<VasomerExperiment*> list = makeRecords(records);
        const RecordSummary summary(list);
        QVERIFY(!summary.isEmpty());
        const int n = int(records.size());
        QCOMPARE(summary.rows().size(), n);

        // Indexed in value-column order SBP, DBP, Pulse.
        const QStringList* expected[RecordSummary::ValueColumnCount] = {&sbp, &dbp, &pulse};
        const XLSXHelper::Rows sheet = summary.sheetRows();
        // One header row, n record rows and three statistic rows.
        QCOMPARE(sheet.size(), 1 + n + 3); // no blank row
        QCOMPARE(sheet.first(), (QList<QVariant>{"Title", "Rodent", "Comment", "SBP, mmHg", "DBP, mmHg", "Pulse, bpm"}));
        for (int c = 0; c < RecordSummary::ValueColumnCount; ++c) {
            QStringList shown;
            QList<QVariant> cells;
            for (int i = 0; i < n; ++i) {
                shown << RecordSummary::valueText(summary.rows().at(i).values[c]);
                cells << sheet.at(1 + i).at(3 + c);
            }
            for (int s = 0; s < RecordSummary::StatisticCount; ++s) {
                shown << RecordSummary::valueText(
                    summary.statistic(RecordSummary::Statistic(s), RecordSummary::ValueColumn(c)));
                cells << sheet.at(1 + n + s).at(3 + c);
            }
            QCOMPARE(shown, *expected[c]);
            // The sheet holds the same numbers, and no cell where "?" shows.
            for (int k = 0; k < shown.size(); ++k) {
                // Where the text is "?", the sheet cell is an invalid QVariant, which leaves the
                // cell empty. Every other cell is a double that prints to the same one-decimal
                // text.
                if (shown.at(k) == QLatin1String("?")) {
                    QVERIFY2(!cells.at(k).isValid(), qPrintable(QStringLiteral("column %1 row %2").arg(c).arg(k)));
                } else {
                    QCOMPARE(cells.at(k).typeId(), int(QMetaType::Double));
                    QCOMPARE(QString::number(cells.at(k).toDouble(), 'f', 1), shown.at(k));
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            QCOMPARE(sheet.at(1 + i).mid(0, 3), (QList<QVariant>{list.at(i)->getTitle(), QStringLiteral("R%1").arg(i),
                                                                 QStringLiteral("c%1").arg(i)}));
        }
        // Statistic rows leave title and rodent empty and carry their label in the comment column.
        QCOMPARE(sheet.at(1 + n).mid(0, 3), (QList<QVariant>{QString(), QString(), "M"}));
        QCOMPARE(sheet.at(2 + n).mid(0, 3), (QList<QVariant>{QString(), QString(), "D"}));
        QCOMPARE(sheet.at(3 + n).mid(0, 3), (QList<QVariant>{QString(), QString(), "CKO"}));
    }

    // The statistics, computed in single precision, keep the seven digits a
    // float carries: a sheet cell of 0.9574271, not of 0.95742714 (the
    // float's shortest form) nor of 0.9574271440505981.
    void statisticsKeepTheDigitsOfAFloat()
    {
        // 122.9 truncates to 122, so SBP is 120, 121, 122 and 122 with mean 121.25. The squared
        // deviations sum to 1.5625 + 0.0625 + 0.5625 + 0.5625 = 2.75, and dividing by 3 gives
        // 0.9166667.
        const RecordSummary summary(
            makeRecords({{{}, {}, 120, 80, 400}, {{}, {}, 121, 81, 401}, {{}, {}, 122, 82, 402}, {{}, {}, 122.9, 82, 402}}));
        const float variance = float(summary.statistic(RecordSummary::Variance, RecordSummary::SBP).value);
        QCOMPARE(variance, 2.75f / 3);
        const XLSXHelper::Rows sheet = summary.sheetRows();
        QCOMPARE(sheet.size(), 1 + 4 + 3);
        QStringList written;
        for (int s = 0; s < RecordSummary::StatisticCount; ++s)
            written << sheet.at(5 + s).at(3).toString();
        QCOMPARE(written, (QStringList{"121.25", "0.9166667", "0.9574271"}));
        // The double matches the seven-digit number rather than the float widened to double.
        QCOMPARE(summary.statistic(RecordSummary::Variance, RecordSummary::SBP).value, 0.9166667);
    }

    // One record (or none) has nothing to compare.
    void fewerThanTwoRecords()
    {
        // isEmpty holds for a single record, for an empty list and for a default-constructed
        // summary, and none of them writes sheet rows.
        const RecordSummary one(makeRecords({{{}, {}, 120, 80, 400}}));
        QVERIFY(one.isEmpty());
        QVERIFY(one.rows().isEmpty());
        QVERIFY(one.sheetRows().isEmpty());
        QVERIFY(RecordSummary(QList<VasomerExperiment*>()).sheetRows().isEmpty());
        QVERIFY(RecordSummary().isEmpty());
    }

    // A record gone from the list leaves a row with nothing found.
    void missingRecord()
    {
        QList<VasomerExperiment*> list = makeRecords({{{}, {}, 120, 80, 400}});
        // A null entry still counts toward the two records a summary needs, so the summary is not
        // empty and has two rows.
        list.append(nullptr);
        const RecordSummary summary(list);
        QCOMPARE(summary.rows().size(), 2);
        QCOMPARE(summary.rows().at(1).title, QString());
        for (const RecordSummary::Value& value : summary.rows().at(1).values)
            QVERIFY(!value.found);
        // The null row adds nothing, so the pulse mean is the one real record's 400.
        QCOMPARE(summary.statistic(RecordSummary::Mean, RecordSummary::Pulse).value, 400.0);
    }
};

// Builds the test runner for TestRecordSummary without a GUI application.
VASOMER_TEST_GUILESS_MAIN(TestRecordSummary)
#include "tst_recordsummary.moc"
