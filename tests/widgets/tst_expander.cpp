// ZExpander and ZAccordeonWidget: title clicks, signals, chevron, the three
// tab modes of the accordion.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/controls/zexpander.h"
#include "widgets/shapes/zrectangle.h"
#include "widgets/theme/stylehelper.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QPushButton* titleButton(ZExpander& expander)
{
    // The title is the QPushButton found among the expander's children; the tests click it and
    // read its text, check state and icon.
    return expander.findChild<QPushButton*>();
}

using Flags = QList<bool>;

Flags openStates(const ZAccordeonWidget& accordion)
{
    // Gives the open state of each tab in index order, so a whole accordion can be compared
    // against one list from the data table.
    Flags states;
    for (int i = 0; i < accordion.count(); ++i)
        states.append(accordion.tab(i)->isExpanded());
    return states;
}

} // namespace

// Covers ZExpander clicks, signal order, chevron and header styling, then ZAccordeonWidget's three
// tab modes, mode switches and header colours under the themes.
class TestExpander : public QObject
{
    Q_OBJECT

private slots:
    void titleClickToggles()
    {
        // A new expander starts expanded, with its title button checked and its body visible, as
        // the checks below require.
        ZExpander expander(QStringLiteral("Section"));
        auto* body = new QLabel(QStringLiteral("content"));
        expander.setInnerWidget(body);
        expander.resize(200, 100);
        // The expander is shown so that isVisible reports the body's own state; under a hidden
        // parent it would be false in any case.
        expander.show();
        QPushButton* button = titleButton(expander);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Section"));
        QVERIFY(expander.isExpanded());
        QVERIFY(button->isChecked());
        QVERIFY(body->isVisible());
        // The open chevron is kept as an image, so the checks can tell that the icon changed and
        // later changed back.
        const QImage openChevron = button->icon().pixmap(16, 16).toImage();

        QStringList order;
        // Each signal appends its name, so the order of emission is checked and not only the
        // count.
        connect(&expander, &ZExpander::expanded, this, [&] { order << "expanded"; });
        connect(&expander, &ZExpander::collapsed, this, [&] { order << "collapsed"; });
        connect(&expander, &ZExpander::changedState, this,
                [&](bool open) { order << (open ? "changed(true)" : "changed(false)"); });

        QTest::mouseClick(button, Qt::LeftButton);
        // Collapsing emits collapsed before changedState(false).
        QCOMPARE(order, QStringList({ "collapsed", "changed(false)" }));
        QVERIFY(!expander.isExpanded());
        QVERIFY(!button->isChecked());
        QVERIFY(!body->isVisible());
        // The right chevron replaced the down one.
        QVERIFY(button->icon().pixmap(16, 16).toImage() != openChevron);

        order.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(order, QStringList({ "expanded", "changed(true)" }));
        QVERIFY(body->isVisible());
        // Reopening brings back exactly the same chevron image.
        QCOMPARE(button->icon().pixmap(16, 16).toImage(), openChevron);

        // Expanding an open expander reports it again.
        order.clear();
        // expand() on an expander that is already open still emits both signals, so listeners
        // cannot take a signal as proof that the state changed.
        expander.expand();
        QCOMPARE(order, QStringList({ "expanded", "changed(true)" }));
    }

    void headerStyling()
    {
        ZExpander expander(QStringLiteral("Title"));
        expander.setHeaderTextColor(QColor(0x12, 0x34, 0x56));
        // The whole style sheet string is compared, so any change to the order or spacing of these
        // rules fails here; the colour is written as lowercase #rrggbb.
        QCOMPARE(titleButton(expander)->styleSheet(),
                 QStringLiteral("background: transparent; border: 0; padding: 1px; color:#123456"));
        auto* extra = new QLabel(QStringLiteral("extra"));
        expander.setExtraWidget(extra);
        // The extra widget goes beside the title button, under the same parent.
        QCOMPARE(extra->parentWidget(), titleButton(expander)->parentWidget());
        auto* custom = new QLabel(QStringLiteral("custom"));
        // A header widget clears the title text and is placed inside the button itself.
        expander.setHeaderWidget(custom);
        QCOMPARE(titleButton(expander)->text(), QString());
        QCOMPARE(custom->parentWidget(), titleButton(expander));
    }

    void accordionModes_data()
    {
        // Each row gives a mode and the open states after four tabs are added, after tab 2 is
        // opened and after tab 2 is closed.
        QTest::addColumn<int>("mode");
        QTest::addColumn<Flags>("afterAdding");
        QTest::addColumn<Flags>("afterOpen2");
        QTest::addColumn<Flags>("afterClose2");

        // AlwaysOne: only the first added tab opens, opening tab 2 closes tab 0, and closing the
        // only open tab is refused.
        QTest::newRow("AlwaysOne") << int(ZAccordeonWidget::AlwaysOne) << Flags{ true, false, false, false }
                                   << Flags{ false, false, true, false } << Flags{ false, false, true, false };
        // CollapsibleOne acts like AlwaysOne, except that closing tab 2 leaves every tab closed.
        QTest::newRow("CollapsibleOne") << int(ZAccordeonWidget::CollapsibleOne) << Flags{ true, false, false, false }
                                        << Flags{ false, false, true, false } << Flags{ false, false, false, false };
        // AnyOne opens every added tab and closes only the tab it is asked to close.
        QTest::newRow("AnyOne") << int(ZAccordeonWidget::AnyOne) << Flags{ true, true, true, true }
                                << Flags{ true, true, true, true } << Flags{ true, true, false, true };
    }

    void accordionModes()
    {
        QFETCH(int, mode);
        QFETCH(Flags, afterAdding);
        QFETCH(Flags, afterOpen2);
        QFETCH(Flags, afterClose2);

        ZAccordeonWidget accordion;
        // The mode is set before any tab is added, because afterAdding depends on it.
        accordion.setTabMode(ZAccordeonWidget::AccordeonTabMode(mode));
        for (int i = 0; i < 4; ++i)
            accordion.addTab(new QLabel(QString::number(i)), QStringLiteral("Tab %1").arg(i));
        QCOMPARE(openStates(accordion), afterAdding);

        // Tabs closed by the rule do so silently.
        QSignalSpy tab0(accordion.tab(0), &ZExpander::changedState);
        QSignalSpy tab1(accordion.tab(1), &ZExpander::changedState);
        accordion.openTab(2);
        QCOMPARE(openStates(accordion), afterOpen2);
        // In the two single-tab modes tab 0 closes during openTab(2), yet neither spy records a
        // changedState.
        QCOMPARE(tab0.count() + tab1.count(), 0);

        accordion.closeTab(2);
        QCOMPARE(openStates(accordion), afterClose2);

        // Out of range does nothing.
        accordion.openTab(-1);
        // count() is one past the last index, so this call is out of range, just like -1.
        accordion.closeTab(accordion.count());
        QCOMPARE(openStates(accordion), afterClose2);
    }

    void accordionModeSwitches()
    {
        ZAccordeonWidget accordion;
        accordion.setTabMode(ZAccordeonWidget::AnyOne);
        for (int i = 0; i < 4; ++i)
            accordion.addTab(new QLabel(QString::number(i)), QStringLiteral("Tab %1").arg(i));
        // In AnyOne all four tabs opened on adding, so only tab 2 is closed now.
        accordion.closeTab(2);
        QCOMPARE(openStates(accordion), Flags({ true, true, false, true }));

        // Switching to CollapsibleOne keeps only the first open tab, index 0, and closes tabs 1
        // and 3.
        accordion.setTabMode(ZAccordeonWidget::CollapsibleOne);
        QCOMPARE(openStates(accordion), Flags({ true, false, false, false }));
        accordion.closeTab(0);
        QCOMPARE(openStates(accordion), Flags({ false, false, false, false }));

        // Switching to AlwaysOne with nothing open opens tab 0.
        accordion.setTabMode(ZAccordeonWidget::AlwaysOne);
        QCOMPARE(openStates(accordion), Flags({ true, false, false, false }));

        // A click on the title of the only open tab leaves it open.
        accordion.resize(300, 400);
        accordion.show();
        QPushButton* title = accordion.tab(0)->findChild<QPushButton*>();
        QTest::mouseClick(title, Qt::LeftButton);
        QCOMPARE(openStates(accordion), Flags({ true, false, false, false }));
        QVERIFY(title->isChecked());

        // Clicking another title moves the open tab there.
        QTest::mouseClick(accordion.tab(3)->findChild<QPushButton*>(), Qt::LeftButton);
        QCOMPARE(openStates(accordion), Flags({ false, false, false, true }));
    }

    void accordionHeaderStyleReachesPresentTabs()
    {
        ZAccordeonWidget accordion;
        accordion.addTab(new QLabel, QStringLiteral("A"));
        // The style is set after tab A and before tab B, so A takes it while B keeps the default
        // #cccccc.
        accordion.setHeaderStyle(QColor(Qt::red), QColor(Qt::blue), 2.7f);
        accordion.addTab(new QLabel, QStringLiteral("B"));
        auto headerOf = [](ZExpander* tab) { return qobject_cast<ZRectangle*>(tab->findChild<QPushButton*>()->parentWidget()); };
        QCOMPARE(headerOf(accordion.tab(0))->background(), QColor(Qt::red));
        // A border width of 2.7 is stored as 2, cut to an integer.
        QCOMPARE(headerOf(accordion.tab(0))->borderWidth(), 2);
        QCOMPARE(headerOf(accordion.tab(1))->background(), QColor(0xcccccc));
    }

    // The theme's white text must stay readable on the tabs: they take the
    // theme's field and panel colours until a caller styles the headers.
    void accordionTabsFollowTheTheme()
    {
        StyleHelper* service = StyleHelper::Instance();
        // This class has no initTestCase, so the themes are registered here before they are
        // selected.
        ThemeTesting::registerThemes();
        service->selectTheme(QStringLiteral("light"));
        auto headerOf = [](ZExpander* tab) { return qobject_cast<ZRectangle*>(tab->findChild<QPushButton*>()->parentWidget()); };

        ZAccordeonWidget accordion;
        accordion.addTab(new QLabel, QStringLiteral("A"));
        // Under the light theme the tab body is white and its header #cccccc.
        QCOMPARE(accordion.tab(0)->background(), QColor(Qt::white));
        QCOMPARE(headerOf(accordion.tab(0))->background(), QColor(0xcccccc));

        // Switching themes after the accordion exists must recolour it: the body to --z-field-bg
        // and the header to --z-panel-bg.
        service->selectTheme(QStringLiteral("dark"));
        const QColor field = service->getThemeColor(QStringLiteral("--z-field-bg"));
        const QColor panel = service->getThemeColor(QStringLiteral("--z-panel-bg"));
        // If the dark field colour were also white, the next compare would pass without any
        // recolouring.
        QVERIFY(field.isValid() && field != QColor(Qt::white));
        QCOMPARE(accordion.tab(0)->background(), field);
        QCOMPARE(headerOf(accordion.tab(0))->background(), panel);

        // Once the headers are styled by a caller, theme switches leave the header alone but still
        // recolour the body.
        accordion.setHeaderStyle(QColor(Qt::red), QColor(Qt::blue), 1);
        service->selectTheme(QStringLiteral("light"));
        QCOMPARE(headerOf(accordion.tab(0))->background(), QColor(Qt::red));
        QCOMPARE(accordion.tab(0)->background(), QColor(Qt::white));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestExpander)
#include "tst_expander.moc"
