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
        found << id + QStringLiteral("squeezed to %1 x %2 of %3 x %4")
                          .arg(panel->width()).arg(panel->height()).arg(least.width()).arg(least.height());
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

// The rules every cell of the table holds (rulesInEveryCell).

// The labels of the results (SBP, DBP, the heart rate's level or its tag on
// the axis) that leave their plot or lie on another of its texts: a value
// label, a time label, an axis title or a legend. A sliver of a pixel where
// two texts' boxes touch does not count.
QStringList resultsOnTexts(VasomerDeviceView* panel)
{
    const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
    QStringList found;
    for (SignalViewer* plot : panel->findChildren<SignalViewer*>()) {
        if (!plot->isVisible())
            continue;
        const QList<QRect> texts = plot->otherTextRects();
        for (const QRect& label : plot->markerLabelRects()) {
            if (!plot->rect().contains(label))
                found << id + QStringLiteral("result at %1,%2 outside its plot").arg(label.x()).arg(label.y());
            for (const QRect& text : texts) {
                const QRect both = label & text;
                if (both.width() > 1 && both.height() > 1)
                    found << id + QStringLiteral("result at %1,%2 on a text at %3,%4")
                                      .arg(label.x()).arg(label.y()).arg(text.x()).arg(text.y());
            }
        }
    }
    return found;
}

// The buttons of the shown panels that a person cannot reach: outside the
// window, or, in the area the panels scroll in, beyond its width (it may
// scroll up and down only, and sideways too in a window smaller than its
// least size, on a small screen).
QStringList buttonsOutOfReach(QWidget* window, const QList<VasomerDeviceView*>& panels, bool sideways)
{
    QStringList found;
    for (VasomerDeviceView* panel : panels) {
        if (!panel->isVisible())
            continue;
        QScrollArea* area = nullptr;
        for (QWidget* up = panel->parentWidget(); up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea*>(up);
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            QWidget* frame = area ? area->widget() : window;
            const QRect place(button->mapTo(frame, QPoint(0, 0)), button->size());
            const QRect reach = area && !sideways ? QRect(0, 0, area->viewport()->width(), frame->height())
                                                  : frame->rect();
            if (!reach.contains(place))
                found << panel->getDevice()->getId() + QLatin1Char(' ') + nameOf(button) + QStringLiteral(" out of reach");
        }
    }
    return found;
}

// The rodent and comment fields beside empty room in their row: a gap wider
// than the strip's own between neighbouring controls, or at the row's ends.
QStringList narrowFields(VasomerDeviceView* panel)
{
    constexpr int WidestGap = 20; // the gap before Save and its spacings
    QStringList found;
    QWidget* header = panel->findChild<QWidget*>(QStringLiteral("deviceHeader"));
    auto isControl = [](QWidget* widget) {
        return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
               || qobject_cast<QLabel*>(widget) || qobject_cast<HeartRateWidget*>(widget);
    };
    for (const char* name : {"rodentEditor", "commentEditor"}) {
        QWidget* editor = panel->findChild<QWidget*>(QLatin1String(name));
        if (!editor || !editor->isVisible())
            continue;
        const QRect field(editor->mapTo(header, QPoint(0, 0)), editor->size());
        QList<QRect> row;
        for (QWidget* widget : header->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !isControl(widget))
                continue;
            bool inside = false;
            for (QWidget* up = widget->parentWidget(); up && up != header && !inside; up = up->parentWidget())
                inside = isControl(up);
            const QRect place(widget->mapTo(header, QPoint(0, 0)), widget->size());
            if (!inside && place.top() < field.bottom() && place.bottom() > field.top())
                row << place;
        }
        std::sort(row.begin(), row.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        int reached = 0;
        int widest = 0;
        for (const QRect& place : std::as_const(row)) {
            widest = std::max(widest, place.left() - reached);
            reached = std::max(reached, place.right() + 1);
        }
        widest = std::max(widest, header->width() - reached);
        if (widest > WidestGap)
            found << panel->getDevice()->getId() + QLatin1Char(' ') + QLatin1String(name)
                         + QStringLiteral(" %1 px beside %2 px of empty room").arg(editor->width()).arg(widest);
    }
    return found;
}

// How strongly a control's icon and caption stand out from its background
// in a grab of the window: inside its border, the pixel farthest from the
// most frequent colour.
double inkContrast(const QImage& grab, QWidget* window, QWidget* control)
{
    const qreal ratio = grab.devicePixelRatio();
    const QRect place = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(4, 4, -4, -4);
    const QRect pixels(QPoint(qRound(place.x() * ratio), qRound(place.y() * ratio)),
                       QSize(qRound(place.width() * ratio), qRound(place.height() * ratio)));
    return ThemeTesting::textContrast(grab, pixels);
}

// Disabled buttons among `buttons` whose icon and caption are not visibly
// dimmer than every enabled one's: at most two thirds of its contrast.
QStringList disabledNotDimmer(const QImage& grab, QWidget* window, const QList<QPushButton*>& buttons,
                              const QString& prefix)
{
    QList<QPushButton*> shown;
    for (QPushButton* button : buttons)
        if (button->isVisible() && !button->isFlat() && !button->icon().isNull()
            && button->visibleRegion().boundingRect() == button->rect())
            shown << button;
    double enabled = 1e9;
    for (QPushButton* button : std::as_const(shown))
        if (button->isEnabled())
            enabled = std::min(enabled, inkContrast(grab, window, button));
    QStringList found;
    for (QPushButton* button : std::as_const(shown)) {
        const double contrast = inkContrast(grab, window, button);
        if (!button->isEnabled() && contrast * 3 > enabled * 2)
            found << prefix + nameOf(button) + QStringLiteral(" disabled at %1:1 beside %2:1")
                                                   .arg(contrast, 0, 'f', 1).arg(enabled, 0, 'f', 1);
    }
    return found;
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
    model.getSettings()->setUseVirtualVasomer(qEnvironmentVariableIntValue("VASOMER_DEVICES") > 0
                                                  ? qEnvironmentVariableIntValue("VASOMER_DEVICES")
                                                  : 4);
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
    // With VASOMER_RULES, the rules of every cell (rulesInEveryCell), the
    // disabled look once the devices are turned off.
    const bool rules = qEnvironmentVariableIsSet("VASOMER_RULES");
    QStringList broken;
    if (rules) {
        for (VasomerDeviceView* panel : panels)
            if (panel->isVisible())
                broken << resultsOnTexts(panel) << narrowFields(panel);
        const bool leastSize = size.width() >= 800 && size.height() >= 600;
        broken << buttonsOutOfReach(&window, panels, !leastSize);
        if (leastSize && scrollBars.contains(QStringLiteral("horizontal")))
            broken << QStringLiteral("the panels scroll sideways");
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("stopAll")), Qt::LeftButton);
        settle();
        const QImage grab = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ThemeTesting::keepSnapshot(grab, QStringLiteral("rules-%1-%2-%3-%4-%5.png")
                                             .arg(sizeName, qEnvironmentVariable("VASOMER_VIEW"))
                                             .arg(panels.size())
                                             .arg(language, theme));
        for (VasomerDeviceView* panel : panels)
            if (panel->isVisible())
                broken << disabledNotDimmer(grab, &window, panel->findChildren<QPushButton*>(),
                                            panel->getDevice()->getId() + QLatin1Char(' '));
        broken << disabledNotDimmer(grab, &window,
                                    window.findChild<QPushButton*>(QStringLiteral("startAll"))
                                        ->parentWidget()->findChildren<QPushButton*>(),
                                    QStringLiteral("all devices: "));
        return QStringLiteral("rules: ") + broken.join(QLatin1Char(','));
    }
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

    // The rules of the window in every cell that matters: after the devices
    // were turned on, measured and stopped, no result's label lies on
    // another text of its plot or outside it, every button of a panel can
    // be reached (the panels scroll up and down only, and not even that at
    // 800 x 600 or larger), a disabled button is visibly dimmer than an
    // enabled one, and the rodent and comment fields take the room their
    // row leaves. The screens are physical pixels, their scale process-wide,
    // so each cell runs in a child; its window fills its screen.
    void rulesInEveryCell_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        const struct
        {
            const char* screen;
            const char* scale;
            const char* view;
            int devices;
            const char* language;
            const char* theme;
        } cells[] = {
            {"800x600", "1", "grid", 4, "en_US", "light"},     {"800x600", "1", "grid", 4, "ru_RU", "dark"},
            {"800x600", "1", "tabs", 2, "en_US", "dark"},      {"800x600", "1", "grid", 1, "ru_RU", "light"},
            {"1024x768", "1.5", "grid", 4, "ru_RU", "light"},  {"1024x768", "1.5", "tabs", 1, "en_US", "dark"},
            {"1366x768", "1", "grid", 2, "en_US", "light"},    {"1366x768", "1", "grid", 2, "ru_RU", "dark"},
            {"1366x768", "1", "tabs", 4, "en_US", "dark"},     {"1366x768", "2", "grid", 4, "en_US", "dark"},
            {"1366x768", "2", "grid", 1, "ru_RU", "light"},    {"1920x1080", "2", "grid", 2, "ru_RU", "dark"},
            {"1920x1080", "2", "tabs", 4, "en_US", "light"},   {"1920x1080", "2", "grid", 1, "en_US", "dark"},
        };
        for (const auto& cell : cells)
            QTest::addRow("%s at %s, %s of %d, %s, %s", cell.screen, cell.scale, cell.view, cell.devices,
                          cell.language, cell.theme)
                << cell.screen << cell.scale << cell.view << cell.devices << cell.language << cell.theme;
    }
    void rulesInEveryCell()
    {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        QFETCH(QString, view);
        QFETCH(int, devices);
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QTemporaryDir dir;
        const QString platform = AppTesting::offscreenPlatformWithScreen(dir, screen);
        QVERIFY(!platform.isEmpty());
        const double factor = scale.toDouble();
        const QString window = QStringLiteral("%1x%2")
                                   .arg(int(screen.section(QLatin1Char('x'), 0, 0).toInt() / factor))
                                   .arg(int(screen.section(QLatin1Char('x'), 1, 1).toInt() / factor));
        const auto result = TestSupport::runScenario(QStringLiteral("fourPanelsWhole"),
                                                     {{"QT_QPA_PLATFORM", platform},
                                                      {"QT_SCALE_FACTOR", scale},
                                                      {"VASOMER_SIZE", window},
                                                      {"VASOMER_VIEW", view},
                                                      {"VASOMER_DEVICES", QString::number(devices)},
                                                      {"VASOMER_LANGUAGE", language},
                                                      {"VASOMER_THEME", theme},
                                                      {"VASOMER_MEASURED", "1"},
                                                      {"VASOMER_PROGRAM_FONTS", "1"},
                                                      {"VASOMER_RULES", "1"}},
                                                     120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("rules: "));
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
