// The pages in the colour theme chosen last, whatever the order in which the
// user changes the theme and the experiment page's view mode, and whatever
// is built or moved after a change: the real main window with simulated
// devices, changed on its settings page and grabbed after each change.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/suggestionswidget.h"
#include "app/shell/mainwindow.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/rawdumpfolder.h"
#include "pagetesting.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/controls/pagetabbutton.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/propertylistcontrol.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace PageTesting;

namespace {

// Chooses a value on the settings page as a user does: the Settings page,
// an arrow key and Enter on the property's choice box until the setting
// holds `wanted`, and back to `page` (staying with none). False where the
// box is not there or never reaches the value.
bool chooseOnSettingsPage(QWidget* window, const QString& property, int wanted, const QString& page)
{
    VasomerSettings* settings = VasomerModel::currentSettings();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Settings")), Qt::LeftButton);
    settle();
    QComboBox* box = nullptr;
    for (PropertyListControl* list : window->findChildren<PropertyListControl*>())
        if (BasePropertyView* view = list->getWidgetInfo(property).editor; view && view->isVisible())
            box = qobject_cast<QComboBox*>(view->getEditor());
    if (!box)
        return false;
    box->setFocus(Qt::TabFocusReason);
    const QByteArray name = property.toLatin1();
    const auto value = [settings, &name] { return settings->property(name.constData()).toInt(); };
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        for (int presses = 0; presses < box->count() && value() != wanted; ++presses) {
            QTest::keyClick(box, key);
            QTest::keyClick(box, Qt::Key_Return);
            settle();
        }
    }
    if (!page.isEmpty()) {
        QTest::mouseClick(window->findChild<QPushButton*>(page), Qt::LeftButton);
        settle();
    }
    return value() == wanted;
}

// Where `rect` of `widget` lies in a grab of `window`, in the grab's pixels
// (more than the window's at a scale above 100 %).
QRect inGrab(const QImage& image, QWidget* window, QWidget* widget, const QRect& rect)
{
    const qreal ratio = image.devicePixelRatio();
    const QRectF place(QPointF(widget->mapTo(window, rect.topLeft())) * ratio, QSizeF(rect.size()) * ratio);
    return place.toRect() & image.rect();
}

// Empty where the grab shows `colour` as the widget's background (the most
// frequent colour of its area, of every fourth pixel across and down), else
// the name with the colour it shows.
QString backgroundFault(const QImage& image, QWidget* window, QWidget* widget, const QColor& colour,
                        const QString& name)
{
    const QRect area = inGrab(image, window, widget, widget->rect());
    const QImage sampled = image.copy(area).scaled(area.size() / 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QColor shown = ThemeTesting::dominantColour(sampled, sampled.rect());
    const bool near = qAbs(shown.red() - colour.red()) < 8 && qAbs(shown.green() - colour.green()) < 8
                      && qAbs(shown.blue() - colour.blue()) < 8;
    return near ? QString() : name + QLatin1Char(' ') + shown.name();
}

QColor themeColour(const char* name)
{
    return StyleHelper::Instance()->getThemeColor(QLatin1String(name));
}

// The buttons of the page and its header that show a themed icon alone,
// where the icon does not show in the theme's icon colour (white in the dark
// theme, #303030 in the light one): its ink, the pixel of the icon's square
// that stands out most from the square's most frequent colour, is another.
QStringList iconFaults(const QImage& image, QWidget* window, PageExperimentMulti* page)
{
    const QColor colour = StyleHelper::Instance()->isDark() ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30);
    QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
    for (QWidget* widget : page->getHeaderWidgets())
        for (QPushButton* button : widget->findChildren<QPushButton*>())
            if (!buttons.contains(button))
                buttons << button;
    QStringList faults;
    for (QPushButton* button : std::as_const(buttons)) {
        // The connection indicators keep their colours in both themes.
        if (!button->isVisible() || !button->isEnabled() || !button->text().isEmpty() || button->icon().isNull()
            || button->objectName().startsWith(QLatin1String("device")))
            continue;
        QRect icon(QPoint(0, 0), button->iconSize());
        icon.moveCenter(button->rect().center());
        const QRect square = inGrab(image, window, button, icon);
        const QColor background = ThemeTesting::dominantColour(image, square);
        QColor ink = background;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (const QColor pixel(image.pixel(x, y));
                    ThemeTesting::contrast(pixel, background) > ThemeTesting::contrast(ink, background))
                    ink = pixel;
        if (qAbs(ink.red() - colour.red()) > 40 || qAbs(ink.green() - colour.green()) > 40
            || qAbs(ink.blue() - colour.blue()) > 40)
            faults << button->objectName() + QStringLiteral(" icon ") + ink.name();
    }
    return faults;
}

// What of the experiment page does not show the theme's colours: each shown
// panel and its plots (the theme's background), the page in the margin
// around the panels, the top panel, the suggestions and the icons of the
// buttons (iconFaults). In tabs each tab is brought to the front in turn, by
// a click on it. The grabs are kept for a person to look at, named after
// `step`.
QStringList experimentFaults(QWidget* window, PageExperimentMulti* page, const QString& step)
{
    QStringList faults;
    auto* tabs = page->findChild<QTabWidget*>();
    const bool inTabs = tabs->isVisible();
    for (int i = 0; i < (inTabs ? tabs->count() : 1); ++i) {
        if (inTabs) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            settle();
        }
        const QImage image = ThemeTesting::grabOf(*window);
        ThemeTesting::keepSnapshot(image, step + (inTabs ? QStringLiteral("-tab%1").arg(i + 1) : QString())
                                              + QStringLiteral(".png"));
        for (VasomerDeviceView* panel : shownPanels(page)) {
            if (!panel->isVisible())
                continue;
            const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
            faults << backgroundFault(image, window, panel, themeColour("--z-bg"), id + QStringLiteral("panel"));
            for (SignalViewer* plot : panel->findChildren<SignalViewer*>())
                faults << backgroundFault(image, window, plot, themeColour("--z-bg"), id + plot->objectName());
        }
        faults << iconFaults(image, window, page);
        auto* area = page->findChild<QScrollArea*>(QStringLiteral("deviceArea"));
        const QColor margin = ThemeTesting::pixelAt(image, inGrab(image, window, area, QRect(2, 2, 1, 1)).topLeft());
        if (margin != themeColour("--z-idle-bg"))
            faults << QStringLiteral("page ") + margin.name();
        faults << backgroundFault(image, window, window->findChild<PageTabButton*>()->parentWidget(),
                                  themeColour("--z-panel-bg"), QStringLiteral("top panel"));
        faults << backgroundFault(image, window, page->findChild<SuggestionsWidget*>(), themeColour("--z-panel-bg"),
                                  QStringLiteral("suggestions"));
    }
    faults.removeAll(QString());
    return faults;
}

// The records page's plots where they do not show the theme's background,
// with its record chosen in the table. The grab is kept as `fileName`.
QStringList recordsFaults(QWidget* window, const QString& fileName)
{
    auto* table = window->findChild<QTableView*>(QStringLiteral("recordsTable"));
    if (!table || table->model()->rowCount() != 1)
        return {QStringLiteral("no record listed")};
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    settle();
    const QImage image = ThemeTesting::grabOf(*window);
    ThemeTesting::keepSnapshot(image, fileName);
    QStringList faults;
    int plots = 0;
    for (ExperimentViewer* viewer : window->findChildren<ExperimentViewer*>()) {
        if (!viewer->isVisible())
            continue;
        for (SignalViewer* plot : viewer->findChildren<SignalViewer*>()) {
            ++plots;
            faults << backgroundFault(image, window, plot, themeColour("--z-bg"), plot->objectName());
        }
    }
    faults.removeAll(QString());
    return plots == 2 ? faults : QStringList{QStringLiteral("%1 plots shown").arg(plots)};
}

QString report(int step, const QString& state, const QStringList& faults)
{
    return QStringLiteral("%1 %2: %3").arg(step).arg(state, faults.isEmpty() ? QStringLiteral("none")
                                                                             : faults.join(QStringLiteral(", ")));
}

// How a text or an icon in `rect` of `widget` reads in a grab of `window`:
// empty where it reaches `least`:1 against its background, else the name
// with what it reaches.
QString contrastFault(const QImage& image, QWidget* window, QWidget* widget, const QRect& rect, double least,
                      const QString& name)
{
    const double ratio = ThemeTesting::textContrast(image, inGrab(image, window, widget, rect));
    return ratio >= least ? QString() : QStringLiteral("%1 %2:1").arg(name).arg(ratio, 0, 'f', 2);
}

// The rodent and comment fields before a measurement: their icons (3:1) and
// their placeholders, the only labels they show (4.5:1).
QStringList editorFaults(const QImage& image, QWidget* window, VasomerDeviceView* panel)
{
    QStringList faults;
    int placeholders = 0;
    for (const char* name : {"rodentEditor", "commentEditor"}) {
        auto* field = panel->findChild<QLineEdit*>(QLatin1String(name));
        if (!field || !field->isVisible() || !field->text().isEmpty())
            return {QStringLiteral("%1 not shown empty").arg(QLatin1String(name))};
        const QRect inner = field->rect().adjusted(3, 3, -3, -3);
        // The style sheet's 28 pixels at the left hold the icon.
        faults << contrastFault(image, window, field, QRect(inner.left(), inner.top(), 25, inner.height()), 3.0,
                                QLatin1String(name) + QStringLiteral(" icon"));
        // A narrow field drops a placeholder that it cannot show whole.
        if (!field->placeholderText().isEmpty()) {
            ++placeholders;
            faults << contrastFault(image, window, field, inner.adjusted(28, 0, 0, 0), 4.5,
                                    QLatin1String(name) + QStringLiteral(" placeholder"));
        }
    }
    if (placeholders == 0)
        faults << QStringLiteral("no placeholder shown");
    return faults;
}

// Save on its green after a measurement: its icon and its caption, each at
// 4.5:1 or more. The button lays them out side by side, centred together.
QStringList saveFaults(const QImage& image, QWidget* window, QPushButton* save)
{
    // A narrow panel shows the icon alone.
    const int textWidth = save->text().isEmpty() ? 0 : save->fontMetrics().horizontalAdvance(save->text());
    const int iconWidth = save->iconSize().width();
    const int spacing = textWidth > 0 ? 4 : 0;
    const int left = (save->width() - iconWidth - spacing - textWidth) / 2;
    const int top = 4;
    const int height = save->height() - 8;
    QStringList faults{
        contrastFault(image, window, save, QRect(left, top, iconWidth, height), 4.5, QStringLiteral("Save icon"))};
    if (textWidth > 0)
        faults << contrastFault(image, window, save, QRect(left + iconWidth + spacing, top, textWidth, height), 4.5,
                                QStringLiteral("Save caption"));
    return faults;
}

// The focus ring of a checked button of the top panel, given the focus as
// the Tab key gives it: at the middle of its top and bottom sides, its outer
// pixel against the panel beside it and against the accent inside (3:1).
QStringList checkedFocusFaults(QWidget* window, QPushButton* button, const QString& name)
{
    if (!button || !button->isVisible() || !button->isChecked())
        return {name + QStringLiteral(" not shown checked")};
    button->setFocus(Qt::TabFocusReason);
    settle();
    const QImage image = ThemeTesting::grabOf(*window);
    ThemeTesting::keepSnapshot(image, QStringLiteral("focus-%1-%2-%3.png")
                                          .arg(name, qEnvironmentVariable("VASOMER_LANGUAGE"),
                                               qEnvironmentVariable("VASOMER_THEME")));
    const QRect r = inGrab(image, window, button, button->rect());
    const QColor fill = themeColour("--z-accent");
    QStringList faults;
    for (const auto& [outside, ring] : {std::pair{QPoint(r.center().x(), r.top() - 1), QPoint(r.center().x(), r.top())},
                                        std::pair{QPoint(r.center().x(), r.bottom() + 1),
                                                  QPoint(r.center().x(), r.bottom())}}) {
        if (!image.rect().contains(outside))
            continue;
        const QColor colour = ThemeTesting::pixelAt(image, ring);
        const double fromPanel = ThemeTesting::contrast(colour, ThemeTesting::pixelAt(image, outside));
        const double fromFill = ThemeTesting::contrast(colour, fill);
        if (fromPanel < 3.0 || fromFill < 3.0)
            faults << QStringLiteral("%1 ring %2:1 from the panel, %3:1 from the fill")
                          .arg(name)
                          .arg(fromPanel, 0, 'f', 2)
                          .arg(fromFill, 0, 'f', 2);
    }
    return faults;
}

} // namespace

// The real main window at 1024 x 768 with one simulated device, in the
// language and theme of the environment: the rodent and comment fields'
// icons and placeholders before a measurement, Save after it, and the focus
// on the current page's switch; then, with four devices, on the view switch.
// What reads too faintly, or "none".
VASOMER_SCENARIO_KIND(panelContrasts, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook(qEnvironmentVariable("VASOMER_LANGUAGE"), QString());
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    RawDumpFolder::setOverride(dir.filePath(QStringLiteral("dump")));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    SimulatedTime time(&model);
    VasomerSettings* settings = model.getSettings();
    settings->setStartFullscreen(false);
    settings->setColorTheme(qEnvironmentVariable("VASOMER_THEME") == QLatin1String("dark") ? StyleHelper::Dark
                                                                                       : StyleHelper::Light);
    settings->setViewMode(VasomerSettings::View_Grid);
    MainWindow window;
    window.resize(1024, 768);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    settings->setUseVirtualVasomer(1);
    settle();
    auto* page = window.findChild<PageExperimentMulti*>();
    VasomerDeviceView* panel = shownPanels(page).value(0);
    if (!panel)
        return QStringLiteral("no panel");
    const QString suffix = qEnvironmentVariable("VASOMER_LANGUAGE") + QLatin1Char('-') + qEnvironmentVariable("VASOMER_THEME");
    QStringList faults;
    QImage image = ThemeTesting::grabOf(window);
    ThemeTesting::keepSnapshot(image, QStringLiteral("panel-before-%1.png").arg(suffix));
    faults << editorFaults(image, &window, panel);

    const auto press = [panel](const char* caption) {
        auto* button = panel->findChild<QPushButton*>(QCoreApplication::translate("VasomerDeviceView", caption));
        if (button && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
        settle();
    };
    press("Turn on");
    time.run(2000);
    press("Measure");
    auto* save = panel->findChild<QPushButton*>(QCoreApplication::translate("Generic", "Save"));
    if (!save || !time.runUntil([save] { return save->isVisible() && save->isEnabled(); }, 120000))
        return QStringLiteral("Save never offered");
    settle();
    image = ThemeTesting::grabOf(window);
    ThemeTesting::keepSnapshot(image, QStringLiteral("panel-after-%1.png").arg(suffix));
    faults << saveFaults(image, &window, save);

    PageTabButton* current = nullptr;
    for (PageTabButton* button : window.findChildren<PageTabButton*>())
        if (button->isChecked())
            current = button;
    faults << checkedFocusFaults(&window, current, QStringLiteral("page switch"));
    // The view switches show with more than one device.
    settings->setUseVirtualVasomer(4);
    settle();
    faults << checkedFocusFaults(&window, window.findChild<QPushButton*>(QStringLiteral("gridSwitch")),
                                 QStringLiteral("view switch"));
    faults.removeAll(QString());
    return faults.isEmpty() ? QStringLiteral("none") : faults.join(QStringLiteral("; "));
}

// The real main window at 1024 x 768 with four simulated devices running,
// started in the grid and in the theme of the environment, with one stored
// record. On the settings page the user changes the colour theme (T) or the
// view mode (V), one at a time: TVTVT. From the light theme its neighbouring
// pairs are light to dark then grid to tabs, grid to tabs then dark to
// light, dark to light then tabs to grid, and tabs to grid then light to
// dark; from the dark theme the same with the themes swapped: between them,
// either change before the other in every direction of both. The first two
// changes are made as the user who found the fault made them, both before
// going back to the experiment page; after each of the others the user goes
// back at once. There, after each change: what of the page does not show the
// theme chosen last (experimentFaults), or "none". Then the records page,
// built only now, its record chosen: its plots (recordsFaults).
VASOMER_SCENARIO_KIND(themeAndViewModeInAnyOrder, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook(QStringLiteral("en_US"), QString());
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    RawDumpFolder::setOverride(dir.filePath(QStringLiteral("dump")));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    SimulatedTime time(&model);
    bool dark = qEnvironmentVariable("VASOMER_THEME") == QLatin1String("dark");
    bool tabs = false;
    VasomerSettings* settings = model.getSettings();
    settings->setStartFullscreen(false);
    settings->setColorTheme(dark ? StyleHelper::Dark : StyleHelper::Light);
    settings->setViewMode(VasomerSettings::View_Grid);
    if (!RecordFixtures::writeRecord(model.getRecordsFolder(), QStringLiteral("2026.12.15-10.00.00"),
                                     {QStringLiteral("Rat"), QString(), 120, 80, 400}, 20))
        return QStringLiteral("record not written");
    MainWindow window;
    window.resize(1024, 768);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    settings->setUseVirtualVasomer(4);
    settle();
    auto* page = window.findChild<PageExperimentMulti*>();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("startAll")), Qt::LeftButton);
    time.run(3000);

    const QString start = QLatin1String(dark ? "dark" : "light");
    const auto themeName = [&dark] { return QLatin1String(dark ? "dark" : "light"); };
    const auto chooseTheme = [&](const QString& back) {
        dark = !dark;
        return chooseOnSettingsPage(&window, QStringLiteral("ColorTheme"), dark ? StyleHelper::Dark : StyleHelper::Light,
                                    back);
    };
    const auto chooseViewMode = [&](const QString& back) {
        tabs = !tabs;
        return chooseOnSettingsPage(&window, QStringLiteral("ViewMode"),
                                    tabs ? VasomerSettings::View_Tabs : VasomerSettings::View_Grid, back);
    };
    QStringList results;
    const QString steps = QStringLiteral("TVTVT");
    for (int i = 0; i < steps.size(); ++i) {
        const QString back = i == 0 ? QString() : QStringLiteral("Experiment");
        if (!(steps.at(i) == QLatin1Char('T') ? chooseTheme(back) : chooseViewMode(back)))
            return QStringLiteral("step %1: the settings page did not take it").arg(i + 1);
        if (back.isEmpty())
            continue;
        time.run(1000);
        const QString state = themeName() + QLatin1Char(' ') + QLatin1String(tabs ? "tabs" : "grid");
        const QString name = QStringLiteral("theme-order-from-%1-%2-%3")
                                 .arg(start)
                                 .arg(i + 1)
                                 .arg(QString(state).replace(QLatin1Char(' '), QLatin1Char('-')));
        results << report(i + 1, state, experimentFaults(&window, page, name));
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("stopAll")), Qt::LeftButton);

    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Records")), Qt::LeftButton);
    settle();
    results << report(steps.size() + 1, themeName() + QStringLiteral(" records"),
                      recordsFaults(&window, QStringLiteral("theme-order-from-%1-records.png").arg(start)));
    return results.join(QStringLiteral("; "));
}

class TestPageThemes : public QObject
{
    Q_OBJECT

private slots:
    // In both languages and themes the rodent and comment fields' icons and
    // placeholders, Save's caption and icon on its green, and the focus ring
    // of a checked switch read clearly enough on the real window.
    void panelContrasts_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }
    void panelContrasts()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("panelContrasts"),
                                                     ThemeTesting::lookEnvironment(language, theme));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("none"));
    }

    // Whatever the order in which the user changes the colour theme and the
    // view mode, the plots, the panels, the page around them and the
    // buttons' icons show the theme chosen last; so do the plots of the
    // records page built after the changes.
    void themeAndViewModeInAnyOrder_data()
    {
        ThemeTesting::addThemeRows();
    }
    void themeAndViewModeInAnyOrder()
    {
        QFETCH(QString, theme);
        const auto result =
            TestSupport::runScenario(QStringLiteral("themeAndViewModeInAnyOrder"), {{"VASOMER_THEME", theme}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QString other = theme == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
        const QStringList expected = QStringLiteral("2 %1 tabs: none; 3 %2 tabs: none; 4 %2 grid: none; "
                                                    "5 %1 grid: none; 6 %1 records: none")
                                         .arg(other, theme)
                                         .split(QStringLiteral("; "));
        QCOMPARE(result.output.split(QStringLiteral("; ")), expected);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageThemes)
#include "tst_pagethemes.moc"
