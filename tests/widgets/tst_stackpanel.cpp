// ZStackPanel and ZScrollViewer: item bookkeeping, layout, placeholder,
// margins, scrolling and background.

#include "testsupport.h"

#include "widgets/controls/zscrollviewer.h"
#include "widgets/controls/zstackpanel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Makes a label of fixed height, 20 by default, so item positions in the layout checks are
// predictable; whoever receives the label takes ownership.
QLabel* item(const QString& text, int height = 20)
{
    auto* label = new QLabel(text);
    label->setFixedHeight(height);
    return label;
}

} // namespace

class TestStackPanel : public QObject
{
    Q_OBJECT

private slots:
    void panelItems();
    void panelInsertAtEnds();
    void panelClearDeletesLater();
    void panelRemoveHandsBack();
    void panelForgetsDeletedItem();
    void panelLayoutAndOrientation();
    void panelPadding();

    void placeholder_data();
    void placeholder();
    void placeholderReplacement();
    void viewerForwarding();
    void viewerMarginsAndScrolling();
    void viewerBackground_data();
    void viewerBackground();
};

void TestStackPanel::panelItems()
{
    // Items added to the panel are reparented to it, so this stack panel deletes them when the
    // test ends.
    ZStackPanel panel(Qt::Vertical);
    QCOMPARE(panel.count(), 0);
    // A null widget is ignored, through add as well as through the stream operator below.
    panel.add(nullptr);
    QCOMPARE(panel.count(), 0);
    QLabel* a = item(QStringLiteral("a"));
    QLabel* b = item(QStringLiteral("b"));
    // operator<< chains like add, and the trailing nullptr is skipped the same way.
    panel << a << b << nullptr;
    QCOMPARE(panel.count(), 2);
    QCOMPARE(panel.at(0), a);
    QCOMPARE(panel.at(1), b);
    // Indices out of range on either side return null.
    QCOMPARE(panel.at(-1), nullptr);
    QCOMPARE(panel.at(2), nullptr);
    QCOMPARE(a->parentWidget(), &panel);
    // Adding a listed widget again moves it; it is never listed twice.
    panel.add(a);
    QCOMPARE(panel.count(), 2);
    QCOMPARE(panel.at(0), b);
    QCOMPARE(panel.at(1), a);
}

void TestStackPanel::panelInsertAtEnds()
{
    ZStackPanel panel(Qt::Vertical);
    panel.resize(100, 200);
    QLabel* middle = item(QStringLiteral("middle"));
    QLabel* first = item(QStringLiteral("first"));
    QLabel* last = item(QStringLiteral("last"));
    QLabel* beyond = item(QStringLiteral("beyond"));
    // Inserting at 0 into an empty panel and then again into a panel of one builds the order
    // first, middle.
    panel.insert(0, middle);
    panel.insert(0, first);
    panel.insert(panel.count(), last);
    // A null widget is ignored even with an invalid index.
    panel.insert(-5, nullptr);
    // An index past the end is expected to append, so beyond becomes the fourth item.
    panel.insert(99, beyond);
    QCOMPARE(panel.count(), 4);
    QCOMPARE(panel.at(0), first);
    QCOMPARE(panel.at(1), middle);
    QCOMPARE(panel.at(2), last);
    QCOMPARE(panel.at(3), beyond);
    // The screen order is the list order.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(first->y() < middle->y());
    QVERIFY(middle->y() < last->y());
    QVERIFY(last->y() < beyond->y());
}

void TestStackPanel::panelClearDeletesLater()
{
    ZStackPanel panel;
    QPointer<QLabel> a = item(QStringLiteral("a"));
    QPointer<QLabel> b = item(QStringLiteral("b"));
    // QPointer converts to QLabel*, so the guarded pointers go straight into the stream operator.
    panel << a << b;
    // clear hides and detaches each item at once but deletes it only through deferred deletion,
    // which is why both pointers are still alive on the next line.
    panel.clear();
    QCOMPARE(panel.count(), 0);
    QVERIFY(a && b);
    QVERIFY(a->isHidden());
    QCOMPARE(a->parentWidget(), nullptr);
    // QTRY_VERIFY spins the event loop until the deferred deletions run and both QPointers turn
    // null.
    QTRY_VERIFY(!a && !b);
}

void TestStackPanel::panelRemoveHandsBack()
{
    ZStackPanel panel;
    QLabel* a = item(QStringLiteral("a"));
    QLabel* b = item(QStringLiteral("b"));
    panel << a << b;
    // A widget never added to the panel; removing it, or null, must leave the count at 2, and
    // unique_ptr frees it at the end.
    std::unique_ptr<QLabel> stranger(item(QStringLiteral("stranger")));
    panel.remove(stranger.get());
    panel.remove(nullptr);
    QCOMPARE(panel.count(), 2);

    panel.remove(a);
    // After remove the panel no longer owns a, so the test takes ownership to free it.
    std::unique_ptr<QLabel> owned(a);
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.at(0), b);
    QCOMPARE(a->parentWidget(), nullptr);
    // Runs pending events and flushes deferred deletions explicitly, so any deleteLater scheduled
    // for a would already have run before a->text() is read below.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(owned); // still there: the caller owns it now
    QCOMPARE(a->text(), QStringLiteral("a"));
}

void TestStackPanel::panelForgetsDeletedItem()
{
    ZStackPanel panel;
    QLabel* a = item(QStringLiteral("a"));
    QLabel* b = item(QStringLiteral("b"));
    panel << a << b;
    // Deleting an item directly makes the panel drop it from its list, so count and at() never
    // hand out a destroyed widget and clear does not touch it.
    delete a;
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.at(0), b);
    panel.clear();
    QCOMPARE(panel.count(), 0);
}

void TestStackPanel::panelLayoutAndOrientation()
{
    ZStackPanel panel;
    // A default-constructed panel is horizontal.
    QCOMPARE(panel.orientation(), Qt::Horizontal);
    QCOMPARE(panel.boxOrientation(), QBoxLayout::LeftToRight);
    // The panel's own layout holds two entries: the box with the items at index 0 and a spacer
    // with stretch 100 at index 1, so the items stay packed at the start while the spacer takes
    // the spare room.
    auto* outer = qobject_cast<QBoxLayout*>(panel.layout());
    QVERIFY(outer);
    QCOMPARE(outer->count(), 2);
    auto* items = qobject_cast<QBoxLayout*>(outer->itemAt(0)->layout());
    QVERIFY(items);
    QVERIFY(outer->itemAt(1)->spacerItem());
    QCOMPARE(outer->stretch(0), 0);
    QCOMPARE(outer->stretch(1), 100);
    QCOMPARE(outer->contentsMargins(), QMargins());
    QCOMPARE(items->contentsMargins(), QMargins());
    QCOMPARE(panel.contentsMargins(), QMargins());

    QLabel* a = item(QStringLiteral("a"));
    QLabel* b = item(QStringLiteral("b"));
    a->setFixedWidth(30);
    b->setFixedWidth(30);
    panel << a << b;
    // Spacing set after the items are added still applies: with items 30 wide and spacing 4, b
    // starts at 30 + 4 = 34.
    panel.setSpacing(4);
    QCOMPARE(panel.spacing(), 4);
    panel.resize(300, 200);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Packed at the left: the stretch takes what is left over.
    QTRY_COMPARE(a->x(), 0);
    QCOMPARE(b->x(), 34);

    // Changing orientation flips the direction of both boxes in place and keeps the items and the
    // spacer; vertically, 20-pixel labels with spacing 4 put b at 20 + 4 = 24.
    panel.setOrientation(Qt::Vertical);
    QCOMPARE(panel.boxOrientation(), QBoxLayout::TopToBottom);
    QCOMPARE(outer->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(items->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(panel.count(), 2);
    QCOMPARE(outer->count(), 2);
    QTRY_COMPARE(b->y(), 24);
    QCOMPARE(a->y(), 0);

    // Alignment by widget and by index; out of range and null are ignored.
    panel.setItemAlignmentByIndex(1, Qt::AlignRight);
    panel.setItemAlignmentByIndex(2, Qt::AlignRight);
    panel.setItemAlignmentByIndex(-1, Qt::AlignRight);
    panel.setItemAlignment(nullptr, Qt::AlignRight);
    QTRY_COMPARE(b->x(), 300 - 30);
    QCOMPARE(a->x(), 0);
}

void TestStackPanel::panelPadding()
{
    ZStackPanel panel(Qt::Vertical);
    QLabel* a = item(QStringLiteral("a"));
    panel << a;
    // Item padding reaches only the items already in the panel; later, added afterwards, keeps
    // zero margins until padding is set again.
    panel.setItemPadding(3);
    QLabel* later = item(QStringLiteral("later"));
    panel << later;
    QCOMPARE(a->contentsMargins(), QMargins(3, 3, 3, 3));
    QCOMPARE(later->contentsMargins(), QMargins());
    // The four values are left, top, right and bottom, in QMargins order.
    panel.setItemPadding(1, 2, 3, 4);
    QCOMPARE(later->contentsMargins(), QMargins(1, 2, 3, 4));

    panel.setPadding(5);
    QCOMPARE(panel.padding(), QMargins(5, 5, 5, 5));
    // Panel padding becomes the margins of the inner item box rather than of the panel widget, so
    // the first item sits at (left, top) = (1, 2).
    panel.setPadding(1, 2, 3, 4);
    auto* items = panel.layout()->itemAt(0)->layout();
    QCOMPARE(items->contentsMargins(), QMargins(1, 2, 3, 4));
    panel.resize(100, 100);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_COMPARE(a->pos(), QPoint(1, 2));
}

void TestStackPanel::placeholder_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("visibility"); // placeholder shown after each step
    // a: add, f: insert first, l: insert last, n: add null, r: remove first,
    // e: remove last, c: clear
    QTest::newRow("add, remove first") << "ar" << "+-+";
    QTest::newRow("add, remove last") << "ae" << "+-+";
    // Adding null leaves the viewer empty, so the placeholder stays shown.
    QTest::newRow("null add") << "n" << "++";
    QTest::newRow("insert at both ends, remove both") << "flre" << "+---+";
    QTest::newRow("clear") << "aaac" << "+---+";
    QTest::newRow("remove last, then first") << "aaer" << "+---+";
}

void TestStackPanel::placeholder()
{
    QFETCH(QString, steps);
    QFETCH(QString, visibility);
    ZScrollViewer viewer;
    // setPlaceholderText returns the label it creates, which the test keeps to query its
    // visibility.
    QLabel* text = viewer.setPlaceholderText(QStringLiteral("No records"));
    viewer.resize(200, 150);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // remove hands the items back, so they are collected here and freed when the test ends.
    std::vector<std::unique_ptr<QWidget>> removed;

    // The viewer is shown before the first check because isVisible is false for any widget whose
    // window is hidden.
    auto check = [&](int step) {
        const bool shown = visibility.at(step) == QLatin1Char('+');
        QVERIFY2(text->isVisible() == shown, qPrintable(QStringLiteral("after step %1").arg(step)));
    };
    check(0);
    for (int i = 0; i < steps.size(); ++i) {
        switch (steps.at(i).toLatin1()) {
        case 'a': viewer.add(item(QStringLiteral("item"))); break;
        case 'f': viewer.insert(0, item(QStringLiteral("first"))); break;
        case 'l': viewer.insert(viewer.count(), item(QStringLiteral("last"))); break;
        case 'n': viewer.addWidget(nullptr); break;
        // The item is taken before remove is called, because afterwards itemAt(0) would return a
        // different item or null.
        case 'r': removed.emplace_back(viewer.itemAt(0)); viewer.remove(viewer.itemAt(0)); break;
        case 'e': removed.emplace_back(viewer.itemAt(viewer.count() - 1));
                  viewer.remove(viewer.itemAt(viewer.count() - 1)); break;
        case 'c': viewer.clear(); break;
        }
        check(i + 1);
    }
}

void TestStackPanel::placeholderReplacement()
{
    ZScrollViewer viewer;
    // The checks below tie the last three arguments to the label's object name, its text alignment
    // and its margin on all sides; the label also gets word wrap.
    QPointer<QLabel> first = viewer.setPlaceholderText(QStringLiteral("Nothing yet"), Qt::AlignTop,
                                                       Qt::AlignLeft, QStringLiteral("graytext"), 6);
    QCOMPARE(first->objectName(), QStringLiteral("graytext"));
    QVERIFY(first->wordWrap());
    QCOMPARE(first->contentsMargins(), QMargins(6, 6, 6, 6));
    QCOMPARE(first->alignment(), Qt::AlignLeft);
    QCOMPARE(first->parentWidget(), &viewer);
    auto* grid = qobject_cast<QGridLayout*>(viewer.layout());
    QVERIFY(grid);
    // The viewer's layout is a grid whose cell (0, 0) holds the content.
    QCOMPARE(grid->itemAtPosition(0, 0) != nullptr, true);

    // A new placeholder deletes the old one at once.
    auto* widget = new QWidget;
    // A widget placeholder replaces the label and destroys it immediately, so the QPointer is
    // already null on the next line.
    viewer.setPlaceholderWidget(widget, Qt::AlignCenter);
    QVERIFY(!first);
    QCOMPARE(viewer.placeholder(), widget);
    QCOMPARE(grid->count(), 2); // the scroll area and the placeholder share the cell
    // Adding an item hides the placeholder widget at once.
    viewer.add(item(QStringLiteral("x")));
    QVERIFY(widget->isHidden());

    QPointer<QWidget> guard(widget);
    // Null removes the placeholder and destroys the current one, leaving only the scroll area in
    // the grid.
    viewer.setPlaceholderWidget(nullptr);
    QVERIFY(!guard);
    QCOMPARE(viewer.placeholder(), nullptr);
    QCOMPARE(grid->count(), 1);
    viewer.clear();
    // checkPlaceholder must also run on an empty viewer that has no placeholder.
    viewer.checkPlaceholder();
}

void TestStackPanel::viewerForwarding()
{
    ZScrollViewer viewer;
    // The viewer wraps a vertical stack panel that is its scroll area's widget; the viewer's item
    // methods below forward to that panel.
    ZStackPanel* panel = viewer.getStackPanel();
    QCOMPARE(panel->orientation(), Qt::Vertical);
    QCOMPARE(viewer.getScrollArea()->widget(), panel);
    QLabel* a = item(QStringLiteral("a"));
    QLabel* b = item(QStringLiteral("b"));
    viewer.add(a);
    viewer.addWidget(b);
    QCOMPARE(viewer.count(), 2);
    QCOMPARE(viewer.itemAt(1), b);
    QCOMPARE(viewer.itemAt(2), nullptr);
    viewer.setItemPadding(2);
    QCOMPARE(b->contentsMargins(), QMargins(2, 2, 2, 2));
    viewer.setItemPadding(0, 1, 0, 1);
    QCOMPARE(a->contentsMargins(), QMargins(0, 1, 0, 1));
    viewer.setSpacing(7);
    QCOMPARE(panel->spacing(), 7);
    // Visibility by index ignores the out-of-range indices 5 and -1.
    viewer.setItemVisible(0, false);
    viewer.setItemVisible(5, false);
    viewer.setItemVisible(-1, false);
    QVERIFY(a->isHidden());
    QVERIFY(!b->isHidden());
    viewer.setItemVisible(0, true);
    QVERIFY(!a->isHidden());

    // The orientation given to the viewer reaches its panel.
    ZScrollViewer horizontal(Qt::Horizontal);
    QCOMPARE(horizontal.getStackPanel()->boxOrientation(), QBoxLayout::LeftToRight);
}

void TestStackPanel::viewerMarginsAndScrolling()
{
    ZScrollViewer viewer;
    QCOMPARE(viewer.contentsMargins(), QMargins());
    QCOMPARE(viewer.layout()->contentsMargins(), QMargins());
    QVERIFY(viewer.autoFillBackground());
    // Autofill with a fully transparent window colour lets whatever lies behind the viewer show
    // through.
    QCOMPARE(viewer.palette().color(QPalette::Window).alpha(), 0);
    QScrollArea* area = viewer.getScrollArea();
    QVERIFY(area->widgetResizable());
    // Transparent and without a frame until a background is set.
    QCOMPARE(area->styleSheet(), QStringLiteral("QScrollArea { background: transparent; } "
                                                "QScrollArea > QWidget > QWidget { background: transparent; } "));
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    viewer.setTransparentBackground();
    viewer.resize(200, 150);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The area fills the viewer; a few items need no scroll bar.
    QCOMPARE(area->geometry(), viewer.rect());
    for (int i = 0; i < 3; ++i)
        viewer.add(item(QStringLiteral("row %1").arg(i)));
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // The panel is as wide as the area's viewport and packs items at the top.
    QTRY_COMPARE(viewer.getStackPanel()->width(), area->viewport()->width());
    QCOMPARE(viewer.itemAt(0)->y(), 0);

    // Many rows scroll vertically, and only vertically.
    for (int i = 3; i < 30; ++i)
        viewer.add(item(QStringLiteral("row %1").arg(i)));
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    // Making the last row visible must scroll, so the bar's value leaves 0.
    area->ensureWidgetVisible(viewer.itemAt(29));
    QTRY_VERIFY(area->verticalScrollBar()->value() > 0);
}

void TestStackPanel::viewerBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<QColor>("borderColor");
    QTest::addColumn<bool>("black");
    QTest::addColumn<QString>("sheet");

    // Each row gives the colour, the border width and colour, the black flag and the exact sheet
    // expected on the scroll area; colours are written as lower-case hex, and a border appears
    // only with a non-zero width.
    QTest::newRow("colour, no border")
        << QColor(0x12, 0x34, 0x56) << 0 << QColor(Qt::red) << false
        << "QScrollArea { background: #123456; } QScrollArea > QWidget > QWidget { background: #123456; } ";
    QTest::newRow("border")
        << QColor(Qt::white) << 2 << QColor(0xAB, 0xCD, 0xEF) << false
        << "QScrollArea { background: #ffffff; border: 2px solid #abcdef; } QScrollArea > QWidget > QWidget { "
           "background: #ffffff; } ";
    // With the black flag one more rule for the inner widget is appended after the background
    // rules, so it overrides them.
    QTest::newRow("transparent, black content")
        << QColor(Qt::transparent) << 0 << QColor(Qt::black) << true
        << "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: "
           "transparent; } QScrollArea > QWidget > QWidget { background: #000}";
}

void TestStackPanel::viewerBackground()
{
    QFETCH(QColor, background);
    QFETCH(int, borderWidth);
    QFETCH(QColor, borderColor);
    QFETCH(bool, black);
    QFETCH(QString, sheet);
    ZScrollViewer viewer;
    // The width is narrowed to unsigned char to match setBackgroundAndBorder's parameter; the
    // widths 0 and 2 fit.
    viewer.setBackgroundAndBorder(background, static_cast<unsigned char>(borderWidth), borderColor, black);
    QCOMPARE(viewer.getScrollArea()->styleSheet(), sheet);
    // The palette is compared only for opaque colours; the transparent row is checked through the
    // sheet alone.
    if (background.alpha() == 255)
        QCOMPARE(viewer.getScrollArea()->palette().color(QPalette::Window), background);

    // setBackground is checked only against rows it can produce: an opaque colour with no border
    // and no black content.
    if (borderWidth == 0 && !black && background.alpha() == 255) {
        ZScrollViewer shortcut;
        shortcut.setBackground(background);
        QCOMPARE(shortcut.getScrollArea()->styleSheet(), sheet);
        // The viewer shows the colour where no item is.
        shortcut.resize(120, 80);
        shortcut.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shortcut));
        // The viewer holds no items, so this pixel of the 120x80 grab shows the background colour
        // itself.
        QCOMPARE(QColor(shortcut.grab().toImage().pixel(60, 60)), background);
    }
}

VASOMER_TEST_WIDGETS_MAIN(TestStackPanel)
#include "tst_stackpanel.moc"
