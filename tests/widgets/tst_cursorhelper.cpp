// The process-wide cursor registry.

#include "testsupport.h"

#include "widgets/controls/zpushbutton.h"
#include "widgets/helpers/cursorhelper.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

// Exposes how many slots listen to destroyed(), which the registry must not
// grow with every call.
class Probe : public QWidget
{
public:
    // receivers() is protected in QObject, so this wrapper makes it callable from the test; it
    // counts every connection to destroyed(QObject*) on this instance, whoever made it.
    int destroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject*))); }
};

// A solid 16x16 pixmap; installed cursors are told apart by the hot spot passed with them, not by
// their pixels.
QPixmap cursorPixmap(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// A standard shape such as Qt::CrossCursor fails the first check, so a true result also proves the
// standard shape was replaced by the installed one with this hot spot.
bool hasCustomCursor(const QWidget& widget, QPoint hotSpot)
{
    return widget.cursor().shape() == Qt::BitmapCursor && widget.cursor().hotSpot() == hotSpot;
}

} // namespace

class TestCursorHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void standardShapes();
    void customCursorsSwitchOnAndOff();
    void shapeWithoutCustomCursorStaysStandard();
    void laterCallReplacesShape();
    void destroyedWidgetLeavesRegistry();
    void destroyedConnectedOnce();
    void pushButtonsRegisterPointingHand();
};

// Runs before every test function. The registry is process-wide, so a test that left custom
// cursors on would change what the next one sees. Only the switch is reset: registered widgets and
// installed cursors carry over, which is why the tests compare registeredCount with a value read
// first rather than with zero.
void TestCursorHelper::init()
{
    CursorHelper::setIsCustomCursorEnabled(false);
}

void TestCursorHelper::standardShapes()
{
    QWidget widget;
    CursorHelper::setCursor(&widget, Qt::IBeamCursor);
    QCOMPARE(widget.cursor().shape(), Qt::IBeamCursor);
    // Registration is checked apart from the visible cursor, because later tests re-apply cursors
    // from the registry alone.
    QVERIFY(CursorHelper::isRegistered(&widget));
    QCOMPARE(CursorHelper::registeredShape(&widget), Qt::IBeamCursor);

    const int before = CursorHelper::registeredCount();
    // A null widget is expected to be ignored: the count read just before must not change.
    CursorHelper::setCursor(nullptr, Qt::IBeamCursor);
    QCOMPARE(CursorHelper::registeredCount(), before);
}

void TestCursorHelper::customCursorsSwitchOnAndOff()
{
    QWidget first;
    QWidget second;
    QWidget other;
    // Two widgets share a shape, so enabling proves that all widgets of that shape switch
    // together; `other` has no installed cursor and must keep its shape.
    CursorHelper::setCursor(&first, Qt::CrossCursor);
    CursorHelper::setCursor(&second, Qt::CrossCursor);
    CursorHelper::setCursor(&other, Qt::WaitCursor);

    // Off: installing changes nothing anyone sees.
    CursorHelper::InstallCursor(Qt::CrossCursor, cursorPixmap(Qt::red), 3, 5);
    QCOMPARE(first.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(second.cursor().shape(), Qt::CrossCursor);

    // On: every registered widget of that shape at once, and no other.
    CursorHelper::setIsCustomCursorEnabled(true);
    QVERIFY(CursorHelper::getIsCustomCursorEnabled());
    QVERIFY(hasCustomCursor(first, QPoint(3, 5)));
    QVERIFY(hasCustomCursor(second, QPoint(3, 5)));
    QCOMPARE(other.cursor().shape(), Qt::WaitCursor);

    // A new cursor for the shape reaches the widgets while on.
    CursorHelper::InstallCursor(Qt::CrossCursor, cursorPixmap(Qt::blue), 7, 1);
    // Hot spot 7,1 instead of 3,5 shows that the second install replaced the first on widgets
    // already showing it.
    QVERIFY(hasCustomCursor(first, QPoint(7, 1)));

    // A widget registered while on gets the custom cursor straight away.
    QWidget late;
    CursorHelper::setCursor(&late, Qt::CrossCursor);
    QVERIFY(hasCustomCursor(late, QPoint(7, 1)));

    // Switching off must restore the registered standard shape on early and late widgets alike.
    CursorHelper::setIsCustomCursorEnabled(false);
    QVERIFY(!CursorHelper::getIsCustomCursorEnabled());
    QCOMPARE(first.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(late.cursor().shape(), Qt::CrossCursor);
}

void TestCursorHelper::shapeWithoutCustomCursorStaysStandard()
{
    QWidget widget;
    // No InstallCursor is ever made for SizeAllCursor in this process, so enabling and reassigning
    // must leave the standard shape.
    CursorHelper::setCursor(&widget, Qt::SizeAllCursor);
    CursorHelper::setIsCustomCursorEnabled(true);
    CursorHelper::reassign();
    QCOMPARE(widget.cursor().shape(), Qt::SizeAllCursor);
}

void TestCursorHelper::laterCallReplacesShape()
{
    QWidget widget;
    // A second setCursor on the same widget overwrites its registered shape instead of adding an
    // entry.
    CursorHelper::setCursor(&widget, Qt::SplitHCursor);
    CursorHelper::setCursor(&widget, Qt::SplitVCursor);
    QCOMPARE(CursorHelper::registeredShape(&widget), Qt::SplitVCursor);
    // A cursor set behind the registry's back is put right on re-application.
    widget.setCursor(Qt::ArrowCursor);
    // reassign re-applies the registered shape, so SplitVCursor wins over the ArrowCursor set
    // directly on the widget.
    CursorHelper::reassign();
    QCOMPARE(widget.cursor().shape(), Qt::SplitVCursor);
}

void TestCursorHelper::destroyedWidgetLeavesRegistry()
{
    const int before = CursorHelper::registeredCount();
    // Allocated on the heap so it can be deleted in the middle of the test while the registry
    // still lists it.
    auto* widget = new QWidget;
    CursorHelper::setCursor(widget, Qt::ForbiddenCursor);
    QCOMPARE(CursorHelper::registeredCount(), before + 1);
    // Deleting emits destroyed(); the count is expected to return to `before` without any call to
    // the registry.
    delete widget;
    QCOMPARE(CursorHelper::registeredCount(), before);
    // The stale pointer is only passed as a lookup value; no entry may match it.
    QVERIFY(!CursorHelper::isRegistered(widget));
    // Re-applying after the widget is gone touches only living widgets
    // (a dangling entry would crash here under the sanitizers).
    CursorHelper::InstallCursor(Qt::ForbiddenCursor, cursorPixmap(Qt::green), 0, 0);
    // A cursor is installed for the same shape and switched on, so reassign has work to do for
    // every ForbiddenCursor entry.
    CursorHelper::setIsCustomCursorEnabled(true);
    CursorHelper::reassign();
}

void TestCursorHelper::destroyedConnectedOnce()
{
    // `before` takes in whatever connections already exist, so only the registry's additions are
    // counted.
    Probe widget;
    const int before = widget.destroyedReceivers();
    CursorHelper::setCursor(&widget, Qt::OpenHandCursor);
    CursorHelper::setCursor(&widget, Qt::ClosedHandCursor);
    CursorHelper::reassign();
    CursorHelper::setIsCustomCursorEnabled(true);
    CursorHelper::setIsCustomCursorEnabled(false);
    // Two registrations, a reassign and an on/off cycle together must add exactly one connection:
    // a repeated setCursor on the same widget must not connect destroyed() again.
    QCOMPARE(widget.destroyedReceivers(), before + 1);
}

void TestCursorHelper::pushButtonsRegisterPointingHand()
{
    // Each of the three constructors is expected to register the button with PointingHandCursor by
    // itself, with no call from the test.
    ZPushButton plain;
    ZPushButton named(QIcon(), QStringLiteral("Save"), QStringLiteral("positive"), nullptr);
    ZPushButton withText(QStringLiteral("Abort"), nullptr);
    for (ZPushButton* button : {&plain, &named, &withText}) {
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(CursorHelper::registeredShape(button), Qt::PointingHandCursor);
    }
    // The four-argument constructor takes the text before the object name; these checks pin that
    // order.
    QCOMPARE(named.objectName(), QStringLiteral("positive"));
    QCOMPARE(named.text(), QStringLiteral("Save"));

    QPixmap hand(16, 16);
    hand.fill(Qt::magenta);
    // The buttons switch only because they are in the registry; nothing here touches them
    // directly.
    CursorHelper::InstallCursor(Qt::PointingHandCursor, hand, 4, 0);
    CursorHelper::setIsCustomCursorEnabled(true);
    QVERIFY(hasCustomCursor(plain, QPoint(4, 0)));
    QVERIFY(hasCustomCursor(withText, QPoint(4, 0)));
}

VASOMER_TEST_WIDGETS_MAIN(TestCursorHelper)
#include "tst_cursorhelper.moc"
