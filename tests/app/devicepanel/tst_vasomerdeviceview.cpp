// The device panel driven as a lab user drives it: Turn on, Measure, the
// automatic stop, the rodent typed in, Save, with a simulated device on a fake
// clock and with the serial device played by the emulator (unplug included).

#include "accessibletesting.h"
#include "analysedpressure.h"
#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/viewer/experimentviewer.h"
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/rawdumpfolder.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "signal/edfreader.h"
#include "tabwalk.h"
#include "tests/app/apptesting.h"
#include "tests/devices/simulatedclock.h"
#include "testsupport.h"
#include "themetesting.h"
#include "tools/deviceemulator/vasomeremulator.h"
#include "widgets/controls/alertlabel.h"
#include "widgets/controls/announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

using AppTesting::rightClick;
using AppTesting::whileModal;

// A device whose state the test sets by hand, for the states the real devices
// pass through too briefly to be seen: a port that vanished while the device
// was still marked started or measuring.
class ScriptedDevice : public BaseVasomerDevice
{
public:
    bool plugged = false;
    void open() override
    {
        plugged = true;
        emit connected();
    }
    void close() override
    {
        plugged = false;
        emit disconnected();
    }
    void start() override
    {
        setStarted(true);
        emit started();
    }
    void stop() override
    {
        setStarted(false);
        emit stopped();
    }
    void startMeasuring() override
    {
        setMeasuring(true);
        emit startedMeasuring();
    }
    void stopMeasuring() override
    {
        setMeasuring(false);
        emit stoppedMeasuring();
    }
    bool isConnected() const override { return plugged; }
};

// The simulated device on a clock the test moves: a two-minute measurement
// takes a fraction of a second. The event loop runs once a simulated second,
// so the panel paints as it would.
struct Simulation
{
    SimulatedClock time;
    std::unique_ptr<VirtualVasomerDevice> device = std::make_unique<VirtualVasomerDevice>();

    Simulation()
    {
        time.attach(device.get());
        device->setPressureLimits(50, 200);
    }

    void run(int ms) { time.run({device.get()}, ms, paint); }

    // Until `done` holds, within `limitMs`; whether it holds.
    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        return time.run({device.get()}, limitMs, paint, done);
    }

    // Until the automatic stop, two minutes at most.
    bool runUntilStopped() { return time.runUntilStopped(device.get(), 120000, paint); }

    static void paint() { QCoreApplication::processEvents(); }
};

QPushButton* button(QWidget* panel, const char* name)
{
    return panel->findChild<QPushButton*>(QString::fromUtf8(name));
}

QPushButton* recordButton(QWidget* panel)
{
    return panel->findChild<QWidget*>(QStringLiteral("recordHolder"))->findChild<QPushButton*>();
}

VasomerOnlineExperiment* liveRecord(QWidget* panel)
{
    return qobject_cast<VasomerOnlineExperiment*>(panel->findChild<ExperimentViewer*>()->getExperiment());
}

QString heartRateText(QWidget* panel)
{
    return panel->findChild<QLabel*>(QStringLiteral("heartRateText"))->text();
}

// The action buttons a person sees, each with "(off)" when disabled, and the
// connection indicator.
QString shownState(QWidget* panel)
{
    QStringList parts;
    for (const char* name : {"Turn on", "Turn off", "Measure", "Abort"}) {
        QPushButton* b = button(panel, name);
        if (b->isVisibleTo(panel))
            parts << QLatin1String(name) + (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    const bool found = panel->findChild<QWidget*>(QStringLiteral("deviceFound"))->isVisibleTo(panel);
    const bool notFound = panel->findChild<QWidget*>(QStringLiteral("deviceNotFound"))->isVisibleTo(panel);
    parts << (found && !notFound ? QStringLiteral("found") : !found && notFound ? QStringLiteral("not found")
                                                                               : QStringLiteral("?"));
    return parts.join(QStringLiteral(", "));
}

void click(QWidget* panel, const char* name)
{
    QPushButton* b = button(panel, name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

using ThemeTesting::textContrast;

// The panel in Russian, in a process of its own (the language is process-wide):
// the captions of the five buttons and the heart rate in the middle of a
// measurement. Writes its grab where VASOMER_SNAPSHOT_DIR says.
VASOMER_SCENARIO_KIND(russianPanel, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook(QStringLiteral("ru_RU"), QStringLiteral("light"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    Simulation sim;
    sim.device->open();
    VasomerDeviceView panel(sim.device.get());
    panel.resize(1200, 500);
    panel.show();
    QTest::mouseClick(button(&panel, "Включить"), Qt::LeftButton);
    sim.run(4000);
    QTest::mouseClick(button(&panel, "Измерение"), Qt::LeftButton);
    sim.run(6000);
    QCoreApplication::processEvents();
    ThemeTesting::keepSnapshot(&panel, QStringLiteral("devicepanel-ru.png"));
    QStringList texts;
    for (const char* name : {"Включить", "Выключить", "Измерение", "Прервать", "Сохранить"})
        texts << (button(&panel, name) ? button(&panel, name)->text() : QStringLiteral("?"));
    texts << heartRateText(&panel).section(QLatin1Char(' '), 1);
    texts << panel.findChild<QLineEdit*>(QStringLiteral("rodentEditor"))->placeholderText();
    // Short captions and icons alone, and what a screen reader hears: in a
    // host without a layout the panel takes any width, as in the page.
    QWidget host;
    host.resize(1200, 500);
    panel.setParent(&host);
    host.show();
    for (int width : {650, 450}) {
        panel.setGeometry(0, 0, width, 400);
        for (const char* name : {"Выключить", "Прервать", "Сохранить"})
            texts << button(&panel, name)->text() + QLatin1Char('/') + AccessibleTesting::name(button(&panel, name));
    }
    panel.setParent(nullptr);
    return texts.join(QLatin1Char('|'));
}

// A measurement to its automatic stop, its save, and a measurement aborted,
// by the keyboard on one panel, in the language VASOMER_ANNOUNCE_LANGUAGE
// names, with VASOMER_ANNOUNCE_OTHERS devices in the model beside the
// panel's own (which the simulation keeps out of it): what assistive
// technology is told through notifications shown, in order, then the panel's
// name and where the keyboard focus was when each was told.
VASOMER_SCENARIO_KIND(announcedPanel, TestSupport::AppKind::Widgets)
{
    const QString language = qEnvironmentVariable("VASOMER_ANNOUNCE_LANGUAGE");
    ThemeTesting::startScenarioLook(language, QStringLiteral("light"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    const bool russian = language == QLatin1String("ru_RU");
    const char* turnOn = russian ? "Включить" : "Turn on";
    const char* measure = russian ? "Измерение" : "Measure";
    const char* abort = russian ? "Прервать" : "Abort";
    const char* save = russian ? "Сохранить" : "Save";
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    for (int i = 0; i < qEnvironmentVariableIntValue("VASOMER_ANNOUNCE_OTHERS"); ++i)
        model.addDevice(new VirtualVasomerDevice);
    Simulation sim;
    sim.device->open();
    VasomerDeviceView panel(sim.device.get());
    panel.resize(1200, 500);
    panel.show();
    if (!QTest::qWaitForWindowActive(&panel))
        return QStringLiteral("not active");

    // What assistive technology reads of the announcer as each message is
    // told: a notification shown, named by the message. (Qt sends the
    // showing itself to the platform's bridge; the desktop road listens to
    // it on the bus.)
    Announcer* announcer = Announcer::of(&panel);
    QStringList told;
    QStringList focus;
    QObject::connect(announcer, &Announcer::told, announcer, [&](const QString& message) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(announcer);
        const bool heard = read && read->role() == QAccessible::Notification && announcer->isVisible()
            && read->text(QAccessible::Name) == message && !read->state().focusable;
        told << (heard ? message : QStringLiteral("unheard: ") + message);
        QWidget* focused = QApplication::focusWidget();
        focus << (focused ? focused->objectName() : QString());
    });
    auto press = [&](const char* name) {
        QPushButton* b = button(&panel, name);
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        return true;
    };
    auto heard = [&](int count) { return QTest::qWaitFor([&] { return told.size() >= count; }, 5000); };
    if (!press(turnOn))
        return QStringLiteral("no Turn on");
    sim.run(4000);
    if (!press(measure) || !sim.runUntilStopped() || !heard(1))
        return QStringLiteral("no end told");
    if (!press(save) || !heard(2))
        return QStringLiteral("no save told");
    // The automatic stop turned the device off.
    if (!press(turnOn))
        return QStringLiteral("no Turn on after the stop");
    sim.run(2000);
    if (!press(measure))
        return QStringLiteral("no Measure");
    sim.run(3000);
    if (!press(abort) || !heard(3))
        return QStringLiteral("no abort told");
    return (told + QStringList{panel.accessibleName()} + focus).join(QLatin1Char('|'));
}

} // namespace

class TestVasomerDeviceView : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;
    QStringList m_messages;
    // The button the message boxes are answered with; none: their escape.
    QString m_answer;
    QString m_link;

    VasomerSettings* settings() const { return m_model->getSettings(); }
    QString recordsFolder() const { return m_model->getRecordsFolder(); }

    static std::unique_ptr<VasomerDeviceView> shownPanel(BaseVasomerDevice* device, int width = 1200)
    {
        auto panel = std::make_unique<VasomerDeviceView>(device);
        panel->resize(width, 500);
        panel->show();
        return panel;
    }

private slots:
    void initTestCase()
    {
        LanguageContext::UseFilesInRootDir = false;
        QCOMPARE(LanguageContext::setLanguage(QStringLiteral("en_US")), QStringLiteral("en_US"));
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
        // No serial port of the machine takes part.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        settings()->setColorTheme(StyleHelper::Light);
        m_link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        RawDumpFolder::setOverride(m_dir->filePath(QStringLiteral("dump")));
        ComVasomerDevice::setWatchdogPeriodOverride(200);
        m_messages.clear();
        m_answer.clear();
        AppHelper::setDialogResponder([this](QMessageBox& box) -> QAbstractButton* {
            m_messages << box.text();
            for (QAbstractButton* button : box.buttons()) {
                if (!m_answer.isEmpty() && button->text() == m_answer)
                    return button;
            }
            return nullptr;
        });
    }

    void cleanup()
    {
        AppHelper::setDialogResponder({});
        RawDumpFolder::setOverride(QString());
        ComVasomerDevice::setWatchdogPeriodOverride(0);
        AppTesting::stopModel(m_dir, m_model);
    }

    void withoutDevice()
    {
        VasomerDeviceView panel(nullptr);
        QVERIFY(!panel.isConnected());
        QVERIFY(!panel.getDevice());
        QVERIFY(panel.children().isEmpty());
        QVERIFY(!panel.turnOn());
        QVERIFY(!panel.measure());
        QVERIFY(!panel.turnOff());
        QVERIFY(!panel.abort());
        panel.setAppendSN(true);
        panel.setIdVisible(false);
        panel.resize(800, 300);
    }

    // The buttons and indicators in every device state, on the simulated
    // device (the states it can be in) and on a device whose port vanished
    // while it was still marked started or measuring.
    // Driven by Space alone: each button that makes way hands the focus to
    // the one taking its place (Turn on and Turn off, Measure and Abort,
    // Save and the saved record's button), so the next key acts there and
    // not on whatever follows in the Tab order (an editor, a selector).
    // The connection indicator, a round button, shows the focus as a ring
    // around its disc, at 3:1 or more against the panel there, in both themes.
    void indicatorFocus_data()
    {
        ThemeTesting::addThemeRows();
    }
    void indicatorFocus()
    {
        QFETCH(QString, theme);
        settings()->setColorTheme(AppTesting::colorThemeNamed(theme));
        Simulation sim;
        auto panel = shownPanel(sim.device.get());
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        auto* found = panel->findChild<QPushButton*>(QStringLiteral("deviceFound"));
        auto* notFound = panel->findChild<QPushButton*>(QStringLiteral("deviceNotFound"));
        QVERIFY(found && notFound);
        QPushButton* indicator = found->isVisible() ? found : notFound;
        QVERIFY(indicator->isVisible());
        QPushButton* elsewhere = button(panel.get(), "Turn on");
        elsewhere->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(elsewhere->hasFocus());
        const QImage without = panel->grab().toImage();
        indicator->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(indicator->hasFocus());
        const QImage with = panel->grab().toImage();
        ThemeTesting::keepSnapshot(with, QStringLiteral("devicepanel-indicator-focus-%1.png").arg(theme));
        const QRect ring(indicator->mapTo(panel.get(), QPoint()), indicator->size());
        for (int side = 0; side < 4; ++side) {
            const double ratio = ThemeTesting::focusContrast(with, without, ring, side);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("side %1: %2:1").arg(side).arg(ratio, 0, 'f', 2)));
        }
    }

    // A device away shows so in a way a person with low vision can see and a
    // screen reader says: the indicator's drawing stands out at 3:1 or more
    // from its disc and the disc from the panel, and a notice under the
    // strip says in words what the indicator shows, until the device comes.
    void awayIndicatorReadable_data()
    {
        ThemeTesting::addThemeRows();
    }
    void awayIndicatorReadable()
    {
        QFETCH(QString, theme);
        settings()->setColorTheme(AppTesting::colorThemeNamed(theme));
        Simulation sim;
        auto panel = shownPanel(sim.device.get());
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Unplugged.
        sim.device->close();
        auto* notFound = panel->findChild<QPushButton*>(QStringLiteral("deviceNotFound"));
        QTRY_VERIFY(notFound && notFound->isVisible());
        const QImage image = ThemeTesting::grabOf(*panel);
        ThemeTesting::keepSnapshot(image, QStringLiteral("devicepanel-away-%1.png").arg(theme));
        const QRect indicator(notFound->mapTo(panel.get(), QPoint()), notFound->size());
        // The disc: the colour most of the indicator shows; the drawing: its
        // pixel that stands out most from the disc, within the icon's square.
        const QColor disc = ThemeTesting::dominantColour(image, indicator.adjusted(3, 3, -3, -3));
        QRect icon(QPoint(0, 0), notFound->iconSize());
        icon.moveCenter(indicator.center());
        QColor drawing = disc;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x)
                if (const QColor pixel(image.pixel(x, y));
                    ThemeTesting::contrast(pixel, disc) > ThemeTesting::contrast(drawing, disc))
                    drawing = pixel;
        QWidget* header = panel->findChild<QWidget*>(QStringLiteral("deviceHeader"));
        const QColor around = ThemeTesting::dominantColour(image, QRect(header->mapTo(panel.get(), QPoint()), header->size()));
        QVERIFY2(ThemeTesting::contrast(drawing, disc) >= 3.0,
                 qPrintable(QStringLiteral("drawing %1 on %2").arg(drawing.name(), disc.name())));
        QVERIFY2(ThemeTesting::contrast(disc, around) >= 3.0,
                 qPrintable(QStringLiteral("disc %1 on %2").arg(disc.name(), around.name())));

        auto* notice = panel->findChild<AlertLabel*>(QStringLiteral("deviceAwayNotice"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->alert(), QStringLiteral("Vasomer device not found"));
        QCOMPARE(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name), notice->alert());
        const QRect noticeRect(notice->mapTo(panel.get(), QPoint()), notice->size());
        QVERIFY2(ThemeTesting::textContrast(image, noticeRect) >= 4.5,
                 qPrintable(QString::number(ThemeTesting::textContrast(image, noticeRect))));

        sim.device->open();
        QTRY_VERIFY(panel->findChild<QPushButton*>(QStringLiteral("deviceFound"))->isVisible());
        QVERIFY(!notice->isVisible());
        QCOMPARE(notice->alert(), QString());
    }

    void focusStaysInPlaceByKeyboard()
    {
        Simulation sim;
        auto panel = shownPanel(sim.device.get());
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        auto press = [](QPushButton* pressed) {
            QVERIFY(pressed->hasFocus());
            QTest::keyClick(pressed, Qt::Key_Space);
        };
        auto focusOn = [](QPushButton* target) {
            target->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(target->hasFocus());
        };
        QPushButton* turnOn = button(panel.get(), "Turn on");
        focusOn(turnOn);
        press(turnOn);
        QVERIFY(sim.device->isStarted());
        QCOMPARE(QApplication::focusWidget(), button(panel.get(), "Turn off"));
        press(button(panel.get(), "Turn off"));
        QVERIFY(!sim.device->isStarted());
        QCOMPARE(QApplication::focusWidget(), turnOn);
        press(turnOn);

        QPushButton* measure = button(panel.get(), "Measure");
        focusOn(measure);
        press(measure);
        QVERIFY(sim.device->isMeasuring());
        QCOMPARE(QApplication::focusWidget(), button(panel.get(), "Abort"));
        sim.run(3000);
        press(button(panel.get(), "Abort"));
        QVERIFY(!sim.device->isMeasuring());
        // Measure takes Abort's place; where the device stopped as well, it
        // cannot be pressed, and the focus goes to the first action that can.
        QCOMPARE(QApplication::focusWidget(), sim.device->isStarted() ? measure : turnOn);

        QPushButton* save = button(panel.get(), "Save");
        QVERIFY(save->isVisible());
        focusOn(save);
        press(save);
        QVERIFY(!save->isVisible());
        QCOMPARE(QApplication::focusWidget(), recordButton(panel.get()));
    }

    // Where the panel has no room for the saved record's button (a panel of
    // 600 pixels or less: one device at 200 %, four in a small window), Save
    // pressed by Space hands the focus to the next thing a person does,
    // Measure, and not along the Tab order through the editors being
    // disabled and out of the panel; the next Tab stays in the panel too.
    // Where the button shows, it takes the focus, as it takes Save's place.
    void saveKeepsTheFocusInThePanel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("onRecord");
        QTest::newRow("icons alone") << 450 << false;
        QTest::newRow("short captions") << 560 << false;
        QTest::newRow("whole captions") << 800 << true;
    }
    void saveKeepsTheFocusInThePanel()
    {
        QFETCH(int, width);
        QFETCH(bool, onRecord);
        Simulation sim;
        // A host without a layout: the panel keeps the width the page gives
        // it, also when Save comes.
        QWidget window;
        window.resize(width + 100, 500);
        auto* panel = new VasomerDeviceView(sim.device.get(), &window);
        panel->setGeometry(0, 0, width, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(panel->width(), width);
        QVERIFY(panel->turnOn());
        sim.run(3000);
        QVERIFY(panel->measure());
        QVERIFY(sim.runUntilStopped());
        QPushButton* save = button(panel, "Save");
        QTRY_VERIFY(save->isVisible() && save->isEnabled());
        save->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(save->hasFocus());
        QCOMPARE(panel->width() > 600, onRecord);
        QTest::keyClick(save, Qt::Key_Space);
        QVERIFY(!save->isVisible());
        QVERIFY(!panel->hasUnsavedRecord());
        QWidget* focused = QApplication::focusWidget();
        // Measure, where the device still streams; else Turn on.
        QPushButton* expected = onRecord              ? recordButton(panel)
                              : sim.device->isStarted() ? button(panel, "Measure")
                                                        : button(panel, "Turn on");
        QVERIFY2(focused == expected, qPrintable(TabWalk::describe(focused)));
        QTest::keyClick(focused, Qt::Key_Tab);
        QVERIFY2(panel->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(TabWalk::describe(QApplication::focusWidget())));
    }

    void stateTable()
    {
        Simulation sim;
        sim.device->close();
        auto panel = shownPanel(sim.device.get());
        QSignalSpy tooltips(panel.get(), &VasomerDeviceView::tooltipUpdated);
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on (off), Measure (off), not found"));
        QVERIFY(!panel->turnOn());

        sim.device->open();
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on, Measure (off), found"));
        QVERIFY(!tooltips.isEmpty());
        QCOMPARE(panel->getDescription(), sim.device->getTooltip());
        QCOMPARE(panel->findChild<QWidget*>(QStringLiteral("deviceFound"))->toolTip(), sim.device->getTooltip());
        // The rich tooltip is for the mouse; assistive technology gets plain
        // lines and the indicator's own name.
        for (const char* name : {"deviceFound", "deviceNotFound", "deviceId"}) {
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(panel->findChild<QWidget*>(QLatin1String(name)));
            QCOMPARE(told->text(QAccessible::Description), sim.device->getPlainDescription());
            QVERIFY2(!told->text(QAccessible::Description).contains(QLatin1Char('<')), name);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(panel->findChild<QWidget*>(QStringLiteral("deviceFound")))
                     ->text(QAccessible::Name),
                 QStringLiteral("Vasomer device found"));
        QVERIFY(!panel->measure());
        QVERIFY(!panel->turnOff());

        click(panel.get(), "Turn on");
        QVERIFY(sim.device->isStarted());
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn off, Measure, found"));
        QVERIFY(!panel->turnOn());
        QVERIFY(!panel->abort());

        click(panel.get(), "Measure");
        QVERIFY(sim.device->isMeasuring());
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn off (off), Abort, found"));
        QVERIFY(!panel->measure());

        click(panel.get(), "Abort");
        QVERIFY(!sim.device->isMeasuring());
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on, Measure (off), found"));

        QVERIFY(panel->turnOn());
        QVERIFY(panel->turnOff());
        QVERIFY(!sim.device->isStarted());
        sim.device->close();
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on (off), Measure (off), not found"));

        ScriptedDevice scripted;
        auto other = shownPanel(&scripted);
        scripted.open();
        QVERIFY(other->turnOn());
        scripted.close();
        QCOMPARE(shownState(other.get()), QStringLiteral("Turn off (off), Measure (off), not found"));
        QVERIFY(!other->turnOff());
        scripted.open();
        QVERIFY(other->measure());
        scripted.close();
        QCOMPARE(shownState(other.get()), QStringLiteral("Turn off (off), Abort (off), not found"));
        QVERIFY(!other->abort());
    }

    // One whole measurement as a lab user makes it.
    void wholeMeasurement()
    {
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        QSignalSpy saved(panel.get(), &VasomerDeviceView::newRecordSaved);
        QSignalSpy opened(m_model.get(), &VasomerModel::onOpenRecord);
        QWidget* heart = panel->findChild<QStackedWidget*>(QStringLiteral("heartRateIcon"));

        QVERIFY(!heart->isVisible());
        click(panel.get(), "Turn on");
        QVERIFY(heart->isVisible());
        sim.run(4000);
        // The simulated rat's heart beats 500 times a minute.
        const QString rate = heartRateText(panel.get());
        QVERIFY2(rate.endsWith(QStringLiteral(" bpm")), qPrintable(rate));
        QVERIFY2(qAbs(rate.section(QLatin1Char(' '), 0, 0).toInt() - 500) <= 10, qPrintable(rate));

        click(panel.get(), "Measure");
        VasomerOnlineExperiment* record = liveRecord(panel.get());
        QVERIFY(record);
        QCOMPARE(record->getSBPTime(), -1.0);
        QVERIFY(sim.runUntilStopped());
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on, Measure (off), found"));
        // Analysed when the measurement stopped: both markers placed in order.
        QVERIFY(record->getSBPTime() > 0);
        QVERIFY(record->getDBPTime() > record->getSBPTime());
        QVERIFY(record->getSBP() > record->getDBP() && record->getDBP() > 0);
        QVERIFY(record->getBPM() > 0);

        QPushButton* save = button(panel.get(), "Save");
        QVERIFY(save->isVisible() && save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Save"));
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        auto* comment = panel->findChild<QLineEdit*>(QStringLiteral("commentEditor"));
        QVERIFY(rodent && comment);
        // A ";" must not break the exported rows later on.
        QTest::keyClicks(rodent, QStringLiteral("Rat; 7"));
        QTest::keyClicks(comment, QStringLiteral("left tail"));
        QTRY_COMPARE(record->getRodent(), QStringLiteral("Rat; 7"));
        QTRY_COMPARE(record->getComment(), QStringLiteral("left tail"));

        const QString name = record->getRecordName();
        QCOMPARE(recordButton(panel.get())->text(), name);
        click(panel.get(), "Save");
        QCOMPARE(saved.count(), 1);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!save->isVisible());
        QVERIFY(!rodent->isEnabled());
        QVERIFY(!comment->isEnabled());
        QPushButton* recordLink = recordButton(panel.get());
        QVERIFY(recordLink->isVisible() && recordLink->isEnabled() && !recordLink->isFlat());
        QCOMPARE(recordLink->text(), name);
        QCOMPARE(recordLink->toolTip(), QStringLiteral("Open ") + name);

        // The pair on disk reads back with the same values.
        const QString expPath = QDir(recordsFolder()).filePath(name + QStringLiteral(".exp"));
        QVERIFY(QFile::exists(expPath));
        QVERIFY(QFile::exists(VasomerExperiment::edfPathFor(expPath)));
        VasomerExperiment stored(expPath);
        stored.reload();
        QCOMPARE(stored.getRodent(), QStringLiteral("Rat; 7"));
        QCOMPARE(stored.getComment(), QStringLiteral("left tail"));
        QCOMPARE(stored.getSBP(), record->getSBP());
        QCOMPARE(stored.getDBP(), record->getDBP());
        QCOMPARE(stored.getSBPTime(), record->getSBPTime());
        QCOMPARE(stored.getBPM(), record->getBPM());
        QCOMPARE(stored.getSN(), sim.device->getSN());
        const qsizetype samples = record->getPressure().size();
        QVERIFY(stored.getPressure().size() >= samples && stored.getPressure().size() < samples + 1000);
        QVERIFY(qAbs(stored.getPressureAt(record->getSBPTime()) - record->getSBP()) < 0.5);

        // The record button opens the saved record on the records page and
        // starts a fresh live record.
        QTest::mouseClick(recordLink, Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), expPath);
        QVERIFY(!recordLink->isVisible());
        QVERIFY(record->getPressure().isEmpty());
        QCOMPARE(saved.count(), 1);
    }

    // Turn on after a measurement that was not saved would start a fresh
    // record over it: it asks Save, Discard or Cancel first. Cancel keeps the
    // measurement, its name and Save; Save writes the pair and goes on;
    // Discard goes on without a file. Measure asks the same.
    void startingAfreshAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("records");
        QTest::newRow("cancel") << QString() << false << 0;
        QTest::newRow("save") << "Save" << true << 1;
        QTest::newRow("discard") << "Discard" << true << 0;
    }

    void startingAfreshAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, started);
        QFETCH(int, records);
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        click(panel.get(), "Turn on");
        sim.run(4000);
        click(panel.get(), "Measure");
        QVERIFY(sim.runUntilStopped());
        VasomerOnlineExperiment* record = liveRecord(panel.get());
        QVERIFY(panel->hasUnsavedRecord());
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        QTest::keyClicks(rodent, QStringLiteral("Rat 3"));
        QTRY_COMPARE(record->getRodent(), QStringLiteral("Rat 3"));
        const qsizetype samples = record->getPressure().size();
        const double sbp = record->getSBP();
        QVERIFY(m_messages.isEmpty());

        m_answer = answer.isEmpty() ? QString() : QCoreApplication::translate("MeasurementGuard",
                                                                              answer.toUtf8().constData(), nullptr, 1);
        click(panel.get(), "Turn on");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(sim.device->getId()), qPrintable(m_messages.first()));
        QCOMPARE(sim.device->isStarted(), started);
        const QStringList written = QDir(recordsFolder()).entryList({QStringLiteral("*.exp")}, QDir::Files);
        QCOMPARE(written.size(), records);
        if (!started) {
            // Everything as it was.
            QCOMPARE(record->getPressure().size(), samples);
            QCOMPARE(record->getSBP(), sbp);
            QCOMPARE(record->getRodent(), QStringLiteral("Rat 3"));
            QCOMPARE(rodent->text(), QStringLiteral("Rat 3"));
            QVERIFY(button(panel.get(), "Save")->isVisible());
            QVERIFY(panel->hasUnsavedRecord());
            return;
        }
        QVERIFY(!panel->hasUnsavedRecord());
        if (records == 1) {
            VasomerExperiment stored(QDir(recordsFolder()).filePath(written.first()));
            QVERIFY(stored.reload());
            QCOMPARE(stored.getRodent(), QStringLiteral("Rat 3"));
            QCOMPARE(stored.getSBP(), sbp);
        }
        // A record that only streamed asks nothing when measuring starts.
        sim.run(3000);
        m_messages.clear();
        click(panel.get(), "Measure");
        QVERIFY(m_messages.isEmpty());
        QVERIFY(sim.device->isMeasuring());
    }

    // A person (or a barcode reader) types the rodent's name at 20 ms a key
    // while the cuff deflates, through the automatic stop and the analysis.
    // Each key is typed from a posted event that also moves the simulated
    // device by 20 ms and posts the next key at once, so keys land between the
    // editor's queued writes and the refreshes these queue, as keys from the
    // window system do on a busy machine. Every character arrives.
    void keysTypedThroughTheStopStay()
    {
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        click(panel.get(), "Turn on");
        sim.run(2000);
        click(panel.get(), "Measure");
        VasomerOnlineExperiment* record = liveRecord(panel.get());
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        QVERIFY(rodent && record);

        // Until the cuff is well on its way down.
        double top = 0;
        const bool down = sim.runUntil(
            [&] {
                const QList<double> pressure = sim.device->getHistory().value(0);
                const double now = pressure.isEmpty() ? 0 : pressure.last();
                top = qMax(top, now);
                return !sim.device->isMeasuring() || (top > 150 && now < top * 0.6);
            },
            120000);
        QVERIFY(down && sim.device->isMeasuring());

        const QString name = QStringLiteral("Rat 12; left tail, cage B-7 ");
        QString typed;
        int keysBeforeStop = 0;
        int msSinceTick = 0;
        bool finished = false;
        auto step = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = step;
        *step = [&, self] {
            // A key still posted when the test has ended finds nothing to type into.
            const auto alive = self.lock();
            if (!alive)
                return;
            msSinceTick += 20;
            while (msSinceTick >= VirtualVasomerDevice::TickIntervalMs) {
                msSinceTick -= VirtualVasomerDevice::TickIntervalMs;
                sim.time.run({sim.device.get()}, VirtualVasomerDevice::TickIntervalMs);
            }
            const QString key = name.mid(typed.size() % name.size(), 1);
            QTest::keyClicks(rodent, key);
            typed += key;
            if (sim.device->isMeasuring())
                keysBeforeStop = int(typed.size());
            // Typing goes on for one second after the stop.
            if (typed.size() < keysBeforeStop + 50 && typed.size() < 20000) {
                QMetaObject::invokeMethod(rodent, *alive, Qt::QueuedConnection);
            } else {
                finished = true;
            }
        };
        QMetaObject::invokeMethod(rodent, *step, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);

        QVERIFY(!sim.device->isMeasuring());
        QVERIFY2(keysBeforeStop > 0 && keysBeforeStop < typed.size(), qPrintable(QString::number(keysBeforeStop)));
        QVERIFY(record->getSBPTime() > 0);
        QTRY_COMPARE(record->getRodent(), typed);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(rodent->text(), typed);
        QCOMPARE(record->getRodent(), typed);
    }

    // Save appears at a state change only with more than one second of data.
    void saveNeedsMoreThanOneSecond_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("shown");
        QTest::newRow("0.5 s") << 500 << false;
        QTest::newRow("1 s") << 1000 << false;
        QTest::newRow("1.5 s") << 1500 << true;
    }

    void saveNeedsMoreThanOneSecond()
    {
        QFETCH(int, ms);
        QFETCH(bool, shown);
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        click(panel.get(), "Turn on");
        sim.run(ms);
        click(panel.get(), "Turn off");
        QCOMPARE(button(panel.get(), "Save")->isVisible(), shown);
    }

    // A save that fails says why, keeps the record and lets the user retry.
    void saveFailureIsShown_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("file in the folder's place") << false;
        QTest::newRow("read-only folder") << true;
    }

    void saveFailureIsShown()
    {
        QFETCH(bool, readOnly);
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        QSignalSpy saved(panel.get(), &VasomerDeviceView::newRecordSaved);
        click(panel.get(), "Turn on");
        sim.run(3000);
        click(panel.get(), "Turn off");

        const QString folder = QDir::cleanPath(recordsFolder());
        const auto restore = [&] {
            if (readOnly)
                return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return QFile::remove(folder) && QDir().mkpath(folder);
        };
        // As root too: the rights that ignore file permissions are held back
        // until the failed save.
        std::optional<TestSupport::FileRightsLowered> lowered;
        if (readOnly) {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            lowered.emplace();
            QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
            if (!lowered->active() || probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                lowered.reset();
                restore();
                QSKIP("this user writes into read-only folders");
            }
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        VasomerOnlineExperiment* record = liveRecord(panel.get());
        const qsizetype samples = record->getPressure().size();
        click(panel.get(), "Save");
        lowered.reset();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.at(0).startsWith(QStringLiteral("Record not saved!\nCannot open")),
                 qPrintable(m_messages.at(0)));
        QVERIFY(m_messages.at(0).contains(record->getRecordName()));
        QCOMPARE(record->getPressure().size(), samples);
        QVERIFY(button(panel.get(), "Save")->isVisible() && button(panel.get(), "Save")->isEnabled());
        QVERIFY(panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"))->isEnabled());
        QVERIFY(!recordButton(panel.get())->isVisible());

        // Folder back: the same record saves.
        QVERIFY(restore());
        click(panel.get(), "Save");
        QCOMPARE(saved.count(), 1);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(QFile::exists(QDir(folder).filePath(record->getRecordName() + QStringLiteral(".edf"))));
    }

    // The model may release a device while its panel lives on.
    void deviceGoneFirst()
    {
        auto device = std::make_unique<VirtualVasomerDevice>();
        device->open();
        auto panel = shownPanel(device.get());
        QVERIFY(panel->turnOn());
        device.reset();
        QVERIFY(!panel->getDevice());
        QVERIFY(!panel->isConnected());
        QVERIFY(!panel->turnOff());
        QVERIFY(!panel->measure());
        panel->resize(640, 400);
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on (off), Measure (off), not found"));
    }

    // The raw converter channels go into the ".edf" only with SaveRawData on.
    void rawChannels_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QStringList>("channels");
        QTest::newRow("off") << false << QStringList{"Pressure", "Pulse"};
        QTest::newRow("on") << true << QStringList{"Pressure", "Pulse", "MPX", "AC", "DC", "IR"};
    }

    void rawChannels()
    {
        QFETCH(bool, raw);
        QFETCH(QStringList, channels);
        settings()->setSaveRawData(raw);
        QCOMPARE(VasomerModel::saveRawData, raw);
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        click(panel.get(), "Turn on");
        sim.run(2500);
        click(panel.get(), "Turn off");
        click(panel.get(), "Save");
        const QString edf = QDir(recordsFolder()).filePath(liveRecord(panel.get())->getRecordName()
                                                           + QStringLiteral(".edf"));
        EDFReader reader(edf);
        QVERIFY(reader.open());
        QCOMPARE(reader.getChannelNames(), channels);
    }

    void captionsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("turnOn");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("recordShown");
        QTest::addColumn<int>("editorWidth"); // the least
        QTest::addColumn<QString>("recordFont");
        QTest::newRow("300") << 300 << "" << "" << "" << false << 60 << "10px";
        QTest::newRow("500") << 500 << "" << "" << "" << false << 80 << "10px";
        QTest::newRow("501") << 501 << "On" << "Meas." << "" << false << 80 << "10px";
        QTest::newRow("600") << 600 << "On" << "Meas." << "" << false << 96 << "10px";
        QTest::newRow("601") << 601 << "On" << "Meas." << "" << true << 96 << "10px";
        QTest::newRow("700") << 700 << "On" << "Meas." << "" << true << 112 << "10px";
        QTest::newRow("701") << 701 << "Turn on" << "Measure" << "Save" << true << 112 << "14px";
        QTest::newRow("1000") << 1000 << "Turn on" << "Measure" << "Save" << true << 160 << "14px";
        QTest::newRow("2000") << 2000 << "Turn on" << "Measure" << "Save" << true << 220 << "14px";
    }

    void captionsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, turnOn);
        QFETCH(QString, measure);
        QFETCH(QString, save);
        QFETCH(bool, recordShown);
        QFETCH(int, editorWidth);
        QFETCH(QString, recordFont);

        Simulation sim;
        sim.device->open();
        // A child without a layout around it takes any width, as inside a
        // page that is narrower than the panel would like.
        QWidget host;
        host.resize(2100, 500);
        auto* panel = new VasomerDeviceView(sim.device.get(), &host);
        host.show();
        panel->setGeometry(0, 0, width, 400);
        QCOMPARE(panel->width(), width);

        QCOMPARE(button(panel, "Turn on")->text(), turnOn);
        QCOMPARE(button(panel, "Measure")->text(), measure);
        QCOMPARE(button(panel, "Save")->text(), save);
        // A screen reader hears the whole caption whatever the width leaves
        // of it, and what the button does as its description.
        for (const char* name : {"Turn on", "Turn off", "Measure", "Abort", "Save"}) {
            QCOMPARE(AccessibleTesting::name(button(panel, name)), QString::fromUtf8(name));
            QCOMPARE(QAccessible::queryAccessibleInterface(button(panel, name))->text(QAccessible::Description),
                     button(panel, name)->toolTip());
        }
        QCOMPARE(panel->findChild<QWidget*>(QStringLiteral("recordHolder"))->isVisibleTo(panel), recordShown);
        // The editors stay in the strip beside the buttons where it has room
        // for them (always from 500 pixels on); else they go under it, share
        // the panel's width, and show whole.
        QWidget* rodent = panel->findChild<QWidget*>(QStringLiteral("rodentEditor"));
        QWidget* comment = panel->findChild<QWidget*>(QStringLiteral("commentEditor"));
        QPushButton* on = button(panel, "Turn on");
        TestSupport::drainPostedEvents();
        const bool below = rodent->mapTo(panel, QPoint(0, 0)).y() >= on->mapTo(panel, QPoint(0, on->height())).y();
        QVERIFY(!below || width < 500);
        if (below)
            QVERIFY2(rodent->width() > editorWidth && rodent->width() * 2 < width, qPrintable(QString::number(rodent->width())));
        else
            QTRY_VERIFY2(rodent->width() >= editorWidth, qPrintable(QString::number(rodent->width())));
        // The share is what they get at least: they take the room the row
        // leaves, up to the panel's right edge less their lists' margins.
        QTRY_VERIFY2(comment->mapTo(panel, QPoint(comment->width(), 0)).x() >= width - 16,
                     qPrintable(QString::number(comment->mapTo(panel, QPoint(comment->width(), 0)).x())));
        QVERIFY(qAbs(comment->width() - rodent->width()) <= 1);
        for (QWidget* editor : {rodent, comment})
            QTRY_COMPARE(editor->visibleRegion().boundingRect(), editor->rect());
        QCOMPARE(recordButton(panel)->styleSheet(), QStringLiteral("font-size: ") + recordFont);
        // Each pair shares one width, whichever of the two is shown.
        QCOMPARE(button(panel, "Turn on")->minimumWidth(), button(panel, "Turn off")->minimumWidth());
        QCOMPARE(button(panel, "Measure")->minimumWidth(), button(panel, "Abort")->minimumWidth());
        QVERIFY(button(panel, "Turn on")->minimumWidth() >= button(panel, "Turn off")->sizeHint().width());
    }

    // A long rodent name typed into a narrow editor shows its start once the
    // focus has left (the end stays in view while typing), and the whole name
    // in the editor's tooltip; also a name the record sets while the editor
    // is not focused.
    void rodentShowsItsStart()
    {
        Simulation sim;
        sim.device->open();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new VasomerDeviceView(sim.device.get());
        layout->addWidget(panel);
        auto* after = new QPushButton(QStringLiteral("after"));
        layout->addWidget(after);
        window.resize(450, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        QVERIFY(rodent);
        const QString name = QStringLiteral("rat-A3-longname-of-the-second-cage");
        QVERIFY2(rodent->fontMetrics().horizontalAdvance(name) > rodent->width(),
                 qPrintable(QString::number(rodent->width())));
        // The text's start in view: the cursor before its first character, at
        // the editor's left (past the icon), not scrolled out to the left.
        auto startShown = [rodent] {
            rodent->repaint();
            const QRect cursor = rodent->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return rodent->cursorPosition() == 0 && cursor.left() >= 0 && cursor.left() < rodent->width() / 2;
        };
        auto where = [rodent] {
            return QStringLiteral("cursor %1 at %2 of %3")
                .arg(rodent->cursorPosition())
                .arg(rodent->inputMethodQuery(Qt::ImCursorRectangle).toRect().left())
                .arg(rodent->width());
        };
        rodent->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(rodent->hasFocus());
        QTest::keyClicks(rodent, name);
        QTRY_COMPARE(liveRecord(panel)->getRodent(), name);
        QCOMPARE(rodent->cursorPosition(), name.size());
        rodent->repaint();
        // Typing: the cursor, at the end, stays where it is.
        QCOMPARE(rodent->cursorPosition(), name.size());
        QTest::keyClick(rodent, Qt::Key_Tab);
        QVERIFY(!rodent->hasFocus());
        QVERIFY2(startShown(), qPrintable(where()));
        QCOMPARE(rodent->toolTip(), QStringLiteral("Rodent: ") + name);

        liveRecord(panel)->setRodent(QStringLiteral("mouse-B1-") + name);
        QTRY_COMPARE(rodent->text(), QStringLiteral("mouse-B1-") + name);
        QVERIFY2(startShown(), qPrintable(where()));
        QCOMPARE(rodent->toolTip(), QStringLiteral("Rodent: mouse-B1-") + name);
    }

    void heartRateTruncated_data()
    {
        QTest::addColumn<double>("bpm");
        QTest::addColumn<QString>("text");
        QTest::newRow("71.9") << 71.9 << QStringLiteral("71 bpm");
        QTest::newRow("0.99") << 0.99 << QString();
        QTest::newRow("NaN") << qQNaN() << QString();
    }

    void heartRateTruncated()
    {
        QFETCH(double, bpm);
        QFETCH(QString, text);
        Simulation sim;
        VasomerDeviceView panel(sim.device.get());
        emit liveRecord(&panel)->pulseCalculated(bpm);
        QCOMPARE(heartRateText(&panel), text);
        QCOMPARE(panel.findChild<QStackedWidget*>(QStringLiteral("heartRateIcon"))->currentIndex(),
                 text.isEmpty() ? 1 : 0);
    }

    // Record names carry the serial number while several panels are shown.
    void appendSerialNumber()
    {
        Simulation sim;
        VasomerDeviceView panel(sim.device.get());
        const QString sn = sim.device->getSN();
        QVERIFY(!sn.isEmpty());
        QVERIFY(!recordButton(&panel)->text().contains(QLatin1Char('(')));
        panel.setAppendSN(true);
        QVERIFY(recordButton(&panel)->text().endsWith(QStringLiteral(" (") + sn + QLatin1Char(')')));
        QVERIFY(recordButton(&panel)->toolTip().startsWith(QStringLiteral("Recorded file: ")));
        panel.setAppendSN(false);
        QVERIFY(!recordButton(&panel)->text().contains(QLatin1Char('(')));

        QLabel* id = panel.findChild<QLabel*>(QStringLiteral("deviceId"));
        QCOMPARE(id->text(), sim.device->getId());
        panel.setIdVisible(false);
        QVERIFY(!id->isVisibleTo(&panel));
    }

    // No service menu for a simulated device, whatever keys are held.
    void noServiceMenuOnSimulatedDevice()
    {
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        auto menuSeen = std::make_shared<bool>(false);
        auto clicked = std::make_shared<bool>(false);
        const auto watched = whileModal([menuSeen, clicked] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                *menuSeen = true;
                menu->close();
            }
            return *clicked;
        });
        rightClick(panel->findChild<QWidget*>(QStringLiteral("deviceFound")), Qt::ControlModifier | Qt::AltModifier);
        // A menu opens on the request or from what it posted.
        QCoreApplication::processEvents();
        TestSupport::drainPostedEvents();
        *clicked = true;
        QTRY_VERIFY(*watched);
        QVERIFY(!*menuSeen);
    }

    // A grab in the middle of a measurement, in both themes: the strip takes
    // the theme's panel colour and the curves are drawn.
    void lookMidMeasurement_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(StyleHelper::Light);
        QTest::newRow("dark") << int(StyleHelper::Dark);
    }

    void lookMidMeasurement()
    {
        QFETCH(int, theme);
        settings()->setColorTheme(StyleHelper::ColorThemeEnum(theme));
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        click(panel.get(), "Turn on");
        sim.run(4000);
        click(panel.get(), "Measure");
        sim.run(9000);
        QCoreApplication::processEvents();
        const QImage image = panel->grab().toImage();
        const QString folder = ThemeTesting::snapshotFolder(m_dir->path());
        QVERIFY(image.save(folder + QStringLiteral("/devicepanel-") + QLatin1String(QTest::currentDataTag())
                           + QStringLiteral(".png")));
        const QColor background = StyleHelper::ThemeColor(QStringLiteral("--z-bg"));
        QVERIFY(background.isValid());
        QCOMPARE(image.pixelColor(image.width() - 3, 3), background);
        QCOMPARE(heartRateText(panel.get()).isEmpty(), false);
    }

    // What a person saved stays readable once Save has disabled the editors,
    // and the heart rate reads well, in both themes (WCAG AA: 4.5:1).
    void savedTextsReadable_data() { lookMidMeasurement_data(); }

    void savedTextsReadable()
    {
        QFETCH(int, theme);
        settings()->setColorTheme(StyleHelper::ColorThemeEnum(theme));
        Simulation sim;
        sim.device->open();
        auto panel = shownPanel(sim.device.get());
        click(panel.get(), "Turn on");
        sim.run(4000);
        QCoreApplication::processEvents();
        auto* rate = panel->findChild<QLabel*>(QStringLiteral("heartRateText"));
        QVERIFY(rate && rate->isVisible() && !rate->text().isEmpty());
        const QImage rateImage = panel->grab(QRect(rate->mapTo(panel.get(), QPoint(0, 0)), rate->size())).toImage();
        const double rateRatio = textContrast(rateImage, rateImage.rect());
        QVERIFY2(rateRatio >= 4.5, qPrintable(QStringLiteral("heart rate: ") + QString::number(rateRatio)));

        click(panel.get(), "Measure");
        QVERIFY(sim.runUntilStopped());
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        auto* comment = panel->findChild<QLineEdit*>(QStringLiteral("commentEditor"));
        QTest::keyClicks(rodent, QStringLiteral("MWM 77"));
        QTest::keyClicks(comment, QStringLiteral("HHMW"));
        QTRY_COMPARE(liveRecord(panel.get())->getComment(), QStringLiteral("HHMW"));
        click(panel.get(), "Save");
        QVERIFY(!rodent->isEnabled() && !comment->isEnabled());
        QCoreApplication::processEvents();

        const QString folder = ThemeTesting::snapshotFolder(m_dir->path());
        const QString tag = QLatin1String(QTest::currentDataTag());
        for (QLineEdit* editor : {rodent, comment}) {
            const QImage image = editor->grab().toImage();
            image.save(folder + QStringLiteral("/saved-") + editor->objectName() + QLatin1Char('-') + tag
                       + QStringLiteral(".png"));
            // Beyond the icon, inside the frame.
            const double ratio = textContrast(image, image.rect().adjusted(30, 4, -4, -4));
            QVERIFY2(ratio >= 4.5, qPrintable(editor->objectName() + QStringLiteral(": ") + QString::number(ratio)));
        }
    }

    void russian()
    {
        const TestSupport::ChildResult result = TestSupport::runScenario(QStringLiteral("russianPanel"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList texts = result.output.split(QLatin1Char('|'));
        QCOMPARE(texts.mid(0, 5), (QStringList{QStringLiteral("Включить"), QStringLiteral("Выключить"),
                                               QStringLiteral("Измерение"), QStringLiteral("Прервать"),
                                               QStringLiteral("Сохранить")}));
        QCOMPARE(texts.value(5), QStringLiteral("уд/мин"));
        QCOMPARE(texts.mid(7), (QStringList{QStringLiteral("Выкл/Выключить"), QStringLiteral("Стоп/Прервать"),
                                            QStringLiteral("/Сохранить"), QStringLiteral("/Выключить"),
                                            QStringLiteral("/Прервать"), QStringLiteral("/Сохранить")}));
    }

    // The end of a measurement with its result, a save and an abort are told
    // to assistive technology once each, as they happen, in the interface's
    // language, as notifications shown (which a screen reader speaks where
    // the focus is, the focus staying where it was); the panel's device
    // first where several devices run.
    void endSaveAndAbortTold_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("others");
        QTest::addColumn<QStringList>("expected");
        const QString number = QStringLiteral("\\d+");
        const QStringList english{
            QStringLiteral("Measurement finished\\. SBP %1 mmHg, DBP %1 mmHg, %1 bpm\\.").arg(number),
            QStringLiteral("Record saved\\."),
            QStringLiteral("Measurement aborted\\. (Blood pressure not found\\.( Heart rate %1 bpm\\.)?|SBP .*)")
                .arg(number)};
        const QStringList russian{
            QStringLiteral("Измерение завершено\\. САД %1 мм\\.рт\\.ст\\., ДАД %1 мм\\.рт\\.ст\\., %1 уд/мин\\.")
                .arg(number),
            QStringLiteral("Запись сохранена\\."),
            QStringLiteral("Измерение прервано\\. (Давление не найдено\\.( Пульс %1 уд/мин\\.)?|САД .*)").arg(number)};
        QTest::newRow("en_US, one device") << QStringLiteral("en_US") << 0 << english;
        QTest::newRow("en_US, three devices") << QStringLiteral("en_US") << 2 << english;
        QTest::newRow("ru_RU, one device") << QStringLiteral("ru_RU") << 0 << russian;
        QTest::newRow("ru_RU, three devices") << QStringLiteral("ru_RU") << 2 << russian;
    }

    void endSaveAndAbortTold()
    {
        QFETCH(QString, language);
        QFETCH(int, others);
        QFETCH(QStringList, expected);
        const TestSupport::ChildResult result = TestSupport::runScenario(
            QStringLiteral("announcedPanel"),
            {{QStringLiteral("VASOMER_ANNOUNCE_LANGUAGE"), language},
             {QStringLiteral("VASOMER_ANNOUNCE_OTHERS"), QString::number(others)}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList parts = result.output.split(QLatin1Char('|'));
        QVERIFY2(parts.size() == 7, qPrintable(result.output));
        const QString device = parts.at(3);
        const QString prefix = others > 0 ? QRegularExpression::escape(device + QStringLiteral(": ")) : QString();
        for (int i = 0; i < 3; ++i) {
            const QRegularExpression told(QStringLiteral("^") + prefix + expected.at(i) + QStringLiteral("$"));
            QVERIFY2(told.match(parts.at(i)).hasMatch(), qPrintable(parts.at(i) + QStringLiteral(" / ") + told.pattern()));
        }
        // The focus stays on the panel's controls, never on what tells.
        for (const QString& focused : parts.mid(4))
            QVERIFY2(!focused.isEmpty() && focused != QStringLiteral("announcer"), qPrintable(result.output));
    }

    // --- the serial device, played by the emulator ---------------------------

    // The state table again, with an unplug and a replug in the middle of a
    // measurement, then a measurement that stops by itself.
    void serialDevice()
    {
        VasomerEmulator emulator;
        if (!emulator.plugIn(m_link))
            QSKIP("no pseudo-terminals here");
        emulator.setSpeed(4);
        ComVasomerDevice device(m_link);
        device.setPressureLimits(50, 200);
        auto panel = shownPanel(&device);
        QSignalSpy saved(panel.get(), &VasomerDeviceView::newRecordSaved);
        QTRY_COMPARE(shownState(panel.get()), QStringLiteral("Turn on, Measure (off), found"));
        QTRY_COMPARE(panel->findChild<QLabel*>(QStringLiteral("deviceId"))->text(), device.getId());
        QCOMPARE(panel->getDescription(), device.getTooltip());

        click(panel.get(), "Turn on");
        QTRY_VERIFY(emulator.isStreaming());
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn off, Measure, found"));
        VasomerOnlineExperiment* record = liveRecord(panel.get());
        QTRY_VERIFY(record->getPressure().size() > 1500);

        click(panel.get(), "Measure");
        QTRY_VERIFY(emulator.isMeasuring());
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn off (off), Abort, found"));
        QTRY_VERIFY(record->getPressure().size() > 1500);

        // Unplugged while the cuff is pumped: the panel keeps what it has, as
        // a measurement not yet saved.
        emulator.unplug();
        QTRY_COMPARE(shownState(panel.get()), QStringLiteral("Turn on (off), Measure (off), not found"));
        QVERIFY(!panel->isConnected());
        QVERIFY(!panel->turnOn());
        QVERIFY(button(panel.get(), "Save")->isVisible());
        QVERIFY(record->getPressure().size() > 1500);
        QVERIFY(panel->hasUnsavedRecord());
        QVERIFY(m_messages.isEmpty());
        const qsizetype kept = record->getPressure().size();

        // Plugged in again: the watchdog finds the port, and a new
        // measurement runs to its automatic stop, twenty times as fast as a
        // device, and is analysed.
        QVERIFY(emulator.plugIn(m_link));
        emulator.setSpeed(20);
        emulator.setBloodPressure(125.0, 85.0);
        QTRY_COMPARE_WITH_TIMEOUT(shownState(panel.get()), QStringLiteral("Turn on, Measure (off), found"), 10000);
        // Turning on again would start a fresh record: it asks, and staying
        // keeps the cut measurement as it was.
        click(panel.get(), "Turn on");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(device.getId()));
        QVERIFY(!device.isStarted());
        QCOMPARE(record->getPressure().size(), kept);
        QVERIFY(panel->hasUnsavedRecord());
        m_answer = QCoreApplication::translate("MeasurementGuard", "Discard");
        click(panel.get(), "Turn on");
        QCOMPARE(m_messages.size(), 2);
        m_messages.clear();
        QVERIFY(!panel->hasUnsavedRecord());
        QTRY_VERIFY(emulator.isStreaming());
        click(panel.get(), "Measure");
        QTRY_VERIFY(emulator.isMeasuring());
        QTRY_VERIFY_WITH_TIMEOUT(!device.isMeasuring(), 20000);
        QCOMPARE(shownState(panel.get()), QStringLiteral("Turn on, Measure (off), found"));
        QTRY_VERIFY(!emulator.isStreaming());
        const VasomerOnlineExperiment* measured = liveRecord(panel.get());
        const QString misses = analysedPressureMisses(measured->getSBP(), measured->getDBP(), measured->getBPM(),
                                                      125.0, 85.0, emulator.heartRate());
        QVERIFY2(misses.isEmpty(), qPrintable(misses));
        click(panel.get(), "Save");
        QCOMPARE(saved.count(), 1);
        QVERIFY(m_messages.isEmpty());
    }

    // The keyboard reaches the same hidden offer: its context-menu keys (the
    // Menu key, which Qt turns into a keyboard context menu, and Shift+F10)
    // on the focused indicator open it there, its entry active.
    void serviceMenuByKeyboard_data()
    {
        QTest::addColumn<bool>("menuKey");
        QTest::newRow("Menu key") << true;
        QTest::newRow("Shift+F10") << false;
    }

    void serviceMenuByKeyboard()
    {
        QFETCH(bool, menuKey);
        VasomerEmulator emulator;
        if (!emulator.plugIn(m_link))
            QSKIP("no pseudo-terminals here");
        ComVasomerDevice device(m_link);
        auto panel = shownPanel(&device);
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        QTRY_VERIFY(panel->isConnected());
        auto* found = panel->findChild<QPushButton*>(QStringLiteral("deviceFound"));
        QVERIFY(found && found->isVisible());
        found->setFocus();
        QTRY_VERIFY(found->hasFocus());

        auto seen = std::make_shared<QStringList>();
        const auto watched = whileModal([seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            for (QAction* action : menu->actions())
                *seen << action->text() + (menu->activeAction() == action ? QStringLiteral(" (active)") : QString());
            menu->close();
            return true;
        });
        if (menuKey) {
            const QPoint centre = found->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, found->mapToGlobal(centre));
            QApplication::sendEvent(found, &event);
        } else {
            QTest::keyClick(found, Qt::Key_F10, Qt::ShiftModifier);
        }
        // The watch ends when it has met the menu, or after its own limit.
        QTRY_VERIFY_WITH_TIMEOUT(*watched, 20000);
        QCOMPARE(*seen, QStringList{QStringLiteral("SN (active)")});
    }

    // Ctrl+Alt with a right click on the green indicator: the service dialog
    // writes the serial number and reads it back a second later.
    void serviceDialog()
    {
        VasomerEmulator emulator;
        if (!emulator.plugIn(m_link))
            QSKIP("no pseudo-terminals here");
        ComVasomerDevice device(m_link);
        auto panel = shownPanel(&device);
        QTRY_VERIFY(panel->isConnected());
        QTRY_COMPARE(device.getSN(), QStringLiteral("EMU0001"));
        QWidget* found = panel->findChild<QWidget*>(QStringLiteral("deviceFound"));

        // Not without both keys.
        for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
                                           Qt::KeyboardModifiers(Qt::AltModifier)}) {
            auto menuSeen = std::make_shared<bool>(false);
            auto clicked = std::make_shared<bool>(false);
            const auto watched = whileModal([menuSeen, clicked] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    *menuSeen = true;
                    menu->close();
                }
                return *clicked;
            });
            rightClick(found, keys);
            // A menu opens on the request or from what it posted.
            QCoreApplication::processEvents();
            TestSupport::drainPostedEvents();
            *clicked = true;
            QTRY_VERIFY(*watched);
            QVERIFY(!*menuSeen);
        }

        QElapsedTimer sinceWrite;
        qint64 readBackAfter = -1;
        connect(&emulator, &VasomerEmulator::commandReceived, this, [&](quint8 type, const QByteArray& payload) {
            if (type == 7 && payload.isEmpty() && sinceWrite.isValid() && readBackAfter < 0)
                readBackAfter = sinceWrite.elapsed();
        });
        QSignalSpy written(&emulator, &VasomerEmulator::serialNumberWritten);

        int step = 0;
        QStringList menuTexts;
        QString shownSN;
        int maxLength = 0;
        QDate shownDate;
        QStringList buttons;
        QPointer<QDialog> dialog;
        const auto finished = whileModal([&] {
            if (step == 0) {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return false;
                for (QAction* action : menu->actions())
                    menuTexts << action->text();
                step = 1;
                // From a fresh event: the dialog the entry opens runs modally,
                // and this timer would not fire again while its call is open.
                const QPoint at = menu->actionGeometry(menu->actions().value(0)).center();
                QTimer::singleShot(0, menu, [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, {}, at); });
                return false;
            }
            if (step == 1) {
                dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return false;
                auto* edit = dialog->findChild<QLineEdit*>();
                shownSN = edit->text();
                maxLength = edit->maxLength();
                shownDate = dialog->findChild<QDateTimeEdit*>()->dateTime().date();
                QPushButton* write = nullptr;
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                    buttons << b->text();
                    if (b->text() == QStringLiteral("Write"))
                        write = b;
                }
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("SN-42"));
                sinceWrite.start();
                QTest::mouseClick(write, Qt::LeftButton);
                step = 2;
                return false;
            }
            if (device.getSN() != QStringLiteral("SN-42") || readBackAfter < 0)
                return false;
            // Still open after "Write"; Escape closes it.
            step = dialog && dialog->isVisible() ? 3 : -1;
            if (dialog)
                QTest::keyClick(dialog, Qt::Key_Escape);
            return true;
        });
        rightClick(found, Qt::ControlModifier | Qt::AltModifier);
        // Every step runs inside the menu and the dialog; they have ended here.
        QTRY_VERIFY_WITH_TIMEOUT(*finished, 20000);

        QCOMPARE(step, 3);
        QCOMPARE(menuTexts, QStringList{QStringLiteral("SN")});
        QCOMPARE(shownSN, QStringLiteral("EMU0001"));
        QCOMPARE(maxLength, 32);
        QCOMPARE(shownDate, QDate(2023, 6, 1));
        QCOMPARE(buttons, (QStringList{QStringLiteral("Today"), QStringLiteral("Write")}));
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toString(), QStringLiteral("SN-42"));
        QVERIFY2(readBackAfter >= 950, qPrintable(QString::number(readBackAfter)));
        QTRY_VERIFY(!dialog);
        // The live record (and so the next record's name) takes the new number.
        QTRY_COMPARE(liveRecord(panel.get())->getSN(), QStringLiteral("SN-42"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestVasomerDeviceView)
#include "tst_vasomerdeviceview.moc"
