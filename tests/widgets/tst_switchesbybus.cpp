// Every switch of the toolkit acts on its state however it turned: a click,
// the space bar, or assistive technology's toggle action, which is no click.
// Each acts once for each turn, and reads to assistive technology as it is.

#include "testsupport.h"

#include "tests/support/accessibletesting.h"
#include "widgets/controls/roundtoggle.h"
#include "widgets/controls/zexpander.h"
#include "widgets/controls/zpushbutton.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// A switch on its stage: the control a person turns, whether it reads as
// checked, and what it acts on (a count of the acts, and the state it set).
struct Switch
{
    // Owns the top-level widget; the layout and every control are its children, so destroying the
    // Switch destroys them and drops their connections.
    std::unique_ptr<QWidget> stage;
    // For the expander this is a QPushButton found among its children rather than the expander
    // itself, so turns and accessibility reads go to that button.
    QWidget* control = nullptr;
    // Reads the state the switch set, so the test checks the effect and not only the signal.
    std::function<bool()> acted;
    // Counts emissions of the watched signal; each turn must add exactly one.
    int acts = 0;
};

std::unique_ptr<Switch> make(const QString& kind)
{
    auto made = std::make_unique<Switch>();
    made->stage = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(made->stage.get());
    // The lambdas capture this raw pointer; their senders live inside stage, which the Switch
    // owns, so they never run after the Switch is gone.
    Switch* self = made.get();
    if (kind == QLatin1String("expander")) {
        auto* expander = new ZExpander(QStringLiteral("Section"));
        expander->setInnerWidget(new QWidget);
        layout->addWidget(expander);
        self->control = expander->findChild<QPushButton*>();
        QObject::connect(expander, &ZExpander::changedState, [self] { ++self->acts; });
        self->acted = [expander] { return expander->isExpanded(); };
    } else if (kind == QLatin1String("round toggle")) {
        auto* toggle = new RoundToggle(nullptr, false);
        toggle->setAccessibleName(QStringLiteral("Switch"));
        layout->addWidget(toggle);
        self->control = toggle;
        // Only clicked is counted, so a toggle made through the accessibility bus must emit
        // clicked as well.
        QObject::connect(toggle, &RoundToggle::clicked, [self] { ++self->acts; });
        self->acted = [toggle] { return toggle->isChecked(); };
    } else {
        QPushButton* button = ZPushButton::ToggleButton(QStringLiteral(":/resources/images/grid_view.svg"),
                                                        QStringLiteral(":/resources/images/tabs_view.svg"), true);
        button->setAccessibleName(QStringLiteral("Icon switch"));
        layout->addWidget(button);
        self->control = button;
        // Stores the starting icon's cache key; the icon button's state is judged by an icon swap,
        // not by isChecked.
        const qint64 off = button->icon().cacheKey();
        QObject::connect(button, &QPushButton::toggled, [self] { ++self->acts; });
        // Reads true after one turn; after a second turn it reads false only if an icon with the
        // starting cache key is restored.
        self->acted = [button, off] { return button->icon().cacheKey() != off; };
    }
    return made;
}

// False when no accessible interface exists, or when the control is not reported as checkable,
// even if it is checked.
bool readsChecked(QWidget* control)
{
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(control);
    return told && told->state().checkable && told->state().checked;
}

} // namespace

class TestSwitchesByBus : public QObject
{
    Q_OBJECT

private slots:
    void actsOnItsState_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        // Three kinds times three ways make nine rows, named like "round toggle, space".
        for (const char* kind : {"expander", "round toggle", "icon toggle button"}) {
            for (const char* way : {"bus toggle", "click", "space"})
                QTest::addRow("%s, %s", kind, way) << QString::fromLatin1(kind) << QString::fromLatin1(way);
        }
    }

    void actsOnItsState()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        std::unique_ptr<Switch> subject = make(kind);
        subject->stage->show();
        // Waits for an active window so focus and key events reach the control.
        QVERIFY(QTest::qWaitForWindowActive(subject->stage.get()));
        QWidget* control = subject->control;
        QVERIFY(control);
        const bool before = subject->acted();
        // Before any turn, the accessible checked state must already match the acted state.
        QCOMPARE(readsChecked(control), kind == QLatin1String("expander") ? before : before);

        auto turn = [&] {
            if (way == QLatin1String("bus toggle")) {
                QVERIFY2(AccessibleTesting::toggleByBus(control), "no toggle action");
            } else if (way == QLatin1String("click")) {
                // Presses at the centre so the click lands inside the control.
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            } else {
                control->setFocus();
                QTest::keyClick(control, Qt::Key_Space);
            }
        };
        turn();
        QCOMPARE(subject->acted(), !before);
        QCOMPARE(readsChecked(control), !before);
        // Exactly one act catches a handler that fires twice for one turn.
        QCOMPARE(subject->acts, 1);
        // A second turn must restore the starting state and add exactly one more act.
        turn();
        QCOMPARE(subject->acted(), before);
        QCOMPARE(readsChecked(control), before);
        QCOMPARE(subject->acts, 2);
    }
};

QTEST_MAIN(TestSwitchesByBus)
#include "tst_switchesbybus.moc"
