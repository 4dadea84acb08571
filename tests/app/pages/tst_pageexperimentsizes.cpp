// The experiment page at each size of the main window: with four devices
// every text shows whole and nothing lies on anything else, in both
// languages and themes, at 1024 x 768 and in the smallest window (measured
// panels too, and in tabs); where the panels need more room than the window
// has, they scroll, and the focus brings a control into view. The page's
// devices, buttons and selectors are tested in tst_pageexperimentmulti.

#include "app/devicepanel/heartratewidget.h"
#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/suggestionswidget.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "pagetesting.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/controls/pagetabbutton.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidgetItem>

#include <algorithm>
#include <memory>

using namespace PageTesting;

namespace {

// The texts of the experiment page that do not show whole in `window`: the
// heart rate with its unit, a rodent or comment editor outside its panel, a
// caption of a panel's button, an entry of a header selector.
QStringList cutTexts(QWidget* window, const QList<VasomerDeviceView*>& panels)
{
    QStringList cut;
    for (VasomerDeviceView* panel : panels) {
        const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
        for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("heartRateText")))
            if (label->isVisible() && label->width() < label->fontMetrics().horizontalAdvance(label->text()))
                cut << id + label->text() + QStringLiteral(" in %1 px").arg(label->width());
        for (const char* name : {"rodentEditor", "commentEditor"}) {
            QWidget* editor = panel->findChild<QWidget*>(QLatin1String(name));
            // Inside its panel, and not clipped by what holds it there; the
            // area the panels scroll in may hide a part until scrolled.
            const QRect place(editor->mapTo(panel, QPoint(0, 0)), editor->size());
            QRect shown = editor->rect();
            for (QWidget* up = panel->parentWidget(); up; up = up->parentWidget())
                if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
                    shown &= QRect(editor->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
            if (editor->isVisible()
                && (!panel->rect().contains(place) || editor->visibleRegion().boundingRect() != shown))
                cut << id + QLatin1String(name);
        }
        for (QPushButton* button : panel->findChildren<QPushButton*>())
            if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
                cut << id + button->text();
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisible() || std::any_of(panels.cbegin(), panels.cend(), [box](QWidget* panel) {
                return panel->isAncestorOf(box);
            }))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        if (field.width() < box->fontMetrics().horizontalAdvance(box->currentText()))
            cut << box->currentText() + QStringLiteral(" in %1 px").arg(field.width());
    }
    return cut;
}

// A name for `widget` in a test's message.
QString nameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className());
}

// Where two of `widgets` overlap, one leaves `frame`, or one has less room
// than a layout gives it at least (its own parts would then lie on each
// other).
QStringList misplaced(QWidget* frame, const QList<QWidget*>& widgets, const QString& prefix)
{
    QStringList found;
    QList<QRect> places;
    for (QWidget* widget : widgets)
        places << QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
    for (int i = 0; i < widgets.size(); ++i) {
        const QSize least = QWidgetItem(widgets[i]).minimumSize();
        if (!frame->rect().contains(places[i]))
            found << prefix + nameOf(widgets[i]) + QStringLiteral(" outside");
        if (least.isValid() && (widgets[i]->width() < least.width() || widgets[i]->height() < least.height()))
            found << prefix + nameOf(widgets[i])
                         + QStringLiteral(" squeezed to %1 x %2").arg(widgets[i]->width()).arg(widgets[i]->height());
        for (int j = i + 1; j < widgets.size(); ++j)
            if (places[i].intersects(places[j]))
                found << prefix + nameOf(widgets[i]) + QStringLiteral(" on ") + nameOf(widgets[j]);
    }
    return found;
}

// The controls of `panel` a user sees, none counted inside another: where
// the panel has less room than its least, its rows lie on each other.
QStringList misplacedInPanel(VasomerDeviceView* panel)
{
    const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
    QStringList found;
    const QSize least = QWidgetItem(panel).minimumSize();
    if (panel->width() < least.width() || panel->height() < least.height())
        found << id + QStringLiteral("squeezed");
    auto isControl = [](QWidget* widget) {
        return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
               || qobject_cast<QComboBox*>(widget) || qobject_cast<QLabel*>(widget)
               || qobject_cast<HeartRateWidget*>(widget) || qobject_cast<ExperimentViewer*>(widget);
    };
    QList<QWidget*> controls;
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !isControl(widget))
            continue;
        bool inside = false;
        for (QWidget* up = widget->parentWidget(); up && up != panel && !inside; up = up->parentWidget())
            inside = isControl(up);
        if (!inside)
            controls << widget;
    }
    for (const QString& place : misplaced(panel, controls, id))
        if (!place.contains(QStringLiteral(" squeezed")))
            found << place;
    return found;
}

// The main window's top panel: the page switches and the header widgets
// beside each other inside it, each with its least room, and the switches'
// captions whole.
QStringList misplacedInTopPanel(QWidget* window)
{
    const QList<PageTabButton*> switches = window->findChildren<PageTabButton*>();
    QWidget* top = switches.first()->parentWidget();
    QList<QWidget*> items;
    for (QWidget* widget : top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (widget->isVisible())
            items << widget;
    QStringList found = misplaced(top, items, QStringLiteral("top panel: "));
    for (PageTabButton* button : switches) {
        bool captionShown = false;
        for (QLabel* caption : button->findChildren<QLabel*>()) {
            if (caption->isVisible() && caption->width() < caption->sizeHint().width())
                found << caption->text();
            captionShown = captionShown || (caption->isVisible() && !caption->text().isEmpty());
        }
        // A switch left with its icon still says its page, to the eye and
        // to assistive technology.
        if (!captionShown && (button->toolTip().isEmpty() || button->toolTip() != button->accessibleName()))
            found << button->accessibleName() + QStringLiteral(" without its caption in its tooltip");
    }
    return found;
}

// The results of a finished measurement that `panel` does not show in the
// part of the panels' area in view: its plots draw a label for the heart
// rate, the SBP and the DBP (three), each whole inside its plot and inside
// the area's viewport.
QStringList resultsOutOfView(VasomerDeviceView* panel)
{
    const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
    QWidget* viewport = nullptr;
    for (QWidget* up = panel->parentWidget(); up && !viewport; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
            viewport = area->viewport();
    int shown = 0;
    QStringList found;
    for (SignalViewer* plot : panel->findChildren<SignalViewer*>()) {
        for (const QRect& label : plot->markerLabelRects()) {
            const QRect inViewport(plot->mapTo(viewport, label.topLeft()), label.size());
            if (!plot->isVisible() || !plot->rect().contains(label) || !viewport->rect().contains(inViewport))
                found << id + QStringLiteral("result at %1,%2 out of view").arg(inViewport.x()).arg(inViewport.y());
            else
                ++shown;
        }
    }
    if (shown != 3)
        found << id + QStringLiteral("%1 of 3 results shown").arg(shown);
    return found;
}

// The scroll bars of what holds the panels, where they show.
QStringList panelScrollBars(PageExperimentMulti* page, const QList<VasomerDeviceView*>& panels)
{
    QStringList shown;
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
        if (area->isAncestorOf(panels.first()))
            for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                if (bar->isVisible())
                    shown << (bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal")
                                                                   : QStringLiteral("vertical"));
    return shown;
}

} // namespace


// The real main window at the size of the environment (1024 x 768 unless
// said) with four simulated devices turned on and the suggestions shown (the
// default), in the language and theme of the environment, each panel showing
// the widest heart rate a rodent has: what does not show whole (cutTexts),
// what lies on something else or has less room than its least (misplaced),
// and the scroll bars of the panels' area. Grabbed for a person to look at
// (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(fourPanelsWhole, TestSupport::AppKind::Widgets)
{
    // With VASOMER_PROGRAM_FONTS, the program's own fonts, whose widths
    // decide what fits in the real window, before its style sheet.
    if (qEnvironmentVariableIsSet("VASOMER_PROGRAM_FONTS"))
        Startup::loadFonts();
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    QTemporaryDir dir;
    RawDumpFolder::setOverride(dir.filePath(QStringLiteral("dump")));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    SimulatedTime time(&model);
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(AppTesting::colorThemeNamed(theme));
    if (qEnvironmentVariable("VASOMER_VIEW") == QLatin1String("tabs"))
        model.getSettings()->setViewMode(VasomerSettings::View_Tabs);

    const QString sizeName = qEnvironmentVariable("VASOMER_SIZE", QStringLiteral("1024x768"));
    const QSize size(sizeName.section(QLatin1Char('x'), 0, 0).toInt(), sizeName.section(QLatin1Char('x'), 1, 1).toInt());
    MainWindow window;
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    model.getSettings()->setUseVirtualVasomer(4);
    settle();
    auto* page = window.findChild<PageExperimentMulti*>();
    if (!page->findChild<SuggestionsWidget*>()->isVisible())
        return QStringLiteral("no suggestions");
    // Each tab seen in a large window first: the panels behind the one in
    // front keep the width they had there.
    if (auto* tabs = page->findChild<QTabWidget*>(); tabs && tabs->isVisible()) {
        window.resize(QSize(1600, 900));
        settle();
        for (int i = tabs->count() - 1; i >= 0; --i) {
            tabs->setCurrentIndex(i);
            settle();
        }
        window.resize(size);
        settle();
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("startAll")), Qt::LeftButton);
    time.run(1000);
    // With VASOMER_UNPROTECTED, the copies of finished measurements cannot be
    // written (a file stands where the recovery folder should be): each panel
    // says so under its strip.
    const bool unprotected = qEnvironmentVariableIsSet("VASOMER_UNPROTECTED");
    if (unprotected) {
        const QString recovery = QDir::cleanPath(model.getRecoveryFolder());
        QDir(recovery).removeRecursively();
        QFile blocker(recovery);
        if (!blocker.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot refuse the recovery folder");
    }
    // With VASOMER_MEASURED, each panel holds a finished measurement, its Save
    // button shown beside the others.
    if (qEnvironmentVariableIsSet("VASOMER_MEASURED")) {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("measureAll")), Qt::LeftButton);
        const bool finished = time.runUntil(
            [&window] {
                const QList<VasomerDeviceView*> all = window.findChildren<VasomerDeviceView*>();
                return std::none_of(all.begin(), all.end(), [](VasomerDeviceView* p) { return p->isMeasuring(); });
            },
            120000);
        if (!finished)
            return QStringLiteral("the measurements did not end");
    }

    const QList<VasomerDeviceView*> panels = shownPanels(page);
    for (HeartRateWidget* heart : page->findChildren<HeartRateWidget*>())
        heart->setHeartRate(499);
    settle();
    if (window.size() != size)
        return QStringLiteral("window of %1 x %2").arg(window.width()).arg(window.height());
    int warnings = 0;
    for (VasomerDeviceView* panel : panels)
        warnings += panel->protectionWarning().isEmpty() ? 0 : 1;
    ThemeTesting::keepSnapshot(&window, QStringLiteral("experiment-%1-four-%2%3")
                                            .arg(size.width())
                                            .arg(qEnvironmentVariableIsSet("VASOMER_MEASURED")
                                                     ? (unprotected ? QStringLiteral("unprotected-")
                                                                    : QStringLiteral("measured-"))
                                                     : QString())
                                            .arg(qEnvironmentVariable("VASOMER_VIEW") == QLatin1String("tabs")
                                                     ? QStringLiteral("tabs-")
                                                     : QString())
                                            + language
                                            + QLatin1Char('-') + theme + QStringLiteral(".png"));
    const QStringList cut = cutTexts(&window, panels);
    QStringList misplacedControls = misplacedInTopPanel(&window);
    for (VasomerDeviceView* panel : panels)
        misplacedControls << misplacedInPanel(panel);
    // The heart rate, SBP and DBP of each finished measurement in view (the
    // panel in front in tabs), where no warning under the strips takes the
    // room.
    if (qEnvironmentVariableIsSet("VASOMER_MEASURED") && !unprotected)
        for (VasomerDeviceView* panel : panels)
            if (panel->isVisible())
                misplacedControls << resultsOutOfView(panel);
    const QStringList scrollBars = panelScrollBars(page, panels);
    // A window made small and then large again shows the panels as one
    // made large at once: none stays as wide as the small window needed.
    QString afterGrowing;
    if (size.width() < 1024) {
        window.resize(QSize(1024, 768));
        settle();
        afterGrowing = QStringLiteral("; at 1024 x 768 then: ") + panelScrollBars(page, panels).join(QLatin1Char(','));
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("stopAll")), Qt::LeftButton);
    return QString::number(panels.size()) + QStringLiteral(" panels, cut: ") + cut.join(QLatin1Char(','))
           + QStringLiteral("; misplaced: ") + misplacedControls.join(QLatin1Char(','))
           + QStringLiteral("; scroll bars: ") + scrollBars.join(QLatin1Char(',')) + afterGrowing
           + (unprotected ? QStringLiteral("; warnings: %1").arg(warnings) : QString());
}

class TestPageExperimentSizes : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        // No serial port of the machine takes part.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void cleanupTestCase()
    {
        ComVasomerDiscovery::setDefaultPortLister({});
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        m_model->getSettings()->setColorTheme(StyleHelper::Light);
    }

    void cleanup()
    {
        AppTesting::stopModel(m_dir, m_model);
    }

    // At 1024 x 768 with four devices and the suggestions, every text of the
    // page shows whole and nothing lies on anything else, in both languages
    // and themes, and everything fits without scrolling.
    void fourPanelsWhole_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }
    void fourPanelsWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("fourPanelsWhole"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars: "));
    }

    // In the smallest window the same holds: the panels may scroll rather
    // than lie over their own rows, and the top panel gives up room before
    // its widgets lie on each other.
    void fourPanelsWholeInSmallestWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<bool>("unprotected");
        // Measured: each panel holds a finished measurement, whose Save
        // button joins the others in the strip. Unprotected: besides, its
        // copy cannot be written, which a warning under the strip says.
        for (const bool measured : {false, true})
            for (const bool unprotected : {false, true})
                for (const char* theme : {"light", "dark"})
                    for (const char* language : {"en_US", "ru_RU"})
                        if (measured || !unprotected)
                            QTest::addRow("%s, %s%s%s", language, theme, measured ? ", measured" : "",
                                          unprotected ? ", unprotected" : "")
                                << QString::fromLatin1(language) << QString::fromLatin1(theme) << measured
                                << unprotected;
    }
    void fourPanelsWholeInSmallestWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(bool, measured);
        QFETCH(bool, unprotected);
        QMap<QString, QString> environment{{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}, {"VASOMER_SIZE", "800x600"}};
        if (measured)
            environment.insert(QStringLiteral("VASOMER_MEASURED"), QStringLiteral("1"));
        if (unprotected)
            environment.insert(QStringLiteral("VASOMER_UNPROTECTED"), QStringLiteral("1"));
        const auto result = TestSupport::runScenario(QStringLiteral("fourPanelsWhole"), environment);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars:")),
                 qPrintable(result.output));
        // Up and down only: the panels' rows may scroll, their width fits
        // (the heart rate and Save make way).
        QVERIFY2(!result.output.contains(QStringLiteral("horizontal")), qPrintable(result.output));
        // The warnings make the panels taller: in a larger window they may
        // still scroll up and down.
        QVERIFY2(unprotected ? result.output.endsWith(QStringLiteral("; warnings: 4"))
                             : result.output.endsWith(QStringLiteral("; at 1024 x 768 then: ")),
                 qPrintable(result.output));
    }

    // In tabs the panel in front has the whole width of the smallest window:
    // the panels behind it, laid out wider before, do not make it scroll
    // sideways.
    void tabsInSmallestWindow()
    {
        const auto result = TestSupport::runScenario(
            QStringLiteral("fourPanelsWhole"),
            {{"VASOMER_LANGUAGE", "ru_RU"}, {"VASOMER_THEME", "dark"}, {"VASOMER_SIZE", "800x600"}, {"VASOMER_VIEW", "tabs"}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars: ")),
                 qPrintable(result.output));
        QVERIFY2(!result.output.contains(QStringLiteral("horizontal")), qPrintable(result.output));
    }

    // On a 1024 x 768 screen at 150 % (the window at its least size there,
    // 681 x 510 logical pixels) and in a window of 1024 x 768 logical pixels
    // at 150 %, in tabs, the panel in front keeps the width it is shown in
    // when a finished measurement brings its Save button: nothing scrolls
    // sideways, and its results are in view, in both languages. (The tab
    // widget once asked for a frame's width more than it gave its page, and
    // the panel, whose least width follows the width it is given, grew by it
    // at every layout.)
    void tabsMeasuredAtOneAndAHalf_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("screen"); // physical pixels
        QTest::addColumn<QString>("window"); // logical pixels
        for (const char* language : {"en_US", "ru_RU"}) {
            QTest::addRow("%s, small screen", language) << language << "1024x768" << "681x510";
            QTest::addRow("%s, large window", language) << language << "1600x1200" << "1024x768";
        }
    }
    void tabsMeasuredAtOneAndAHalf()
    {
        QFETCH(QString, language);
        QFETCH(QString, screen);
        QFETCH(QString, window);
        QTemporaryDir dir;
        const QString platform = AppTesting::offscreenPlatformWithScreen(dir, screen);
        QVERIFY(!platform.isEmpty());
        const auto result = TestSupport::runScenario(QStringLiteral("fourPanelsWhole"),
                                                     {{"QT_QPA_PLATFORM", platform},
                                                      {"VASOMER_LANGUAGE", language},
                                                      {"VASOMER_THEME", "light"},
                                                      {"QT_SCALE_FACTOR", "1.5"},
                                                      {"VASOMER_SIZE", window},
                                                      {"VASOMER_VIEW", "tabs"},
                                                      {"VASOMER_MEASURED", "1"},
                                                      {"VASOMER_PROGRAM_FONTS", "1"}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        // A window narrower than 1024 is made 1024 x 768 afterwards.
        QCOMPARE(result.output, QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars: ")
                                    + (window == QLatin1String("1024x768") ? QString()
                                                                            : QStringLiteral("; at 1024 x 768 then: ")));
    }

    // Where the panels need more height than the window has, they scroll:
    // a control reached by Tab comes into view, and the area itself is no
    // Tab stop.
    void tabScrollsToTheFocus()
    {
        Host host;
        host.resize(760, 340);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        m_model->getSettings()->setUseVirtualVasomer(4);
        settle();
        auto* area = host.page->findChild<QScrollArea*>(QStringLiteral("deviceArea"));
        QVERIFY(area);
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        const QList<VasomerDeviceView*> panels = shownPanels(host.page);
        QCOMPARE(panels.size(), 4);
        QPushButton* target = panels.last()->findChild<QPushButton*>(QStringLiteral("Turn on"));
        QVERIFY(target);
        QWidget* before = target->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        area->verticalScrollBar()->setValue(0);
        auto shown = [area](QWidget* widget) {
            return area->viewport()->rect().contains(
                QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size()));
        };
        QVERIFY(!shown(target));
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(target->hasFocus());
        QVERIFY(shown(target));
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageExperimentSizes)
#include "tst_pageexperimentsizes.moc"
