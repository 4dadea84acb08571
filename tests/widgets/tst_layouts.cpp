// FixedGridLayout, UniformGridLayout, SquareLayout and AspectRatioWidget:
// item bookkeeping and geometry from setGeometry.

#include "testsupport.h"

#include "widgets/controls/ratiowidget.h"
#include "widgets/layouts/gridlayouts.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

namespace {

// A shown host whose children the layout places; hidden widgets are skipped
// by layouts, so the host must be visible.
struct Host
{
    // Parent of every child that fill creates, so the children are deleted with the Host; the list
    // only keeps raw pointers, in the same order as the layout's items.
    QWidget widget;
    QList<QWidget*> children;

    // Margins and spacing are zeroed so the expected rectangles depend only on the layout's own
    // cell arithmetic; a test that wants spacing sets it after this call. The 10 x 10 size does
    // not matter, since each test calls setGeometry with its own area.
    void fill(QLayout* layout, int n)
    {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < n; ++i) {
            auto* child = new QWidget(&widget);
            children.append(child);
            layout->addWidget(child);
        }
        widget.resize(10, 10);
        widget.show();
    }
};

using RectList = QList<QRect>;

} // namespace

class TestLayouts : public QObject
{
    Q_OBJECT

private slots:
    // In a 300 x 300 area, 7 items at 3 per line make 3 lines, so each cell is 100 x 100. Vertical
    // fills a row before the next, so item 4 is row 1, column 1, and item 6 opens row 2.
    // Horizontal fills a column first, so item 3 opens column 1 and item 4 sits below it.
    void fixedGrid_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("expected");

        const QRect area(0, 0, 300, 300);
        QTest::newRow("vertical item 4") << int(Qt::Vertical) << 3 << 7 << 0 << area << 4 << QRect(100, 100, 100, 100);
        QTest::newRow("vertical item 6 starts row 2") << int(Qt::Vertical) << 3 << 7 << 0 << area << 6 << QRect(0, 200, 100, 100);
        QTest::newRow("horizontal item 4") << int(Qt::Horizontal) << 3 << 7 << 0 << area << 4 << QRect(100, 100, 100, 100);
        QTest::newRow("horizontal item 3") << int(Qt::Horizontal) << 3 << 7 << 0 << area << 3 << QRect(100, 0, 100, 100);
        // Spacing 5 insets the rectangle by 5 on each side of its 100 x 100 cell: origin 100 + 5 =
        // 105, size 100 - 2 * 5 = 90.
        QTest::newRow("spacing shrinks cells") << int(Qt::Vertical) << 3 << 7 << 5 << area << 4 << QRect(105, 105, 90, 90);
        // In a 200 x 100 area, 4 items at 2 per line make 2 rows, so cells are 100 x 50; item 3 is
        // row 1, column 1, at (10 + 100, 20 + 50).
        QTest::newRow("offset area") << int(Qt::Vertical) << 2 << 4 << 0 << QRect(10, 20, 200, 100) << 3 << QRect(110, 70, 100, 50);
        // Too small an area: cells stay at the item size plus twice the spacing.
        QTest::newRow("too small overflows") << int(Qt::Vertical) << 3 << 7 << 2 << QRect(0, 0, 60, 60) << 4 << QRect(46, 46, 40, 40);
    }

    void fixedGrid()
    {
        QFETCH(int, orientation);
        QFETCH(int, perLine);
        QFETCH(int, items);
        QFETCH(int, spacing);
        QFETCH(QRect, area);
        QFETCH(int, index);
        QFETCH(QRect, expected);

        Host host;
        // The host widget is passed as parent, so the layout is installed on it and deleted with
        // it; QSize(40, 40) is the item size.
        auto* layout = new FixedGridLayout(Qt::Orientation(orientation), perLine, QSize(40, 40), &host.widget);
        host.fill(layout, items);
        // Set after fill, which zeroes the spacing.
        layout->setSpacing(spacing);
        layout->setGeometry(area);
        QCOMPARE(host.children.at(index)->geometry(), expected);
        // Adding a widget raises its minimum size to the layout's item size.
        QCOMPARE(host.children.at(index)->minimumSize(), QSize(40, 40));
    }

    // With 0 cells per line, setGeometry must leave items where they are; the second child is
    // compared with its geometry from before the call.
    void fixedGridPlacesNothingWithoutCellsPerLine()
    {
        Host host;
        auto* layout = new FixedGridLayout(Qt::Vertical, 0, QSize(40, 40), &host.widget);
        host.fill(layout, 2);
        const QRect before = host.children.at(1)->geometry();
        layout->setGeometry(QRect(0, 0, 300, 300));
        QCOMPARE(host.children.at(1)->geometry(), before);
    }

    // The layout chooses the column count whose cells, kept at the item's ratio, come out largest.
    // For 4 square items, a 400 x 100 area gives 4 columns of 100 x 100, and a 100 x 400 area
    // gives 1 column.
    void uniformGrid_data()
    {
        QTest::addColumn<QSize>("itemSize");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("items");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<RectList>("expected");

        const int keep = int(Qt::KeepAspectRatio);
        QTest::newRow("wide area, 4 columns") << QSize(10, 10) << keep << 4 << QRect(0, 0, 400, 100)
            << RectList{ { 0, 0, 100, 100 }, { 100, 0, 100, 100 }, { 200, 0, 100, 100 }, { 300, 0, 100, 100 } };
        QTest::newRow("tall area, 1 column") << QSize(10, 10) << keep << 4 << QRect(0, 0, 100, 400)
            << RectList{ { 0, 0, 100, 100 }, { 0, 100, 100, 100 }, { 0, 200, 100, 100 }, { 0, 300, 100, 100 } };
        // 200 x 300: one column gives 60 x 60 cells (5 rows), two give
        // 100 x 100 (3 rows), three give 66 x 66 (2 rows).
        QTest::newRow("5 items, 2 columns, 3 rows") << QSize(10, 10) << keep << 5 << QRect(0, 0, 200, 300)
            << RectList{ { 0, 0, 100, 100 }, { 100, 0, 100, 100 }, { 0, 100, 100, 100 }, { 100, 100, 100, 100 }, { 0, 200, 100, 100 } };
        // With 2:1 items in 200 x 200, one column gives 200 x 100 cells, whose 2 rows fill the
        // height; two columns would give only 100 x 50.
        QTest::newRow("2:1 items") << QSize(20, 10) << keep << 2 << QRect(0, 0, 200, 200)
            << RectList{ { 0, 0, 200, 100 }, { 0, 100, 200, 100 } };
        // IgnoreAspectRatio stretches each cell to the full 120 height, while the 4 columns split
        // the 400 width.
        QTest::newRow("ignore ratio fills area") << QSize(10, 10) << int(Qt::IgnoreAspectRatio) << 4 << QRect(0, 0, 400, 120)
            << RectList{ { 0, 0, 100, 120 }, { 100, 0, 100, 120 }, { 200, 0, 100, 120 }, { 300, 0, 100, 120 } };
    }

    void uniformGrid()
    {
        QFETCH(QSize, itemSize);
        QFETCH(int, mode);
        QFETCH(int, items);
        QFETCH(QRect, area);
        QFETCH(RectList, expected);

        Host host;
        auto* layout = new UniformGridLayout(itemSize, Qt::AspectRatioMode(mode), &host.widget);
        host.fill(layout, items);
        layout->setGeometry(area);
        // Every item is checked, so a wrong order or a skipped item fails as well.
        for (int i = 0; i < items; ++i)
            QCOMPARE(host.children.at(i)->geometry(), expected.at(i));
    }

    // Cells are square and the grid is centred. In 310 x 200 with 3 x 2, 310 / 3 = 103 and 200 / 2
    // = 100 give a side of 100, and the 300-wide grid starts at (310 - 300) / 2 = 5. In 100 x 300
    // with 2 x 2, the side is 50, and the 100-high grid starts at (300 - 100) / 2 = 100.
    void squareLayout_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<RectList>("expected");

        QTest::newRow("3x2 in 310x200") << 3 << 2 << QRect(0, 0, 310, 200)
            << RectList{ { 5, 0, 100, 100 }, { 105, 0, 100, 100 }, { 205, 0, 100, 100 },
                         { 5, 100, 100, 100 }, { 105, 100, 100, 100 }, { 205, 100, 100, 100 } };
        QTest::newRow("2x2 in 100x300") << 2 << 2 << QRect(0, 0, 100, 300)
            << RectList{ { 0, 100, 50, 50 }, { 50, 100, 50, 50 }, { 0, 150, 50, 50 }, { 50, 150, 50, 50 } };
    }

    void squareLayout()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QRect, area);
        QFETCH(RectList, expected);

        Host host;
        auto* layout = new SquareLayout(columns, rows, &host.widget);
        // One child more than the grid holds, to check that the extra one is not moved.
        host.fill(layout, int(expected.size()) + 1);
        QWidget* extra = host.children.last();
        const QRect extraBefore = extra->geometry();
        layout->setGeometry(area);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(host.children.at(i)->geometry(), expected.at(i));
        // Beyond columns x rows an item gets no place.
        QCOMPARE(extra->geometry(), extraBefore);
        // The layout asks only for horizontal room and offers no height-for-width.
        QCOMPARE(layout->expandingDirections(), Qt::Orientations(Qt::Horizontal));
        QVERIFY(!layout->hasHeightForWidth());
    }

    // Builds the layout by hand, without Host, to see the empty state and the size rules.
    void itemsAndMinimumSize()
    {
        QWidget host;
        auto* layout = new FixedGridLayout(Qt::Vertical, 2, QSize(30, 20), &host);
        layout->setContentsMargins(0, 0, 0, 0);
        // An empty layout reports (-1, -1), and itemAt and takeAt return null when out of range.
        QCOMPARE(layout->minimumSize(), QSize(-1, -1));
        QVERIFY(!layout->itemAt(0));
        QVERIFY(!layout->takeAt(-1));

        auto* a = new QWidget(&host);
        auto* b = new QWidget(&host);
        b->setMinimumSize(50, 10);
        layout->addWidget(a);
        layout->addWidget(b);
        QCOMPARE(layout->count(), 2);
        // addWidget replaced b's earlier 50 x 10 minimum with the 30 x 20 item size.
        QCOMPARE(b->minimumSize(), QSize(30, 20));
        b->setMinimumSize(50, 10);
        // Minimum size takes the largest width and the largest height over all items: a is 30 x 20
        // and b is now 50 x 10, giving 50 x 20. With margins 1, 2, 3, 4 this becomes 50 + 1 + 3 =
        // 54 by 20 + 2 + 4 = 26.
        QCOMPARE(layout->minimumSize(), QSize(50, 20));
        layout->setContentsMargins(1, 2, 3, 4);
        QCOMPARE(layout->minimumSize(), QSize(54, 26));
        QCOMPARE(layout->sizeHint(), layout->minimumSize());

        // takeAt hands the item to the caller, who deletes it; the widget itself stays with its
        // parent.
        QLayoutItem* taken = layout->takeAt(0);
        QCOMPARE(taken->widget(), a);
        delete taken;
        QCOMPARE(layout->count(), 1);
        // With one item left, index 1 is past the end and gives null.
        QVERIFY(!layout->takeAt(1));

        // Deleting the layout deletes its items, not the widgets.
        QPointer<QWidget> guard(b);
        delete layout;
        QVERIFY(guard);
    }

    // Ratio 2.0 is width over height. 300 x 100 is limited by its height: 100 * 2 = 200 wide. 300
    // x 200 is limited by its width: 300 / 2 = 150 high. 301 x 400 gives 301 / 2 = 150.5, which is
    // cut to 150.
    void aspectRatioFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("wide") << QSize(300, 100) << QSize(200, 100);
        QTest::newRow("tall") << QSize(300, 200) << QSize(300, 150);
        QTest::newRow("exact") << QSize(200, 100) << QSize(200, 100);
        QTest::newRow("truncates") << QSize(301, 400) << QSize(301, 150);
    }

    void aspectRatioFit()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, fitted);

        AspectRatioWidget widget(2.0, nullptr);
        QSignalSpy resized(&widget, &AspectRatioWidget::resized);
        widget.resize(size);
        widget.show();
        auto* inner = new QWidget;
        // The inner widget has no parent of its own and ends up inside a container whose size is
        // checked below along with its own.
        widget.setInnerWidget(inner);
        // QTRY because the fit is applied only once the event loop has processed the show and the
        // layout.
        QTRY_COMPARE(inner->size(), fitted);
        QCOMPARE(inner->parentWidget()->size(), fitted);
        QVERIFY(!resized.isEmpty());
        // resized carries the fitted width and height as its two arguments.
        QCOMPARE(resized.last().at(0).toInt(), fitted.width());
        QCOMPARE(resized.last().at(1).toInt(), fitted.height());
    }

    // A default-constructed widget has ratio 0.0. A zero width or height passed to setAspectRatio
    // is ignored, and no signal is emitted.
    void aspectRatioScaleAndSignals()
    {
        AspectRatioWidget widget;
        QSignalSpy ratio(&widget, &AspectRatioWidget::changedAspectRatio);
        QSignalSpy original(&widget, &AspectRatioWidget::changedOriginalSize);
        QSignalSpy scale(&widget, &AspectRatioWidget::changedScale);
        QSignalSpy resized(&widget, &AspectRatioWidget::resized);

        widget.setAspectRatio(0, 5);
        widget.setAspectRatio(5, 0);
        QCOMPARE(ratio.count() + original.count() + scale.count() + resized.count(), 0);
        QCOMPARE(widget.getAspectRatio(), 0.0);

        // The widget is resized first, so setAspectRatio can compute the scale at once and emit
        // it: 960 / 1920 = 540 / 1080 = 0.5.
        widget.resize(960, 540);
        widget.setAspectRatio(1920, 1080);
        QCOMPARE(original.count(), 1);
        QCOMPARE(ratio.count(), 1);
        QCOMPARE(widget.getOriginalSize(), QSize(1920, 1080));
        QCOMPARE(scale.count(), 1);
        QCOMPARE(scale.last().at(0).toDouble(), 0.5);
        QCOMPARE(widget.getCurrentScale(), 0.5);
        // Showing the widget at the same size does not emit the scale again.
        widget.show();
        QTRY_VERIFY(widget.isVisible());
        QCOMPARE(scale.count(), 1);

        // Same ratio, new original size: reported, but no refit until the
        // next resize.
        const int resizedBefore = int(resized.count());
        // 3840 x 2160 has the same 16:9 ratio, so only changedOriginalSize fires, and the scale
        // stays 0.5 until the next resize.
        widget.setAspectRatio(QSize(3840, 2160));
        QCOMPARE(original.count(), 2);
        QCOMPARE(ratio.count(), 1);
        QCOMPARE(resized.count(), resizedBefore);
        QCOMPARE(widget.getCurrentScale(), 0.5);
        // 960 x 600 fits as 960 x 540, and 960 / 3840 gives 0.25.
        widget.resize(960, 600);
        QTRY_COMPARE(scale.count(), 2);
        QCOMPARE(widget.getCurrentScale(), 0.25);

        // A double equal to the current ratio emits nothing.
        widget.setAspectRatio(16.0 / 9.0);
        QCOMPARE(ratio.count(), 1);
    }

    // Setting a second inner widget disposes of the first, which QTRY lets happen through the
    // event loop. The second widget is fitted at ratio 1 into 200 x 100 as 100 x 100.
    void aspectRatioReplacesInnerWidget()
    {
        AspectRatioWidget widget(1.0, nullptr);
        widget.resize(200, 100);
        QPointer<QWidget> first(new QWidget);
        widget.setInnerWidget(first);
        auto* second = new QWidget;
        widget.setInnerWidget(second);
        QTRY_VERIFY(!first);
        widget.show();
        QTRY_COMPARE(second->size(), QSize(100, 100));
    }

    // Passing the current inner widget again must keep it. Deferred deletes are flushed, so a
    // scheduled deleteLater would show up as a null guard. The widget must also stay in the tree,
    // stay visible and be refitted: 300 x 120 gives 120 x 120.
    void aspectRatioKeepsInnerWidgetGivenAgain()
    {
        AspectRatioWidget widget(1.0, nullptr);
        widget.resize(200, 100);
        widget.show();
        QPointer<QWidget> inner(new QWidget);
        widget.setInnerWidget(inner);
        QTRY_COMPARE(inner->size(), QSize(100, 100));
        widget.setInnerWidget(inner);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(inner);
        QVERIFY(widget.isAncestorOf(inner));
        QTRY_VERIFY(inner->isVisible());
        widget.resize(300, 120);
        QTRY_COMPARE(inner->size(), QSize(120, 120));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestLayouts)
#include "tst_layouts.moc"
