#pragma once

// What several of the application's tests do alike: choosing from a context
// menu, a right click as X11 delivers it, seeing each widget that shows,
// answering message boxes and file dialogs, the model over a temporary data
// folder, small file helpers, a measurement in the main window, the texts a
// widget draws.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/shell/mainwindow.h"
#include "core/files/filedialogs.h"
#include "core/helpers/apphelper.h"
#include "core/network/networkmodule.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/rawdumpfolder.h"
#include "devices/virtualvasomerdevice.h"
#include "testfiles.h"
#include "tests/devices/simulatedclock.h"
#include "themetesting.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <utility>
#include <memory>

class QWidget;

namespace AppTesting {

// Chooses a context-menu entry by keyboard once the menu is up, as a person
// would; the menu runs modally until then. The entries' texts are kept in
// `entries` when given, a separator as "-".
inline void chooseMenuEntry(int downs, QStringList* entries = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, downs, entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        if (entries) {
            for (QAction* action : menu->actions())
                entries->append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
}

// Shows the window and makes it the active one, as the window a person
// works in: the focus and the keys reach its widgets. False when it never
// became active.
inline bool showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// A key that goes down and comes up, with the auto-repeated releases and
// presses in between that holding it down sends.
inline void holdKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats = 0)
{
    QTest::keyPress(widget, key, modifiers);
    for (int i = 0; i < repeats; ++i) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), true);
        QApplication::sendEvent(widget, &release);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(widget, &press);
    }
    QTest::keyRelease(widget, key, modifiers);
}

// A right click as X11 delivers it: the press reaches the widget, then the
// context-menu request (the offscreen platform makes none from a synthetic
// click); a menu opened by it takes the release, so the widget never sees
// it. A menu runs modally: arm chooseMenuEntry() first.
inline void rightClick(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    // Notices a menu shown by the request, also one closed before it returns.
    struct MenuWatch : QObject
    {
        bool shown = false;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<QMenu*>(object))
                shown = true;
            return false;
        }
    } watch;
    QTest::mousePress(widget, Qt::RightButton, modifiers, at);
    qApp->installEventFilter(&watch);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at), modifiers);
    QApplication::sendEvent(widget, &event);
    qApp->removeEventFilter(&watch);
    // The release goes to the menu when one came up (a stand-in takes it, so
    // that the test's mouse holds no button afterwards), else to the widget.
    if (watch.shown) {
        QWidget menuTaker;
        QTest::mouseRelease(&menuTaker, Qt::RightButton, modifiers, QPoint(5, 5));
    } else {
        QTest::mouseRelease(widget, Qt::RightButton, modifiers, at);
    }
}

// The same at the widget's centre.
inline void rightClick(QWidget* widget, Qt::KeyboardModifiers modifiers = {})
{
    rightClick(widget, widget->rect().center(), modifiers);
}

// A right click as X11 delivers it, for tests that look at the open menu:
// `whileOpen` runs once the menu is up, with the press's place in the menu's
// coordinates, and closes it (by a key); the call returns when it is closed.
// False when no menu opened.
inline bool contextMenuAsX11(QWidget* widget, QPoint at, const std::function<void(QMenu*, QPoint)>& whileOpen)
{
    QTest::mousePress(widget, Qt::RightButton, {}, at);
    const QPoint global = widget->mapToGlobal(at);
    bool shown = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer.stop();
        shown = true;
        whileOpen(menu, menu->mapFromGlobal(global));
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(widget, &event);
    timer.stop();
    return shown;
}

// Runs `step` every 20 ms until it returns true or `limitMs` have passed; it
// keeps running inside modal menus and dialogs. The flag turns true when it
// has ended.
inline std::shared_ptr<bool> whileModal(std::function<bool()> step, int limitMs = 15000)
{
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, step, limitMs, done] {
        if (step() || clock->elapsed() > limitMs) {
            timer->stop();
            timer->deleteLater();
            *done = true;
        }
    });
    timer->start();
    return done;
}

// Calls back for every widget of the application that is shown, while it
// lives: what a long piece of work shows is seen where it shows it.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(std::function<void(QWidget*)> shown) : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    void stop() { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_shown(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> m_shown;
};

// Calls `painted` at the first paint of any widget of the main window, while
// it lives, before the frame's own follow-ups (the program's work after its
// first frame) run: the latest event filter sees an event first.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(std::function<void()> painted) : m_painted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<MainWindow*>(static_cast<QWidget*>(watched)->window()))
            std::exchange(m_painted, {})();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

// Message boxes answered as a person would, their texts kept for the test.
struct MessageLog
{
    QStringList titles;
    QStringList texts;
    QStringList details;
    // The button Enter would press.
    QStringList defaults;
    bool accept = true;
};

// The answer that goes ahead: the button of the yes or accept role, which a
// question whose answer destroys work does not make its default; else the
// default button (a message's only one).
inline QAbstractButton* goAheadButton(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons()) {
        const QMessageBox::ButtonRole role = box.buttonRole(button);
        if (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole)
            return button;
    }
    return box.defaultButton();
}

// Answers every message box from now on by going ahead (or by its escape
// button while the log says not to accept); AppHelper::
// setDialogResponder({}) ends it.
// Before a test's child becomes another user: the network module it loads
// copied into `folder`, which that user reaches, and loaded from there. The
// build folder may lie where only its owner reaches (a clone in /root).
inline void networkModuleInto(const QString& folder)
{
    // A copy of each child's own: another child may be loading its copy.
    const QString copy = folder + QStringLiteral("/%1-%2.so")
                                      .arg(QFileInfo(NetworkModule::path()).completeBaseName())
                                      .arg(QCoreApplication::applicationPid());
    if (!QFile::copy(NetworkModule::path(), copy))
        return;
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    NetworkModule::setPath(copy);
}

// A message box's text as a person reads it: without the word joiners that
// keep a path from breaking inside a folder's name.
inline QString shownText(const QMessageBox& box)
{
    return box.text().remove(QChar(0x2060));
}

inline void answerMessages(MessageLog* log)
{
    AppHelper::setDialogResponder([log](QMessageBox& box) -> QAbstractButton* {
        log->titles.append(box.windowTitle());
        log->texts.append(shownText(box));
        log->details.append(box.detailedText());
        log->defaults.append(box.defaultButton() ? box.defaultButton()->text() : QString());
        return log->accept ? goAheadButton(box) : box.escapeButton();
    });
}

// The application model over a fresh temporary data folder, as most tests of
// the window, its pages and panels start; the devices' raw dumps go into the
// same temporary folder.
inline bool startModel(std::unique_ptr<QTemporaryDir>& dir, std::unique_ptr<VasomerModel>& model)
{
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        qWarning("cannot make a temporary folder: %s", qPrintable(dir->errorString()));
        return false;
    }
    RawDumpFolder::setOverride(dir->filePath(QStringLiteral("dump")));
    model = std::make_unique<VasomerModel>(dir->filePath(QStringLiteral("data")));
    return true;
}

// The model goes first, then the devices it released with deleteLater, then
// the folder.
inline void stopModel(std::unique_ptr<QTemporaryDir>& dir, std::unique_ptr<VasomerModel>& model)
{
    model.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RawDumpFolder::setOverride(QString());
    dir.reset();
}

using TestFiles::readAll;
using TestFiles::writeFile;

// Turns the panel's simulated device on and starts a measurement, as a person
// does with the panel's buttons, on a clock the test moves; the device,
// measuring, or null.
inline VirtualVasomerDevice* startMeasuring(VasomerDeviceView* panel, SimulatedClock& time)
{
    auto* device = panel ? qobject_cast<VirtualVasomerDevice*>(panel->getDevice()) : nullptr;
    if (!device)
        return nullptr;
    device->setClock(time.clock());
    auto press = [panel](const char* caption) {
        // The buttons are named by their captions, in the language shown.
        auto* button = panel->findChild<QPushButton*>(QCoreApplication::translate("VasomerDeviceView", caption));
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    };
    if (!press("Turn on"))
        return nullptr;
    time.run({device}, 2000);
    if (!press("Measure"))
        return nullptr;
    return device->isMeasuring() ? device : nullptr;
}

// The same on the window's first panel.
inline VirtualVasomerDevice* startMeasuringOnFirstPanel(QWidget* window, SimulatedClock& time)
{
    return startMeasuring(window->findChild<VasomerDeviceView*>(), time);
}

// One measurement made on the panel's simulated device, on a clock the test
// moves, as a person makes it: Turn on, Measure, the automatic stop.
inline bool measure(VasomerDeviceView* panel, SimulatedClock& time)
{
    VirtualVasomerDevice* device = startMeasuring(panel, time);
    return device && time.runUntilStopped(device, 120000);
}

inline bool measureOnFirstPanel(QWidget* window, SimulatedClock& time)
{
    return measure(window->findChild<VasomerDeviceView*>(), time);
}

// Answers for the records page's save and import dialogs, in the shapes its
// tests read best; both go through the one file-dialog hook, each for its own
// kind of dialog; while either is set, a dialog of the other kind is cancelled.

using SaveDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                         const QString& filter, QString* selectedFilter)>;
using OpenFilesDialog =
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

struct DialogAnswers
{
    SaveDialog save;
    OpenFilesDialog openFiles;

    static DialogAnswers& instance()
    {
        static DialogAnswers answers;
        return answers;
    }

    void install()
    {
        if (!save && !openFiles) {
            FileDialogs::setHook({});
            return;
        }
        FileDialogs::setHook([](const FileDialogs::Request& r) -> QStringList {
            const DialogAnswers& answers = instance();
            if (r.kind == FileDialogs::Kind::SaveFile && answers.save)
                return {answers.save(r.parent, r.caption, r.start, r.filter, r.selectedFilter)};
            if (r.kind == FileDialogs::Kind::OpenFiles && answers.openFiles)
                return answers.openFiles(r.parent, r.caption, r.start, r.filter);
            return {};
        });
    }
};

inline void answerSaveDialogs(SaveDialog dialog)
{
    DialogAnswers::instance().save = std::move(dialog);
    DialogAnswers::instance().install();
}

inline void answerOpenFilesDialogs(OpenFilesDialog dialog)
{
    DialogAnswers::instance().openFiles = std::move(dialog);
    DialogAnswers::instance().install();
}

// The offscreen platform (QT_QPA_PLATFORM) with one screen of `screen`
// physical pixels ("1024x768") at 96 dpi, described in a file in `dir`;
// empty where the file cannot be written.
inline QString offscreenPlatformWithScreen(const QTemporaryDir& dir, const QString& screen)
{
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray description = QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                                                  "\"width\": %1, \"height\": %2, "
                                                  "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                       .arg(screen.section(QLatin1Char('x'), 0, 0), screen.section(QLatin1Char('x'), 1, 1))
                                       .toUtf8();
    if (file.write(description) != description.size() || !file.flush())
        return QString();
    return QStringLiteral("offscreen:configfile=") + config;
}

// A window scenario's child process set up as the program starts in the
// language its environment names (VASOMER_LANGUAGE): the themes and the
// program's style sheet in place, the machine's serial ports kept out. The
// language.
inline QString startWindowScenario()
{
    const QString language = qEnvironmentVariable("VASOMER_LANGUAGE");
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(language);
    ThemeTesting::registerThemes();
    StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    return language;
}

// The language the environment names, the light theme with the program's
// style sheet, and no serial ports: the start of the look scenarios.
inline void startLightInEnvironmentLanguage()
{
    ThemeTesting::startScenarioLook(qEnvironmentVariable("VASOMER_LANGUAGE"), QStringLiteral("light"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
}

// The colour theme a test's row or environment names: "dark", else light.
inline StyleHelper::ColorThemeEnum colorThemeNamed(const QString& theme)
{
    return theme == QLatin1String("dark") ? StyleHelper::Dark : StyleHelper::Light;
}

// The settings page's language selector, where it shows; its entries are
// the two languages ("en_US" where no translation is installed).
inline QComboBox* languageBox(QWidget* window)
{
    QComboBox* language = nullptr;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        const bool languages = combo->findText(QStringLiteral("en_US")) >= 0 || combo->findText(QStringLiteral("EN")) >= 0;
        if (combo->isVisible() && languages)
            language = combo;
    }
    return language;
}

// The page a window's stack of pages shows.
inline QWidget* currentPage(QWidget* window)
{
    for (QStackedLayout* stack : window->findChildren<QStackedLayout*>())
        return stack->currentWidget();
    return nullptr;
}

// Names, units and numbers the program keeps in Latin letters in Russian too,
// and the names of keys as their caps read (the plots' keyboard help).
inline const QRegularExpression& keptLatin()
{
    static const QRegularExpression kept(QStringLiteral(
        "Vasomer|vasomer\\.example\\.org[^ ]*|mailto:|[A-Za-z.]+@[A-Za-z.]+|built on|API|https?://[^ ]*|"
        "\\bID\\b|\\bEN\\b|V[0-9]+|EMU[0-9]*|\\bShift\\b|\\bCtrl\\b"));
    return kept;
}


// A paint device that keeps only the texts drawn on it: what a person reads
// on a plot, without reading pixels.
class TextRecorder : public QPaintDevice
{
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QStringList texts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            texts << item.text();
            // Where the text's ink may reach, on the device: the painter's
            // turn included, as the right axis title is written downward.
            const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text());
            boxes << state->transform().mapRect(ink.translated(p));
        }
        Type type() const override { return User; }
        QList<QRectF> boxes;
    };

public:
    explicit TextRecorder(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }
    QList<QRectF> boxes() const { return m_engine.boxes; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable Engine m_engine;
};

} // namespace AppTesting
