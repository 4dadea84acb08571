// Where the labels of a plot's vertical markers go: beside their own lines,
// nearer to them than to any other marker's line, inside the plot and clear
// of lines, legends, level labels and each other.

#include "app/viewer/markerlabellayout.h"
#include "testsupport.h"

#include <QtTest>

using MarkerLabelLayout::Giving;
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

// A plot's texts as the plot measures them at each step of giving way: the
// markers' labels as given (wrapped where wider than the plot), on one line
// (without the unit where they would wrap) and without units; a level's
// label with and without its unit, in its four places.
struct Scene
{
    QSize plot;
    QList<QRect> legends;
    int levelRow = -1; // no level
    QSize levelFull;
    QSize levelShort;
    QList<int> columns;
    QList<QSize> wrapped;
    QList<QSize> oneLine;
    QList<QSize> shortForms;

    MarkerLabelLayout::PlotTexts at(Giving giving) const
    {
        MarkerLabelLayout::PlotTexts texts;
        if (giving < Giving::Legends)
            texts.legends = legends;
        if (levelRow >= 0) {
            MarkerLabelLayout::LevelLabel level{levelRow, {}};
            if (giving < Giving::LevelLabels) {
                int legendLeft = plot.width();
                for (const QRect& rect : texts.legends)
                    legendLeft = std::min(legendLeft, rect.left());
                const QSize size = giving >= Giving::Units ? levelShort : levelFull;
                // Right-aligned in a band 24 high, 2 above or below the line.
                for (int right : {plot.width() - 3, plot.width() - 3, legendLeft - 6, legendLeft - 6}) {
                    const int top = level.places.size() % 2 == 0 ? levelRow - 26 : levelRow + 2;
                    level.places << QRect(QPoint(right - size.width(), top), size);
                }
            }
            texts.levels << level;
        }
        for (int i = 0; i < columns.size(); ++i) {
            const QList<QSize>& sizes = giving == Giving::Nothing ? wrapped
                : giving == Giving::Wrapping                      ? oneLine
                                                                  : shortForms;
            texts.verticals << VerticalMarker{columns.at(i), sizes.at(i)};
        }
        return texts;
    }
};

} // namespace

Q_DECLARE_METATYPE(Scene)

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

    // A plot too small for all its texts gives way step by step until every
    // label is readable: labels on one line, then without units, then no
    // legends, then no level labels; a plot large enough gives nothing up.
    void givingWay_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<int>("giving");
        QTest::addColumn<bool>("readable");
        const QSize heartRate(57, 17); // "300 bpm"
        const QSize heartRateShort(21, 17); // "300"

        Scene large{Plot, {Legends}, 150, heartRate, heartRateShort, {220, 245}, {Sbp, Dbp}, {Sbp, Dbp},
                    {QSize(52, 21), QSize(50, 21)}};
        QTest::newRow("room for all") << large << int(Giving::Nothing) << true;
        // "SBP 137 mmHg" wraps to two lines in a plot 80 wide; one line of
        // "SBP 137" fits its height.
        Scene low{QSize(80, 30), {}, -1, {}, {}, {10}, {QSize(57, 34)}, {QSize(52, 17)}, {QSize(52, 17)}};
        QTest::newRow("two lines too tall") << low << int(Giving::Wrapping) << true;
        // Room for one row: whole labels side by side run into each other.
        Scene oneRow{QSize(200, 20), {}, -1, {}, {}, {20, 120}, {QSize(110, 17), QSize(110, 17)},
                     {QSize(110, 17), QSize(110, 17)}, {QSize(60, 17), QSize(60, 17)}};
        QTest::newRow("one row") << oneRow << int(Giving::Units) << true;
        Scene underLegend = oneRow;
        underLegend.legends = {QRect(100, 2, 100, 16)};
        QTest::newRow("one row under a legend") << underLegend << int(Giving::Legends) << true;
        // The PPG plot of one of four panels at 800x600: two legends, the
        // heart rate's line a third up, SBP and DBP 4 px apart at the left.
        Scene panel{QSize(70, 53), {QRect(20, 12, 50, 16), QRect(13, 32, 57, 16)}, 37, heartRate, heartRateShort,
                    {4, 8}, {QSize(57, 34), QSize(57, 34)}, {QSize(52, 17), QSize(52, 17)},
                    {QSize(52, 17), QSize(52, 17)}};
        QTest::newRow("four panels at 800x600") << panel << int(Giving::LevelLabels) << true;
        Scene tiny{QSize(40, 10), {}, -1, {}, {}, {5}, {QSize(57, 34)}, {QSize(38, 17)}, {QSize(38, 17)}};
        QTest::newRow("no room at all") << tiny << int(Giving::LevelLabels) << false;
    }

    void givingWay()
    {
        QFETCH(Scene, scene);
        QFETCH(int, giving);
        QFETCH(bool, readable);
        QList<Giving> asked;
        const MarkerLabelLayout::Arrangement arrangement = MarkerLabelLayout::fit(scene.plot, [&](Giving step) {
            asked << step;
            return scene.at(step);
        });
        QCOMPARE(int(arrangement.giving), giving);
        QCOMPARE(arrangement.readable, readable);
        QCOMPARE(arrangement.showsLegends(), arrangement.giving < Giving::Legends);
        // Each step in turn, none after the one taken.
        QCOMPARE(asked.size(), giving + 1);
        for (int i = 0; i < asked.size(); ++i)
            QCOMPARE(int(asked.at(i)), i);
        if (!readable)
            return;
        const MarkerLabelLayout::PlotTexts texts = scene.at(arrangement.giving);
        QList<QRect> taken = texts.legends;
        const QRect inner(QPoint(1, 1), QPoint(scene.plot.width() - 1, scene.plot.height() - 1));
        for (const QRect& box : arrangement.levelBoxes + arrangement.verticalBoxes) {
            if (box.isNull())
                continue;
            const QString where = QStringLiteral("label at %1,%2 %3x%4")
                                      .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
            QVERIFY2(inner.contains(box), qPrintable(where + ": outside the plot"));
            for (const QRect& other : std::as_const(taken))
                QVERIFY2(!other.intersects(box), qPrintable(where + ": on another text"));
            taken << box;
        }
        // Every marker still has its label, beside its own line.
        QCOMPARE(arrangement.verticalBoxes.size(), scene.columns.size());
        for (int i = 0; i < scene.columns.size(); ++i) {
            const QRect label = arrangement.verticalBoxes.at(i);
            QVERIFY(!label.isNull());
            QVERIFY2(distance(label, scene.columns.at(i)) <= 4,
                     qPrintable(QStringLiteral("label %1 at %2..%3, its line at %4")
                                    .arg(i).arg(label.left()).arg(label.right()).arg(scene.columns.at(i))));
        }
        QCOMPARE(arrangement.levelBoxes.size(), scene.levelRow >= 0 ? 1 : 0);
        if (scene.levelRow >= 0)
            QCOMPARE(arrangement.levelBoxes.first().isNull(), arrangement.giving == Giving::LevelLabels);
    }

    // Where no row of the label grid has room, the labels stand one under
    // the other at whatever rows are free.
    void rowsOfAShortPlot()
    {
        const QSize plot(70, 53);
        const QSize label(52, 17);
        const QList<QRect> labels = MarkerLabelLayout::place(plot, {VerticalMarker{4, label}, VerticalMarker{8, label}},
                                                             {{37}, {}});
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0).top(), MarkerLabelLayout::FirstRow);
        // Below the first, above the heart rate's line.
        QVERIFY2(labels.at(1).top() > labels.at(0).bottom(), qPrintable(QString::number(labels.at(1).top())));
        QVERIFY(!MarkerLabelLayout::crossedByRow(labels.at(1), 37));
        QCOMPARE(labels.at(1).left(), 8 + MarkerLabelLayout::RightGap);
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
