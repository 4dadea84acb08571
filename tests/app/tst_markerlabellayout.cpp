// Where the labels of a plot's vertical markers go: beside their own lines,
// nearer to them than to any other marker's line, inside the plot and clear
// of lines, legends, level labels and each other.

#include "app/viewer/markerlabellayout.h"
#include "testsupport.h"

#include <QtTest>

using MarkerLabelLayout::VerticalMarker;

namespace {

// The plot of one panel of a four-panel grid, and the program's label sizes
// of "SBP 115 mmHg" and "DBP 70 mmHg".
const QSize Plot(660, 229);
const QSize Sbp(93, 21);
const QSize Dbp(88, 21);
// The legends' corner of that plot.
const QRect Legends(587, 12, 73, 36);
// Where labels may lie: inside the plot's frame.
const QRect Inner(QPoint(1, 1), QPoint(Plot.width() - 1, Plot.height() - 1));

// 0 when a line at the column runs through the label or along its edge.
int distance(const QRect& label, int column)
{
    if (MarkerLabelLayout::crossedByColumn(label, column))
        return 0;
    return column < label.left() ? label.left() - column : column - label.right();
}

bool inside(int column)
{
    return column >= 0 && column < Plot.width();
}

} // namespace

class TestMarkerLabelLayout : public QObject
{
    Q_OBJECT

private slots:
    // Columns and label sizes of the markers in marker order; what the labels
    // must keep clear of; each label's expected side of its line ("left",
    // "right", "-" for none) and top row.
    void placement_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QList<QRect>>("keepClear");
        QTest::addColumn<QList<int>>("levelRows");
        QTest::addColumn<QStringList>("sides");
        QTest::addColumn<QList<int>>("rows");
        const QList<QSize> pair{Sbp, Dbp};
        const QList<QRect> legends{Legends};
        const QStringList outward{QStringLiteral("left"), QStringLiteral("right")};
        const QStringList bothRight{QStringLiteral("right"), QStringLiteral("right")};
        const QList<int> ownRows{2, 22};

        QTest::newRow("close") << QList<int>{220, 245} << pair << legends << QList<int>() << outward << ownRows;
        QTest::newRow("far") << QList<int>{150, 400} << pair << legends << QList<int>() << bothRight << ownRows;
        // Right of SBP fits, with room to spare before DBP's line.
        QTest::newRow("just far enough") << QList<int>{150, 260} << pair << legends << QList<int>() << bothRight
                                         << ownRows;
        // Right of SBP would end 8 px before DBP's line: it reads as
        // standing between the two.
        QTest::newRow("almost touching the next line")
            << QList<int>{150, 253} << pair << legends << QList<int>() << outward << ownRows;
        QTest::newRow("near the left edge, far apart")
            << QList<int>{20, 300} << pair << legends << QList<int>() << bothRight << ownRows;
        QTest::newRow("close, near the left edge")
            << QList<int>{100, 125} << pair << legends << QList<int>() << outward << ownRows;
        QTest::newRow("near the right edge, far apart")
            << QList<int>{300, 640} << pair << QList<QRect>() << QList<int>()
            << QStringList{QStringLiteral("right"), QStringLiteral("left")} << ownRows;
        QTest::newRow("close, near the right edge")
            << QList<int>{460, 485} << pair << QList<QRect>() << QList<int>() << outward << ownRows;
        // Right of DBP's line the first three rows run into the legends; the
        // first free one is the fourth.
        QTest::newRow("legends in the way") << QList<int>{475, 500} << pair << legends << QList<int>() << outward
                                            << QList<int>{2, 62};
        // The heart-rate level's label over SBP's own row and DBP's first
        // choices, its line through DBP's own row: both go to the third row.
        QTest::newRow("level label in the way")
            << QList<int>{220, 245} << pair << QList<QRect>{QRect(150, 0, 120, 20)} << QList<int>{30}
            << outward << QList<int>{42, 42};
        QTest::newRow("DBP before SBP") << QList<int>{245, 220} << pair << legends << QList<int>()
                                        << QStringList{QStringLiteral("right"), QStringLiteral("left")} << ownRows;
        QTest::newRow("DBP before SBP, far") << QList<int>{400, 150} << pair << legends << QList<int>() << bothRight
                                             << ownRows;
        // Lines 3 px apart: both labels face away from the other line.
        QTest::newRow("labels far wider than the gap")
            << QList<int>{300, 303} << pair << legends << QList<int>() << outward << ownRows;
        QTest::newRow("wide labels") << QList<int>{300, 340} << QList<QSize>{QSize(200, 21), QSize(180, 21)}
                                     << legends << QList<int>() << outward << ownRows;
        QTest::newRow("one marker") << QList<int>{300} << QList<QSize>{Sbp} << legends << QList<int>()
                                    << QStringList{QStringLiteral("right")} << QList<int>{2};
        QTest::newRow("one marker at the right edge")
            << QList<int>{650} << QList<QSize>{Dbp} << QList<QRect>() << QList<int>()
            << QStringList{QStringLiteral("left")} << QList<int>{2};
        QTest::newRow("one marker at the left edge")
            << QList<int>{0} << QList<QSize>{Sbp} << legends << QList<int>() << QStringList{QStringLiteral("right")}
            << QList<int>{2};
        // Markers outside the window have no line and take no row.
        QTest::newRow("markers outside the window")
            << QList<int>{-30, 240, 660, 262} << QList<QSize>{Sbp, Sbp, Dbp, Dbp} << legends << QList<int>()
            << QStringList{QStringLiteral("-"), QStringLiteral("left"), QStringLiteral("-"), QStringLiteral("right")}
            << QList<int>{-1, 2, -1, 22};
        QTest::newRow("a marker without a label")
            << QList<int>{220, 245} << QList<QSize>{Sbp, QSize()} << legends << QList<int>()
            << QStringList{QStringLiteral("left"), QStringLiteral("-")} << QList<int>{2, -1};
        QTest::newRow("three markers") << QList<int>{200, 225, 400} << QList<QSize>{Sbp, Dbp, Dbp} << legends
                                       << QList<int>() << QStringList{"left", "right", "right"}
                                       << QList<int>{2, 22, 42};
    }

    void placement()
    {
        QFETCH(QList<int>, columns);
        QFETCH(QList<QSize>, sizes);
        QFETCH(QList<QRect>, keepClear);
        QFETCH(QList<int>, levelRows);
        QFETCH(QStringList, sides);
        QFETCH(QList<int>, rows);
        QList<VerticalMarker> markers;
        for (int i = 0; i < columns.size(); ++i)
            markers << VerticalMarker{columns.at(i), sizes.at(i)};
        const QList<QRect> labels = MarkerLabelLayout::place(Plot, markers, {levelRows, keepClear});
        QCOMPARE(labels.size(), markers.size());

        for (int i = 0; i < labels.size(); ++i) {
            const QRect label = labels.at(i);
            const int own = columns.at(i);
            const QString where = QStringLiteral("label %1 at %2..%3 row %4, its line at %5")
                                      .arg(i).arg(label.left()).arg(label.right()).arg(label.top()).arg(own);
            if (sides.at(i) == QLatin1String("-")) {
                QVERIFY2(label.isNull(), qPrintable(where));
                continue;
            }
            QCOMPARE(label.size(), sizes.at(i));
            QVERIFY2(Inner.contains(label), qPrintable(where + ": outside the plot"));
            // Beside its own line, on the expected side.
            QVERIFY2(distance(label, own) >= 1 && distance(label, own) <= 4, qPrintable(where + ": not beside it"));
            QCOMPARE(label.left() > own ? QStringLiteral("right") : QStringLiteral("left"), sides.at(i));
            QCOMPARE(label.top(), rows.at(i));
            // Nearer to its own line than to any other, and crossed by none.
            for (int j = 0; j < columns.size(); ++j) {
                if (j == i || !inside(columns.at(j)))
                    continue;
                QVERIFY2(distance(label, columns.at(j)) > distance(label, own),
                         qPrintable(where + QStringLiteral(": line %1 at %2 as near or crossing").arg(j)
                                        .arg(columns.at(j))));
            }
            for (int row : levelRows)
                QVERIFY2(!MarkerLabelLayout::crossedByRow(label, row), qPrintable(where + ": crossed by a level"));
            for (const QRect& rect : keepClear)
                QVERIFY2(!rect.intersects(label), qPrintable(where + ": over a legend or level label"));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!labels.at(j).intersects(label), qPrintable(where + ": over another label"));
        }
    }

    // Where the plot's edge and the other line leave a label no room beside
    // its own line, it slides back into the plot over its own line, clear of
    // the other one; with no room for that either, it still starts beside its
    // own line and the other line runs under it, never past that line.
    void crowded_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("crowded");
        QTest::addColumn<bool>("overItsLine");
        // The simulated device's SBP and DBP 2.25 s apart, 8.25 s into the
        // window of a four-panel grid.
        QTest::newRow("near the left edge") << QList<int>{90, 115} << 0 << true;
        QTest::newRow("near the right edge") << QList<int>{560, 600} << 1 << true;
        QTest::newRow("DBP before SBP, near the left edge") << QList<int>{115, 90} << 1 << false;
        QTest::newRow("no room at all") << QList<int>{40, 70} << 0 << false;
    }

    void crowded()
    {
        QFETCH(QList<int>, columns);
        QFETCH(int, crowded);
        QFETCH(bool, overItsLine);
        const QList<QRect> labels = MarkerLabelLayout::place(
            Plot, {VerticalMarker{columns.at(0), Sbp}, VerticalMarker{columns.at(1), Dbp}}, {});
        const QRect label = labels.at(crowded);
        const int own = columns.at(crowded);
        const int other = columns.at(1 - crowded);
        const QString where = QStringLiteral("label at %1..%2, its line at %3, the other at %4")
                                  .arg(label.left()).arg(label.right()).arg(own).arg(other);
        QVERIFY2(Inner.contains(label), qPrintable(where));
        if (overItsLine) {
            QVERIFY2(distance(label, own) == 0, qPrintable(where));
            QVERIFY2(distance(label, other) > 0, qPrintable(where));
        } else if (distance(label, other) > 0) {
            // Beside its line after all: a few pixels nearer the plot's edge.
            QVERIFY2(distance(label, own) >= 1 && distance(label, own) < distance(label, other), qPrintable(where));
        } else {
            QCOMPARE(label.left(), own + MarkerLabelLayout::RightGap);
        }
        // The neighbour keeps its own side.
        const QRect neighbour = labels.at(1 - crowded);
        QVERIFY(distance(neighbour, other) >= 1 && distance(neighbour, other) < distance(neighbour, own));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestMarkerLabelLayout)
#include "tst_markerlabellayout.moc"
