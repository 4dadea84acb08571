// Palette and layout functions of UIHelper.

#include "tabwalk.h"
#include "testsupport.h"

#include "widgets/controls/uihelper.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

class TestUIHelper : public QObject
{
    Q_OBJECT

private slots:
    void changeBackground();
    void changeBorders();
    void clearLayoutNested();
    void clearLayoutKeepsLayoutUnlessAsked();
    void deleteItemsAndWidgets();
    void insertToWidget();
    void insertToWidgetKeepsExistingChild();
    void setGridMargins();
    void cssColor_data();
    void cssColor();
    void chainTabOrder();
};

void TestUIHelper::changeBackground()
{
    QWidget widget;
    UIHelper::ChangeBackground(&widget, QColor(0x12, 0x34, 0x56));
    // The colour must be set in the Active, Inactive and Disabled groups alike, and the background
    // auto-fill must be switched on.
    QVERIFY(widget.autoFillBackground());
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(widget.palette().color(group, QPalette::Window), QColor(0x12, 0x34, 0x56));

    UIHelper::ChangeBackground(&widget, Qt::transparent);
    QVERIFY(widget.autoFillBackground());
    // A transparent colour still gives a solid brush with an alpha of 0, and auto-fill stays on.
    QCOMPARE(widget.palette().brush(QPalette::Window).style(), Qt::SolidPattern);
    QCOMPARE(widget.palette().color(QPalette::Window).alpha(), 0);
    // A null widget is accepted; the test only needs this call to return.
    UIHelper::ChangeBackground(nullptr, Qt::red);
}

void TestUIHelper::changeBorders()
{
    QFrame frame;
    frame.resize(20, 20);
    UIHelper::ChangeBorders(&frame, 2, Qt::red);
    // A 20x20 frame with a 2-pixel box line is red in columns 0 and 1 at row 10, and column 2 is
    // already inside it.
    QCOMPARE(frame.frameStyle(), int(QFrame::Box | QFrame::Plain));
    QCOMPARE(frame.lineWidth(), 2);
    QCOMPARE(frame.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::red));
    const QImage image = frame.grab().toImage();
    QCOMPARE(QColor(image.pixel(0, 10)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(1, 10)), QColor(Qt::red));
    QVERIFY(QColor(image.pixel(2, 10)) != QColor(Qt::red));
}

void TestUIHelper::clearLayoutNested()
{
    QWidget parent;
    auto* outer = new QVBoxLayout(&parent);
    // The QPointer becomes null once the label is deleted, which is how these checks see what
    // ClearLayout removed.
    QPointer<QLabel> first = new QLabel(QStringLiteral("1"));
    outer->addWidget(first);
    auto* nested = new QHBoxLayout;
    QPointer<QLabel> second = new QLabel(QStringLiteral("2"));
    QPointer<QLabel> third = new QLabel(QStringLiteral("3"));
    nested->addWidget(second);
    nested->addWidget(third);
    // QLayout is a QObject, so this guard also reports when the nested layout is deleted.
    QPointer<QObject> nestedGuard = nested;
    outer->addLayout(nested);
    // The stretch is a spacer item; a count of 0 afterwards shows that spacers are removed along
    // with widgets and layouts.
    outer->addStretch();

    // With false, outer stays installed on parent, as the next checks confirm.
    UIHelper::ClearLayout(outer, false);
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    QVERIFY(third.isNull());
    QVERIFY(nestedGuard.isNull());
    QCOMPARE(outer->count(), 0);
    QCOMPARE(parent.layout(), outer);
    UIHelper::ClearLayout(nullptr, true);
}

void TestUIHelper::clearLayoutKeepsLayoutUnlessAsked()
{
    QWidget parent;
    QPointer<QLayout> layout = new QGridLayout(&parent);
    // With true, the layout itself is deleted and parent is left with no layout.
    UIHelper::ClearLayout(layout, true);
    QVERIFY(layout.isNull());
    QCOMPARE(parent.layout(), nullptr);
}

void TestUIHelper::deleteItemsAndWidgets()
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    QPointer<QLabel> label = new QLabel;
    layout->addWidget(label);
    // takeAt removes the item from the layout, and Delete must then delete both the item and the
    // widget it held.
    UIHelper::Delete(layout->takeAt(0));
    QVERIFY(label.isNull());

    auto* nested = new QVBoxLayout;
    QPointer<QLabel> inner = new QLabel;
    nested->addWidget(inner);
    layout->addLayout(nested);
    // For a layout item, the widgets inside the nested layout are deleted too.
    UIHelper::Delete(layout->takeAt(0));
    QVERIFY(inner.isNull());

    QPointer<QWidget> holder = new QWidget(&parent);
    auto* holderLayout = new QVBoxLayout(holder);
    QPointer<QLabel> held = new QLabel;
    holderLayout->addWidget(held);
    // Deleting holder also deletes held, which its layout made a child of holder.
    UIHelper::Delete(holder.data());
    QVERIFY(holder.isNull());
    QVERIFY(held.isNull());
    // The casts pick each overload in turn; both must accept null.
    UIHelper::Delete(static_cast<QWidget*>(nullptr));
    UIHelper::Delete(static_cast<QLayoutItem*>(nullptr));
}

void TestUIHelper::insertToWidget()
{
    QWidget parent;
    auto* old = new QHBoxLayout(&parent);
    QPointer<QLabel> a = new QLabel;
    QPointer<QLabel> b = new QLabel;
    old->addWidget(a);
    old->addWidget(b);
    auto* child = new QLabel(QStringLiteral("child"));

    // The old layout and its widgets a and b are replaced by a grid holding only child, at (0, 0)
    // with right alignment, 5-pixel margins and no spacing.
    UIHelper::InsertToWidget(&parent, child, 5, Qt::AlignRight);
    QVERIFY(a.isNull());
    QVERIFY(b.isNull());
    auto* grid = qobject_cast<QGridLayout*>(parent.layout());
    QVERIFY(grid);
    QCOMPARE(grid->count(), 1);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), child);
    QCOMPARE(grid->itemAtPosition(0, 0)->alignment(), Qt::AlignRight);
    QCOMPARE(grid->contentsMargins(), QMargins(5, 5, 5, 5));
    QCOMPARE(grid->verticalSpacing(), 0);
    QCOMPARE(grid->horizontalSpacing(), 0);
    QCOMPARE(child->parentWidget(), &parent);
}

void TestUIHelper::insertToWidgetKeepsExistingChild()
{
    QWidget parent;
    QPointer<QLabel> child = new QLabel(QStringLiteral("child"));
    QPointer<QLabel> other = new QLabel(QStringLiteral("other"));
    UIHelper::InsertToWidget(&parent, child, 0, Qt::Alignment());
    parent.layout()->addWidget(other);

    // The child already in the layout survives and stays alone in the new grid.
    UIHelper::InsertToWidget(&parent, child, 2, Qt::AlignLeft);
    QVERIFY(!child.isNull());
    QVERIFY(other.isNull());
    auto* grid = qobject_cast<QGridLayout*>(parent.layout());
    QVERIFY(grid);
    QCOMPARE(grid->count(), 1);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), child.data());
    QCOMPARE(child->parentWidget(), &parent);
    parent.resize(100, 40);
    parent.show();
    // The child must still be shown after being laid out again in the new grid.
    QVERIFY(child->isVisible());
}

void TestUIHelper::setGridMargins()
{
    QGridLayout grid;
    // The arguments are margin, vertical spacing and horizontal spacing, in that order, as the
    // three checks show.
    UIHelper::SetGridMargins(&grid, 3, 4, 5);
    QCOMPARE(grid.contentsMargins(), QMargins(3, 3, 3, 3));
    QCOMPARE(grid.verticalSpacing(), 4);
    QCOMPARE(grid.horizontalSpacing(), 5);
    UIHelper::SetGridMargins(nullptr, 1, 1, 1);
}

void TestUIHelper::cssColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("valid");
    QTest::newRow("short hex") << "#FFF" << "#ffffff" << true;
    QTest::newRow("long hex") << "#1A2b3C" << "#1a2b3c" << true;
    QTest::newRow("named") << "red" << "#ff0000" << true;
    QTest::newRow("transparent") << "transparent" << "transparent" << true;
    // An alpha prefix of 80 in the #AARRGGBB form is dropped, leaving #102030.
    QTest::newRow("alpha dropped") << "#80102030" << "#102030" << true;
    // The rejected rows give an empty string and set ok to false.
    QTest::newRow("rule injection") << "red; background: url(x)" << QString() << false;
    QTest::newRow("not a colour") << "#GGG" << QString() << false;
    QTest::newRow("empty") << QString() << QString() << false;
}

void TestUIHelper::cssColor()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, valid);
    // ok starts as the opposite of the expected result, so the comparison only passes if CssColor
    // wrote it.
    bool ok = !valid;
    if (!valid)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^INVALID COLOR")));
    QCOMPARE(UIHelper::CssColor(text, &ok), expected);
    QCOMPARE(ok, valid);
    QCOMPARE(UIHelper::CssColor(QColor(Qt::transparent)), QStringLiteral("transparent"));
}

// A part put back into its window goes to the end of the Tab order; chained,
// the parts are reached in the order given, each with its own widgets in
// their order (a widget that hands the focus to one inside it, with it),
// and hidden or disabled widgets keep their place for when they can take it.
void TestUIHelper::chainTabOrder()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QWidget;
    auto* firstLayout = new QHBoxLayout(first);
    auto* a = new QPushButton(QStringLiteral("a"));
    auto* spin = new QSpinBox;
    auto* later = new QPushButton(QStringLiteral("later"));
    // Disabled at first, this button is skipped by the first walk, but it must be reached in its
    // own place once it is enabled.
    later->setEnabled(false);
    firstLayout->addWidget(a);
    firstLayout->addWidget(spin);
    firstLayout->addWidget(later);
    auto* second = new QWidget;
    auto* secondLayout = new QHBoxLayout(second);
    auto* b = new QPushButton(QStringLiteral("b"));
    // A compound widget: it hands the focus to the editor inside it.
    auto* text = new QWidget;
    text->setFocusPolicy(Qt::StrongFocus);
    auto* inner = new QLineEdit(text);
    text->setFocusProxy(inner);
    secondLayout->addWidget(b);
    secondLayout->addWidget(text);
    // The second part joins the window first, then the first part.
    layout->addWidget(second);
    layout->addWidget(first);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The null entry between the two parts is passed in, and the chain still runs from first to
    // second.
    UIHelper::ChainTabOrder({first, nullptr, second});
    a->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), a);
    QList<QWidget*> met = TabWalk::walk(true, 10);
    // The walk begins at a and ends back at a: spin, then second's b, then inner through the text
    // widget's focus proxy. Disabled later is missing from this list.
    QCOMPARE(met, (QList<QWidget*>{spin, b, inner, a}));
    later->setEnabled(true);
    met = TabWalk::walk(true, 10);
    QCOMPARE(met, (QList<QWidget*>{spin, later, b, inner, a}));
    met = TabWalk::walk(false, 10);
    // The backward walk reverses the forward order and again ends back at a.
    QCOMPARE(met, (QList<QWidget*>{inner, b, later, spin, a}));
}

VASOMER_TEST_WIDGETS_MAIN(TestUIHelper)
#include "tst_uihelper.moc"
