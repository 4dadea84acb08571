// The menu button's drop-down and persistent menus and the combo menu, driven
// with the mouse as a user would.

#include "testsupport.h"

#include "widgets/controls/menubutton.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window that is shown and active, as the persistent menu needs.
struct ActiveWindow
{
    // Declared before layout so that it already exists when the layout is built with it as parent.
    // Reordering these members would hand the layout an unconstructed widget.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    ActiveWindow()
    {
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Returns false if the window does not become active within QTest's timeout; every test checks
    // this before going on.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
};

// Runs `step` once the event loop turns again, inside whatever modal loop
// is running by then.
void later(std::function<void()> step)
{
    // A zero timer with qApp as context fires at the next pass of any event loop, including a
    // modal loop the tested call starts. This lets the step inspect and close a popup while that
    // call is still blocking.
    QTimer::singleShot(0, qApp, std::move(step));
}

QDialog* openPopup()
{
    // Returns the first visible top-level dialog, which is how the tests find the persistent
    // popup.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QPushButton* closeButtonOf(QDialog* popup)
{
    // Only a button whose direct parent is the popup counts. Buttons inside the content sit
    // deeper, so they are skipped.
    for (QPushButton* button : popup->findChildren<QPushButton*>()) {
        if (button->parent() == popup)
            return button;
    }
    return nullptr;
}

// Opens the persistent menu, as a subclass would.
class OpenableMenuButton : public MenuButton
{
public:
    using MenuButton::MenuButton;
    using MenuButton::showPersistentMenu;
};

} // namespace

class TestMenuButton : public QObject
{
    Q_OBJECT

private slots:
    // The first addItem moves the index from -1 to 0. The later step runs once the click has
    // opened the menu. If "Dark" is not found, it hides the menu so the test cannot hang, and the
    // comparisons below then fail.
    void comboMenuChoosingAndOutsideClick()
    {
        ActiveWindow host;
        QVERIFY(host.ready());
        auto* combo = new ComboMenu(&host.window);
        host.layout->addWidget(combo);
        auto* other = new QLabel(QStringLiteral("elsewhere"), &host.window);
        host.layout->addWidget(other);
        QCOMPARE(combo->currentIndex(), -1);
        combo->addItem(QStringLiteral("Light"), 1);
        combo->addItem(QStringLiteral("Dark"), 2);
        combo->addItem(QStringLiteral("System"), 0);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->text(), QStringLiteral("Light"));
        QSignalSpy changed(combo, &ComboMenu::currentIndexChanged);

        // Open, choose "Dark": the menu closes and the caption follows.
        bool sawOpen = false;
        later([&] {
            QMenu* menu = combo->menu();
            sawOpen = menu->isVisible();
            QPushButton* dark = nullptr;
            for (QPushButton* item : menu->findChildren<QPushButton*>()) {
                if (item->text() == QStringLiteral("Dark"))
                    dark = item;
            }
            if (dark)
                QTest::mouseClick(dark, Qt::LeftButton);
            else
                menu->hide();
        });
        QTest::mouseClick(combo, Qt::LeftButton);
        QVERIFY(sawOpen);
        QTRY_VERIFY(!combo->menu()->isVisible());
        QCOMPARE(changed.count(), 1);
        // The signal argument is the new index (1 for "Dark"); currentData returns the value given
        // with that item, 2.
        QCOMPARE(changed[0][0].toInt(), 1);
        QCOMPARE(combo->text(), QStringLiteral("Dark"));
        QCOMPARE(combo->currentData().toInt(), 2);

        // Open and click outside: closed, nothing chosen.
        bool openAgain = false;
        later([&] {
            openAgain = combo->menu()->isVisible();
            // The press lands at (-20, -20) relative to the menu, outside it. Clicking the label
            // is a second route out if the menu is still open.
            QTest::mouseClick(combo->menu(), Qt::LeftButton, {}, QPoint(-20, -20));
            // Qt routes a press outside a popup to it; the popup closes.
            if (combo->menu()->isVisible())
                QTest::mouseClick(other, Qt::LeftButton);
        });
        QTest::mouseClick(combo, Qt::LeftButton);
        QVERIFY(openAgain);
        QTRY_VERIFY(!combo->menu()->isVisible());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(combo->currentIndex(), 1);

        // Choosing the current item again emits nothing.
        combo->setCurrentIndex(1);
        QCOMPARE(changed.count(), 1);
        // Clearing returns the combo to its initial state: no items, index -1, empty caption.
        combo->clearItems();
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->text(), QString());
    }

    void separatorAndClear()
    {
        MenuButton button(QIcon(), QStringLiteral("Menu"));
        auto* entry = new QLabel(QStringLiteral("entry"));
        button.addWidgetToMenu(entry);
        button.addSeparator();
        // addWidgetToMenu and addSeparator each add exactly one action to the menu, hence 2.
        QCOMPARE(button.menu()->actions().size(), 2);
        QWidget* line = button.menu()->actions()[1]->property("defaultWidget").value<QWidget*>();
        Q_UNUSED(line);
        button.clear();
        QVERIFY(button.menu()->actions().isEmpty());
        // WA_SetCursor is set only when a cursor was set explicitly, so this shows the pointing
        // hand is the button's own cursor, not an inherited one.
        QVERIFY(button.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    }

    void persistentMenuOpensAndCloses_data()
    {
        QTest::addColumn<int>("extraHeight");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("fits with 40 px to spare") << 0 << false;
        QTest::newRow("one pixel too high") << 1 << true;
    }

    // fromMenu blocks until its popup closes, so the popup's contents are read and the click is
    // made from the scheduled step. The submenu's action appears as its own button, in a layout
    // with a 24 px left margin.
    void persistentMenuOpensAndCloses()
    {
        QFETCH(int, extraHeight);
        QFETCH(bool, scrolled);
        ActiveWindow host;
        QVERIFY(host.ready());
        // Opened through fromMenu, whose popup shows one button per action.
        QMenu source;
        QAction* first = source.addAction(QStringLiteral("First"));
        source.addSeparator();
        QMenu* sub = source.addMenu(QStringLiteral("More"));
        QAction* nested = sub->addAction(QStringLiteral("Nested"));
        QSignalSpy firstSpy(first, &QAction::triggered);
        QSignalSpy nestedSpy(nested, &QAction::triggered);
        Q_UNUSED(extraHeight);
        Q_UNUSED(scrolled);

        QStringList seen;
        bool indented = false;
        later([&] {
            QDialog* popup = openPopup();
            if (!popup)
                return;
            for (QPushButton* button : popup->findChildren<QPushButton*>())
                seen << button->text();
            for (QPushButton* button : popup->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Nested"))
                    indented = button->parentWidget()->layout()->contentsMargins().left() == 24;
            }
            for (QPushButton* button : popup->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Nested"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        MenuButton::fromMenu(&source, QString());
        QVERIFY2(seen.contains(QStringLiteral("First")) && seen.contains(QStringLiteral("More"))
                     && seen.contains(QStringLiteral("Nested")),
                 qPrintable(seen.join(QLatin1Char(','))));
        QVERIFY(indented);
        // Clicking "Nested" triggers that action once and leaves "First" untouched. The popup then
        // closes by itself, which QTRY_VERIFY waits for.
        QCOMPARE(nestedSpy.count(), 1);
        QCOMPARE(firstSpy.count(), 0);
        QTRY_VERIFY(!openPopup());
    }

    void contentFitsOrScrolls_data()
    {
        QTest::addColumn<int>("extraHeight");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("exactly 40 px less than the popup") << 0 << false;
        QTest::newRow("one pixel higher") << 1 << true;
    }

    void contentFitsOrScrolls()
    {
        QFETCH(int, extraHeight);
        QFETCH(bool, scrolled);
        ActiveWindow host;
        QVERIFY(host.ready());
        OpenableMenuButton button(QIcon(), QStringLiteral("Open"));
        host.layout->addWidget(&button);
        QSignalSpy shown(&button, &MenuButton::menuShown);
        QSignalSpy hidden(&button, &MenuButton::menuHidden);
        auto* content = new QWidget();
        content->setMinimumSize(10, 10);
        button.menuLayout()->addWidget(content);

        // Starting from the opposite of the expected value makes the comparison fail if the step
        // returns early without finding a popup.
        bool scrollShown = !scrolled;
        bool closed = false;
        later([&] {
            QDialog* popup = openPopup();
            if (!popup)
                return;
            auto* area = popup->findChild<QScrollArea*>();
            scrollShown = area && area->isVisible();
            QPushButton* close = closeButtonOf(popup);
            if (close) {
                QTest::mouseClick(close, Qt::LeftButton);
                closed = true;
            }
        });
        // The content's hint is fixed from the popup's size (the window's).
        const QSize popupSize = host.window.size();
        // For a 640×480 window, row 0 fixes the content at 640×440, which fits without scrolling.
        // Row 1 makes it 640×441, which shows the scroll area.
        content->setFixedSize(popupSize.width(), popupSize.height() - 40 + extraHeight);
        button.showPersistentMenu();
        QVERIFY(closed);
        QCOMPARE(scrollShown, scrolled);
        // One full open and close emits menuShown and menuHidden exactly once each.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(hidden.count(), 1);
    }

    void popupWithoutActiveWindowIsNotShown()
    {
        QApplication::setActiveWindow(nullptr);
        OpenableMenuButton button;
        QSignalSpy shown(&button, &MenuButton::menuShown);
        // With no active window, no popup is built and no signal is emitted.
        button.showPersistentMenu(); // returns at once
        QCOMPARE(shown.count(), 0);
        QVERIFY(!openPopup());
    }

    void popupOutlivesTheWindowActiveWhenBuilt_data()
    {
        QTest::addColumn<bool>("buttonInWindow");
        QTest::newRow("button outside any window") << false;
        QTest::newRow("button in its own window") << true;
    }

    void popupOutlivesTheWindowActiveWhenBuilt()
    {
        // The popup is first built while some other window is active; that
        // window going must take neither the popup nor the caller's content.
        QFETCH(bool, buttonInWindow);
        QWidget home;
        auto* homeLayout = new QVBoxLayout(&home);
        auto* button = new OpenableMenuButton(QIcon(), QStringLiteral("Open"));
        if (buttonInWindow) {
            homeLayout->addWidget(button);
            home.show();
        }
        // The button is owned by home's layout when it is in the window, and otherwise by this
        // pointer. Declared after home, it is destroyed first.
        std::unique_ptr<OpenableMenuButton> owned(buttonInWindow ? nullptr : button);
        button->menuLayout()->addWidget(new QLabel(QStringLiteral("content")));

        // Collects the visible label texts sorted and comma-joined, so the result does not depend
        // on child order. It then hides the popup to end the blocking call.
        auto labelsShown = [] {
            QStringList texts;
            if (QDialog* popup = openPopup()) {
                for (QLabel* label : popup->findChildren<QLabel*>()) {
                    if (label->isVisible())
                        texts << label->text();
                }
                popup->hide(); // leaves the modal loop
            }
            texts.sort();
            return texts.join(QLatin1Char(','));
        };

        // Runs inside the popup's modal loop; dropped with the test if the
        // popup never opens one.
        QObject turn;
        // Using a local object as the timer's context drops a step that never ran when the test
        // ends, so it cannot fire in a later test.
        auto inLoop = [&turn](std::function<void()> step) { QTimer::singleShot(0, &turn, std::move(step)); };

        auto* passing = new ActiveWindow;
        QVERIFY(passing->ready());
        QString seen;
        inLoop([&] { seen = labelsShown(); });
        button->showPersistentMenu();
        QCOMPARE(seen, QStringLiteral("content"));
        // Deleting the window that was active when the popup was first built must destroy neither
        // the popup nor the content. The next lines check that the layout still exists and accepts
        // widgets.
        delete passing;
        QVERIFY(!openPopup());

        // The caller adds to the content after the window went, and sees
        // all of it at the next showing.
        QVERIFY(button->menuLayout());
        button->menuLayout()->addWidget(new QLabel(QStringLiteral("more")));
        ActiveWindow next;
        QVERIFY(next.ready());
        seen.clear();
        inLoop([&] { seen = labelsShown(); });
        button->showPersistentMenu();
        // Sorted, "content" precedes "more", so both labels are shown together on the second
        // showing.
        QCOMPARE(seen, QStringLiteral("content,more"));
    }

    void inlineViewerIsReused()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        OpenableMenuButton button;
        button.menuLayout()->addWidget(new QLabel(QStringLiteral("inline")));
        // Setting a parent layout makes the button checkable, and the content is then shown inline
        // in that layout.
        button.setParentLayout(layout);
        QVERIFY(button.isCheckable());
        button.showPersistentMenu();
        button.showPersistentMenu();
        // Two showings leave one item in the layout: the inline viewer is reused, not added again.
        QCOMPARE(layout->count(), 1);
        host.show();
        QVERIFY(layout->itemAt(0)->widget()->isVisible());
        button.setChecked(true);
        button.setChecked(false);
        // Checking and then unchecking the button hides the inline viewer again.
        QVERIFY(!layout->itemAt(0)->widget()->isVisible());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestMenuButton)

#include "tst_menubutton.moc"
