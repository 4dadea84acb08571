// The main window on small screens: at its smallest size nothing the user
// needs is cut, and on a small screen at 150 % every page lays out with every
// control whole and in reach. Each row starts the window in a child process
// of its own, which makes these the slowest rows of the window's tests.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagesettings.h"
#include "app/shell/mainwindow.h"
#include "app/viewer/signalviewer.h"
#include "core/text/languagecontext.h"
#include "core/web/versionchecker.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/virtualvasomerdevice.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "tests/devices/simulatedclock.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"
#include "widgets/controls/pagetabbutton.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QWidgetItem>

namespace {

QStringList smallestWindowCuts(QWidget& window, VasomerDeviceView* panel);

// The window at its smallest size (800 x 600) with one device streaming, in
// the language the environment names: whether everything fits, and every
// text that is cut (a selector's entry, the heart rate with its unit, an
// editor's placeholder), as "what: shown width < needed width".
VASOMER_SCENARIO_KIND(smallestWindow, TestSupport::AppKind::Widgets)
{
    AppTesting::startLightInEnvironmentLanguage();
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setShowSuggestions(true);
    model.getSettings()->setUseVirtualVasomer(1);
    MainWindow window;
    window.resize(800, 600);
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");

    VasomerDeviceView* panel = window.findChild<VasomerDeviceView*>();
    auto* device = panel ? qobject_cast<VirtualVasomerDevice*>(panel->getDevice()) : nullptr;
    if (!device)
        return QStringLiteral("no device");
    SimulatedClock time;
    device->setClock(time.clock());
    panel->turnOn();
    time.run({device}, 4000);
    QCoreApplication::processEvents();
    ThemeTesting::keepSnapshot(&window, QStringLiteral("smallest-") + LanguageContext::currentLanguage()
                                            + QStringLiteral(".png"));
    QStringList cut = smallestWindowCuts(window, panel);

    // The records page with a stored record open: a long title widens the
    // table's columns, and the viewer brings selectors of its own.
    if (!RecordFixtures::openStoredRecord(model))
        return QStringLiteral("no record");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ThemeTesting::keepSnapshot(&window, QStringLiteral("smallest-records-") + LanguageContext::currentLanguage()
                                            + QStringLiteral(".png"));
    cut << smallestWindowCuts(window, nullptr);
    cut.removeDuplicates();
    return cut.join(QLatin1Char('|'));
}

QStringList smallestWindowCuts(QWidget& window, VasomerDeviceView* panel)
{
    QStringList cut;
    if (window.width() > 800 || window.minimumSizeHint().width() > 800)
        cut << QStringLiteral("window: %1 (needs %2) > 800").arg(window.width()).arg(window.minimumSizeHint().width());
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!combo->isVisible())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect text = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
        if (text.width() < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(combo->currentText()).arg(text.width()).arg(needed);
    }
    if (!panel)
        return cut;
    auto* rate = panel->findChild<QLabel*>(QStringLiteral("heartRateText"));
    if (!rate || rate->text().isEmpty())
        cut << QStringLiteral("no heart rate");
    else {
        const int needed = rate->fontMetrics().horizontalAdvance(rate->text());
        if (rate->contentsRect().width() < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(rate->text()).arg(rate->contentsRect().width()).arg(needed);
    }
    for (const char* name : {"rodentEditor", "commentEditor"}) {
        auto* editor = panel->findChild<QLineEdit*>(QString::fromLatin1(name));
        const QString placeholder = editor ? editor->placeholderText() : QString();
        if (!editor || placeholder.isEmpty())
            continue;
        // The text area: the frame less the padding the style sheet gives for the icon.
        const int room = editor->width() - 28 - 8;
        if (room < editor->fontMetrics().horizontalAdvance(placeholder))
            cut << QStringLiteral("%1: %2 < %3").arg(placeholder).arg(room).arg(editor->fontMetrics().horizontalAdvance(placeholder));
    }
    return cut;
}

namespace {

// Gives the update service's answer to the program as if it had come.
class OfferedVersion : public VersionChecker
{
public:
    static void offer(const QString& version)
    {
        VersionInfo info;
        info.valid = true;
        info.version = version;
        info.link = QStringLiteral("https://updates.example.org/get");
        Instance()->*(&OfferedVersion::_lastVersion) = info;
        emit Instance()->versionFound(info);
    }
};

// The plots of the window whose value labels run together: in the band of
// the labels' digits next to either side of the plot (clear of the axis
// titles beyond the labels), a run of inked pixel rows half as tall again as
// one label's digits, or two runs less than a third of that height apart,
// as "where: side rows".
QStringList labelsRunTogether(MainWindow& window, const QString& where)
{
    QStringList faults;
    for (SignalViewer* plot : window.findChildren<SignalViewer*>()) {
        if (!plot->isVisible() || plot->visibleRegion().isEmpty())
            continue;
        const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = image.devicePixelRatio();
        const QRect area = plot->plotRect();
        const QFontMetrics metrics = plot->fontMetrics();
        const int digits = metrics.tightBoundingRect(QStringLiteral("0123456789")).height();
        const int labelWidth = metrics.horizontalAdvance(QStringLiteral("0"));
        const int gap = SignalFrame::ValueLabelGap;
        // Down to just above the time labels under the plot.
        const int top = area.top() - digits;
        const int bottom = area.top() + area.height() + 6;
        const QList<QPair<QString, QRect>> bands{
            {QStringLiteral("left"), QRect(QPoint(area.left() - gap - labelWidth, top), QPoint(area.left() - gap - 1, bottom))},
            {QStringLiteral("right"), QRect(QPoint(area.x() + area.width() + gap + 1, top),
                                            QPoint(area.x() + area.width() + gap + labelWidth, bottom))}};
        for (const auto& [side, band] : bands) {
            const QRect pixels = QRect(QPoint(int(band.left() * ratio), int(band.top() * ratio)),
                                       QPoint(int(band.right() * ratio), int(band.bottom() * ratio)))
                                     .intersected(image.rect());
            const QColor background = ThemeTesting::dominantColour(image, pixels);
            // The runs of inked rows, each a label's digits where the labels
            // keep apart.
            QList<QPair<int, int>> runs;
            int runStart = -1;
            for (int y = pixels.top(); y <= pixels.bottom() + 1; ++y) {
                bool inked = false;
                for (int x = pixels.left(); y <= pixels.bottom() && x <= pixels.right() && !inked; ++x)
                    inked = ThemeTesting::contrast(QColor(image.pixel(x, y)), background) >= 2.0;
                if (inked && runStart < 0)
                    runStart = y;
                if (!inked && runStart >= 0) {
                    runs.append({runStart, y - 1});
                    runStart = -1;
                }
            }
            // Two labels read apart with a third of a label's height between them.
            const double least = digits / 3.0 * ratio;
            for (int i = 0; i < runs.size(); ++i) {
                const bool merged = runs[i].second - runs[i].first + 1 > digits * 1.5 * ratio;
                const bool close = i > 0 && runs[i].first - runs[i - 1].second - 1 < least;
                if (merged || close)
                    faults << QStringLiteral("%1: %2 labels run together at rows %3-%4 of %5")
                                  .arg(where, side)
                                  .arg(i > 0 && close ? runs[i - 1].first : runs[i].first)
                                  .arg(runs[i].second)
                                  .arg(plot->objectName());
            }
        }
    }
    return faults;
}

// The page switches as they stand: each one's place and width, and whether
// it shows its caption.
QString switchesAsShown(MainWindow& window)
{
    QStringList shown;
    for (PageTabButton* button : window.findChildren<PageTabButton*>()) {
        bool caption = false;
        for (QLabel* label : button->findChildren<QLabel*>())
            caption = caption || (label->isVisibleTo(button) && !label->text().isEmpty());
        shown << QStringLiteral("%1 at %2 width %3%4")
                     .arg(button->objectName())
                     .arg(button->mapTo(&window, QPoint()).x())
                     .arg(button->width())
                     .arg(caption ? QStringLiteral(" with caption") : QString());
    }
    return shown.join(QStringLiteral(", "));
}

// What of the window in front a person cannot see whole or reach: the window
// beyond the room of its screen, a page that needs more than the window
// has, a selector's entry cut, a control of the top panel laid over its
// neighbour or beyond its edge, a control outside the window and out of
// reach of any scrolling, as "what: how".
QStringList unreachable(MainWindow& window, const QString& where)
{
    QStringList found;
    const QRect room = window.screen()->availableGeometry();
    if (!room.contains(window.frameGeometry()))
        found << QStringLiteral("%1: window %2,%3 %4x%5 beyond the screen's %6x%7")
                     .arg(where)
                     .arg(window.frameGeometry().x())
                     .arg(window.frameGeometry().y())
                     .arg(window.frameGeometry().width())
                     .arg(window.frameGeometry().height())
                     .arg(room.width())
                     .arg(room.height());
    const QSize needed = window.minimumSizeHint();
    if (needed.width() > window.width() || needed.height() > window.height())
        found << QStringLiteral("%1: needs %2x%3 in %4x%5")
                     .arg(where)
                     .arg(needed.width())
                     .arg(needed.height())
                     .arg(window.width())
                     .arg(window.height());
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!combo->isVisible())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect text =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int wanted = combo->fontMetrics().horizontalAdvance(combo->currentText());
        if (text.width() < wanted)
            found << QStringLiteral("%1: %2 cut, %3 < %4")
                         .arg(where, combo->currentText())
                         .arg(text.width())
                         .arg(wanted);
    }
    // The top panel: the page switches' parent.
    QWidget* top = window.findChild<QPushButton*>(PageSettings::pageTitle());
    top = top ? top->parentWidget() : nullptr;
    QList<QWidget*> parts;
    for (QWidget* child : top ? top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : QList<QWidget*>())
        if (child->isVisible() && child->width() > 0)
            parts << child;
    for (int i = 0; i < parts.size(); ++i) {
        const QString name = parts[i]->objectName().isEmpty() ? QString::fromLatin1(parts[i]->metaObject()->className())
                                                               : parts[i]->objectName();
        if (!top->rect().contains(parts[i]->geometry()))
            found << QStringLiteral("%1: %2 beyond the top panel").arg(where, name);
        for (int j = i + 1; j < parts.size(); ++j)
            if (parts[i]->geometry().intersects(parts[j]->geometry()))
                found << QStringLiteral("%1: %2 over %3").arg(where, name, parts[j]->objectName());
        // The least width a layout gives it: its own least width where it
        // has one, else its hint.
        const int least = QWidgetItem(parts[i]).minimumSize().width();
        if (parts[i]->width() < least)
            found << QStringLiteral("%1: %2 squeezed, %3 < %4").arg(where, name).arg(parts[i]->width()).arg(least);
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus
            || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                 || qobject_cast<QLineEdit*>(control)))
            continue;
        bool scrolls = false;
        for (QWidget* up = control->parentWidget(); up && !scrolls; up = up->parentWidget())
            scrolls = qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        const QRect shown(control->mapTo(&window, QPoint()), control->size());
        if (!scrolls && !window.rect().contains(shown))
            found << QStringLiteral("%1: %2 out of reach").arg(where, control->accessibleName());
    }
    return found;
}

} // namespace

// The window on the screen the environment gives (QT_QPA_PLATFORM's offscreen
// configuration, QT_SCALE_FACTOR) at its least size, with the devices
// (VASOMER_DEVICES), the layout (VASOMER_VIEW: grid or tabs), the language
// and the theme the environment names, with the new-version notice where
// VASOMER_NOTICE is set: the window's least size, then what a person cannot
// see whole or reach on each page (see unreachable), the experiment page's
// plots whose value labels run together and the pages whose switches stand
// elsewhere than on the experiment page, one per line.
VASOMER_SCENARIO_KIND(smallScreen, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook();
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setStartFullscreen(false);
    settings->setColorTheme(AppTesting::colorThemeNamed(qEnvironmentVariable("VASOMER_THEME")));
    settings->setShowSuggestions(true);
    settings->setViewMode(qEnvironmentVariable("VASOMER_VIEW") == QLatin1String("tabs") ? VasomerSettings::View_Tabs
                                                                                         : VasomerSettings::View_Grid);
    settings->setUseVirtualVasomer(qEnvironmentVariableIntValue("VASOMER_DEVICES"));
    MainWindow window;
    window.resize(window.minimumSize());
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    if (qEnvironmentVariableIsSet("VASOMER_NOTICE"))
        OfferedVersion::offer(QStringLiteral("99.1.2"));
    TestSupport::drainPostedEvents();
    const QString tag = qEnvironmentVariable("VASOMER_LOOK");
    QStringList found = {QStringLiteral("least %1x%2").arg(window.minimumWidth()).arg(window.minimumHeight())};
    ThemeTesting::keepSnapshot(&window, tag + QStringLiteral("-experiment.png"));
    found << unreachable(window, QStringLiteral("experiment"));
    found << labelsRunTogether(window, QStringLiteral("experiment"));
    // The page switches stand where they stood on the experiment page.
    const QString switches = switchesAsShown(window);
    const auto switchesMoved = [&](const QString& page) {
        const QString now = switchesAsShown(window);
        return now == switches ? QStringList() : QStringList{QStringLiteral("switches on %1: %2 (experiment: %3)").arg(page, now, switches)};
    };

    if (!RecordFixtures::openStoredRecord(model))
        return QStringLiteral("no record");
    TestSupport::drainPostedEvents();
    ThemeTesting::keepSnapshot(&window, tag + QStringLiteral("-records.png"));
    found << unreachable(window, QStringLiteral("records"));
    found << switchesMoved(QStringLiteral("records"));
    for (const QString& page : {PageSettings::pageTitle(), PageAboutApp::pageTitle()}) {
        QTest::mouseClick(window.findChild<QPushButton*>(page), Qt::LeftButton);
        TestSupport::drainPostedEvents();
        ThemeTesting::keepSnapshot(&window, tag + QStringLiteral("-") + page + QStringLiteral(".png"));
        found << unreachable(window, page);
        found << switchesMoved(page);
    }
    return found.join(QLatin1Char('\n'));
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    // At the smallest window size nothing the user needs is cut: selectors
    // show their whole entry, the heart rate its unit, and an editor whose
    // placeholder does not fit shows its icon alone.
    void nothingCutAtTheSmallestSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Russian") << "ru_RU";
    }

    void nothingCutAtTheSmallestSize()
    {
        QFETCH(QString, language);
        const TestSupport::ChildResult result = TestSupport::runScenario(
            QStringLiteral("smallestWindow"), {{QStringLiteral("VASOMER_LANGUAGE"), language}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QCOMPARE(result.output, QString());
    }

    // The window keeps to the room of its screen, 800 x 600 where there is
    // room for that, and every page lays out in it with every control whole
    // and in reach, the page switches in the same places on every page and
    // the plots' value labels apart: on a small screen at 150 % (1024 x 768,
    // 683 x 512 logical pixels) with one and four devices, in grid and tabs,
    // with and without the new-version notice, in both languages and themes,
    // and on a large one at 200 %.
    void smallScreen_data()
    {
        QTest::addColumn<QString>("screen"); // physical pixels
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QString>("least");
        // The offscreen platform's window frame takes 2 pixels of each
        // side's room at 150 %.
        QTest::newRow("800x600, English, four, notice")
            << "1280x1024" << "1" << "en_US" << "light" << 4 << "grid" << true << "800x600";
        QTest::newRow("800x600, Russian, four, notice")
            << "1280x1024" << "1" << "ru_RU" << "dark" << 4 << "grid" << true << "800x600";
        QTest::newRow("800x600, Russian, four, tabs")
            << "1280x1024" << "1" << "ru_RU" << "light" << 4 << "tabs" << false << "800x600";
        QTest::newRow("150 %, English, one")
            << "1024x768" << "1.5" << "en_US" << "light" << 1 << "grid" << false << "681x510";
        QTest::newRow("150 %, Russian, one, tabs")
            << "1024x768" << "1.5" << "ru_RU" << "dark" << 1 << "tabs" << true << "681x510";
        QTest::newRow("150 %, English, four, notice")
            << "1024x768" << "1.5" << "en_US" << "dark" << 4 << "grid" << true << "681x510";
        QTest::newRow("150 %, Russian, four")
            << "1024x768" << "1.5" << "ru_RU" << "light" << 4 << "grid" << false << "681x510";
        QTest::newRow("150 %, Russian, four, tabs, notice")
            << "1024x768" << "1.5" << "ru_RU" << "dark" << 4 << "tabs" << true << "681x510";
        QTest::newRow("200 %, Russian, four")
            << "1920x1080" << "2" << "ru_RU" << "light" << 4 << "grid" << false << "800x538";
    }

    void smallScreen()
    {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(int, devices);
        QFETCH(QString, view);
        QFETCH(bool, notice);
        QFETCH(QString, least);
        QTemporaryDir dir;
        const QString platform = AppTesting::offscreenPlatformWithScreen(dir, screen);
        QVERIFY(!platform.isEmpty());
        QMap<QString, QString> environment = ThemeTesting::lookEnvironment(language, theme);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        environment.insert(QStringLiteral("VASOMER_DEVICES"), QString::number(devices));
        environment.insert(QStringLiteral("VASOMER_VIEW"), view);
        environment.insert(QStringLiteral("VASOMER_NOTICE"), notice ? QStringLiteral("1") : QString());
        const QString look = QStringLiteral("small-%1-%2-%3-%4-%5-%6%7")
                                 .arg(screen, scale, language, theme)
                                 .arg(devices)
                                 .arg(view, notice ? QStringLiteral("-notice") : QString());
        environment.insert(QStringLiteral("VASOMER_LOOK"), look);
        const TestSupport::ChildResult result = TestSupport::runScenario(QStringLiteral("smallScreen"), environment);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QCOMPARE(result.output, QStringLiteral("least ") + least);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
