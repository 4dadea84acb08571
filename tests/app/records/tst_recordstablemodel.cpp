// The records table's model without a view: its cells, its edits, and its
// sorting, which keeps equal texts in order and the selection on its records.

#include "app/records/recordstablemodel.h"
#include "devices/records/recordlibrary.h"
#include "devices/vasomerexperiment.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>

// Each test builds its own RecordLibrary and RecordsTableModel over the folder that init() fills,
// so no model or library carries over from one test to the next; only the temporary directory and
// the folder path are kept as members.
class TestRecordsTableModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends in '/', so tests append a file name directly, as in m_folder +
    // "2024.01.02-10.11.12.exp".
    QString m_folder;

    // Reads the display text of column c row by row as the model presents it now, so after a sort
    // the list comes back in sorted order.
    static QStringList column(const RecordsTableModel& model, int c)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, c).data().toString();
        return texts;
    }

private slots:
    // A fresh QTemporaryDir for every test function: replacing the unique_ptr deletes the previous
    // directory, so the files that editingKeepsTheExp rewrites never reach a later test.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->filePath(QStringLiteral("Records")) + QLatin1Char('/');
        // Two records share a rodent, and two a pressure: sorting keeps
        // them in the order they stood.
        QVERIFY(RecordFixtures::writeRecord(m_folder, "2024.01.01-08.00.00", {"Zeta", "", 99.5, 60.0, 380}));
        QVERIFY(RecordFixtures::writeRecord(m_folder, "2024.01.02-10.11.12", {"Mouse 7", "baseline", 120.4, 80.6, 400}));
        QVERIFY(RecordFixtures::writeRecord(m_folder, "2024.01.03-09.00.00", {"Alpha", "after drug", 131.2, 85.9, 410}));
        QVERIFY(RecordFixtures::writeRecord(m_folder, "2024.02.01-08.00.00", {"Alpha", "warm", 120.0, 81.0, 420}));
    }

    // Delivers pending DeferredDelete events, so objects scheduled with deleteLater during a test
    // are destroyed before the next test begins.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void cells()
    {
        RecordLibrary library;
        RecordsTableModel model(&library);
        // The tester checks the model's consistency on each change it signals, and in QtTest mode
        // any violation fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Loading the folder emits a single modelReset rather than one row insertion per record,
        // which the spy below counts.
        library.reload(m_folder);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Pressure"));
        // Before any sort, rows stand in the order init() wrote the records.
        QCOMPARE(column(model, 0), (QStringList{"2024.01.01-08.00.00", "2024.01.02-10.11.12", "2024.01.03-09.00.00",
                                                "2024.02.01-08.00.00"}));
        // Pressures are rounded, not truncated: 99.5/60.0 shows 100/60, 120.4/80.6 shows 120/81
        // and 131.2/85.9 shows 131/86.
        QCOMPARE(column(model, 3), (QStringList{"100/60", "120/81", "131/86", "120/81"}));
        const QString path = m_folder + "2024.01.02-10.11.12.exp";
        for (int c = 0; c < 4; ++c) {
            // Every column of the row answers both roles with the full .exp path, so the file can
            // be found from any cell.
            QCOMPARE(model.index(1, c).data(RecordsTableModel::PathRole).toString(), path);
            QCOMPARE(model.index(1, c).data(Qt::ToolTipRole).toString(), path);
        }
        QCOMPARE(model.pathAt(1), path);
        // PropertyRole names the element an editable column writes; the pressure column answers an
        // invalid QVariant.
        QCOMPARE(model.index(1, 1).data(RecordsTableModel::PropertyRole).toString(), QStringLiteral("Rodent"));
        QCOMPARE(model.index(1, 2).data(RecordsTableModel::PropertyRole).toString(), QStringLiteral("Comment"));
        QVERIFY(!model.index(1, 3).data(RecordsTableModel::PropertyRole).isValid());
        // The title column is read-only, matching the setData refusal checked in
        // editingKeepsTheExp.
        QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
        QCOMPARE(model.index(1, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Looking at the cells makes no record object.
        for (int i = 0; i < library.count(); ++i)
            QVERIFY(!library.hasExperiment(i));
    }

    void editingKeepsTheExp()
    {
        RecordLibrary library;
        RecordsTableModel model(&library);
        library.reload(m_folder);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // setData accepts only the rodent and comment columns; each accepted edit emits one
        // dataChanged and each refused one emits none, hence the count of 2.
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("Rat 12")));
        QVERIFY(model.setData(model.index(1, 2), QStringLiteral("cold")));
        QVERIFY(!model.setData(model.index(1, 0), QStringLiteral("renamed")));
        QVERIFY(!model.setData(model.index(1, 3), QStringLiteral("1/1")));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Rat 12"));
        // The edits are already in the .exp file on disk when setData returns, so reading the file
        // back shows them.
        const QByteArray exp = RecordFixtures::readAll(m_folder + "2024.01.02-10.11.12.exp");
        QVERIFY(exp.contains("<Rodent>Rat 12</Rodent>"));
        QVERIFY(exp.contains("<Comment>cold</Comment>"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("2024.01.02-10.11.12"));
    }

    void sortingIsStableAndKeepsTheSelection()
    {
        RecordLibrary library;
        RecordsTableModel model(&library);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        library.reload(m_folder);
        // Points at Mouse 7's comment cell; the model must move persistent indexes when it sorts,
        // or this index would be left on whichever record takes row 1.
        const QPersistentModelIndex mouse(model.index(1, 2));

        // Ascending by rodent puts Alpha (2024.01.03) and Alpha (2024.02.01) first, then Mouse 7,
        // then Zeta, so Mouse 7 goes from row 1 to row 2.
        model.sort(RecordsTableModel::RodentColumn, Qt::AscendingOrder);
        QCOMPARE(column(model, 1), (QStringList{"Alpha", "Alpha", "Mouse 7", "Zeta"}));
        // Equal rodents keep the order they stood in, either way round.
        QCOMPARE(column(model, 0).mid(0, 2), (QStringList{"2024.01.03-09.00.00", "2024.02.01-08.00.00"}));
        QCOMPARE(mouse.row(), 2);
        QCOMPARE(mouse.column(), 2);
        // recordAt maps a table row to the library's record index, and rowOf maps back: library
        // record 1, Mouse 7, now sits at row 2.
        QCOMPARE(model.recordAt(2), 1);
        QCOMPARE(model.rowOf(1), 2);
        // Descending reverses unequal rodents only; the two Alphas keep 2024.01.03 before
        // 2024.02.01 rather than swapping.
        model.sort(RecordsTableModel::RodentColumn, Qt::DescendingOrder);
        QCOMPARE(column(model, 1), (QStringList{"Zeta", "Mouse 7", "Alpha", "Alpha"}));
        QCOMPARE(column(model, 0).mid(2), (QStringList{"2024.01.03-09.00.00", "2024.02.01-08.00.00"}));
        QCOMPARE(mouse.row(), 1);

        // By the numbers shown: 120.4/80.6 and 120.0/81.0 both read 120/81
        // and keep their order.
        model.sort(RecordsTableModel::PressureColumn, Qt::AscendingOrder);
        QCOMPARE(column(model, 3), (QStringList{"100/60", "120/81", "120/81", "131/86"}));
        model.sort(7, Qt::AscendingOrder); // no such column: nothing changes
        QCOMPARE(column(model, 3), (QStringList{"100/60", "120/81", "120/81", "131/86"}));
    }

    // Pressures sort as numbers, SBP first and then DBP; a value not found
    // goes last in either direction.
    void pressureSortsByNumbers_data()
    {
        // A value of 0 counts as not found and shows as "?".
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // The comparison uses the rounded numbers: 119.6/0 reads 120/? and sorts after 120.2/75,
        // which reads 120/75. A missing DBP goes after the others with the same SBP, and a missing
        // SBP goes after every number.
        QTest::newRow("ascending") << int(Qt::AscendingOrder)
                                   << QStringList{"88/55", "95/62", "101/70", "120/75", "120/80", "120/?", "135/90",
                                                  "?/64", "?"};
        // Descending, 120/? still follows 120/80 and 120/75, and ?/64 and ? stay at the end in the
        // same order as ascending.
        QTest::newRow("descending") << int(Qt::DescendingOrder)
                                    << QStringList{"135/90", "120/80", "120/75", "120/?", "101/70", "95/62", "88/55",
                                                   "?/64", "?"};
    }
    void pressureSortsByNumbers()
    {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        const QString folder = m_dir->filePath(QStringLiteral("Pressures")) + QLatin1Char('/');
        // Record c has nothing found and shows "?". Record f, 95.4/61.7, shows 95/62.
        const QList<RecordFixtures::Values> values{{"a", "", 101, 70, 400}, {"b", "", 120, 80, 400}, {"c", "", 0, 0, 0},
                                                   {"d", "", 135, 90, 400}, {"e", "", 88, 55, 400}, {"f", "", 95.4, 61.7, 400},
                                                   {"g", "", 0, 64, 400}, {"h", "", 119.6, 0, 400}, {"i", "", 120.2, 75, 400}};
        // Nine records give days 1 to 9, so the single digit after "0" keeps the file names in the
        // fixture's format.
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("2024.03.0%1-08.00.00").arg(i + 1), values.at(i)));
        RecordLibrary library;
        RecordsTableModel model(&library);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        library.reload(folder);
        model.sort(RecordsTableModel::PressureColumn, Qt::SortOrder(order));
        QCOMPARE(column(model, 3), expected);

        // A record that gets its result moves to its place among the numbers.
        VasomerExperiment* found = library.findExperiment(folder + "2024.03.03-08.00.00.exp");
        found->setSBPTime(2.0);
        found->setSBP(99.0);
        found->setDBPTime(2.5);
        found->setDBP(66.0);
        QStringList withIt = expected;
        // Only the exact "?" entry, record c, is dropped; "?/64" stays.
        withIt.removeAll(QStringLiteral("?"));
        // Ascending, 99/66 follows 88/55 and 95/62 at index 2. Descending, it follows 135/90,
        // 120/80, 120/75, 120/? and 101/70 at index 5.
        withIt.insert(order == Qt::AscendingOrder ? 2 : 5, QStringLiteral("99/66"));
        QCOMPARE(column(model, 3), withIt);
    }

    // A sorted table stays sorted when a record's values change.
    void changedRecordMoves()
    {
        RecordLibrary library;
        RecordsTableModel model(&library);
        library.reload(m_folder);
        // Descending, 131/86 comes first.
        model.sort(RecordsTableModel::PressureColumn, Qt::DescendingOrder);
        QCOMPARE(column(model, 0).first(), QStringLiteral("2024.01.03-09.00.00"));
        VasomerExperiment* zeta = library.findExperiment(m_folder + "2024.01.01-08.00.00.exp");
        QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // 150.6 rounds to 151, which puts Zeta above 131/86: the move emits one layoutChanged and
        // the new value one dataChanged.
        zeta->setSBP(150.6);
        QCOMPARE(column(model, 0).first(), QStringLiteral("2024.01.01-08.00.00"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("151/60"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(changed.size(), 1);
        // A change that keeps the record in its place moves nothing.
        zeta->setComment(QStringLiteral("noted"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("noted"));
    }
};

// Builds the test runner for TestRecordsTableModel without a GUI application.
VASOMER_TEST_GUILESS_MAIN(TestRecordsTableModel)
#include "tst_recordstablemodel.moc"
