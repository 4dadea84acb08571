#include "app/shell/startup.h"

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/shell/mainwindow.h"
#include "app/shell/recoveryoffer.h"
#include "core/files/claimedtemporarydir.h"
#include "core/files/fileoperations.h"
#include "core/files/fileutilities.h"
#include "core/helpers/apphelper.h"
#include "core/ipc/singleinstance.h"
#include "core/logcategories.h"
#include "core/platform/platform.h"
#include "core/platform/platformendrequests.h"
#include "core/text/languagecontext.h"
#include "core/web/versionchecker.h"
#include "widgets/about/newversionnotice.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <thread>
#include <utility>

namespace Startup {

QString languageFromSettingsFile(const QString& path, const QString& fallback)
{
    // Read before any window exists: a named pipe of this name must not
    // hold the start for ever.
    QFile file(path);
    if (!FileOperations::openRegularFile(file))
        return fallback;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    const QString tag = QStringLiteral("<Language>");
    const int position = text.indexOf(tag);
    // Position 0 would be a file that is no XML document at all.
    if (position <= 0)
        return fallback;
    const int start = position + tag.size();
    const int end = text.indexOf(QStringLiteral("</"), start);
    const QString value = end < 0 ? text.mid(start) : text.mid(start, end - start);
    if (value.size() == 5 && value.contains(QLatin1Char('_')) && LanguageContext::hasLanguage(value))
        return value;
    return fallback;
}

namespace {

constexpr int FirstFrameWaitMs = 1000;

// Watches for the first paint of any widget of a window. A window's widgets
// are painted and its frame handed to the window system in one pass, so a
// call queued from the first paint runs after the frame. (The window itself
// may get no paint of its own, when its children cover it.) Work that must
// not be lost runs at the latest when the window goes.
class FirstFrameWatch : public QObject
{
public:
    enum class AtTheLatest { Never, WhenTheWindowGoes };

    FirstFrameWatch(QWidget* window, std::function<void()> work, AtTheLatest atTheLatest = AtTheLatest::Never)
        : QObject(window)
        , m_window(window)
        , m_work(std::move(work))
        , m_atTheLatest(atTheLatest)
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(FirstFrameWaitMs, this, [this] { finish(); });
    }
    ~FirstFrameWatch() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
        if (m_atTheLatest == AtTheLatest::WhenTheWindowGoes && m_work)
            std::exchange(m_work, {})();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish()
    {
        if (!m_work)
            return;
        const std::function<void()> work = std::exchange(m_work, {});
        deleteLater();
        work();
    }

    QWidget* const m_window;
    std::function<void()> m_work;
    const AtTheLatest m_atTheLatest;
};

// The thread of readFontConfigurationAside, joined by loadFonts or, should
// that never come, when the program ends.
struct AsideReader
{
    std::thread thread;
    void join()
    {
        if (thread.joinable())
            thread.join();
    }
    ~AsideReader() { join(); }
};

AsideReader& fontConfigurationReader()
{
    static AsideReader reader;
    return reader;
}

} // namespace

void readFontConfigurationAside()
{
    AsideReader& reader = fontConfigurationReader();
    if (!reader.thread.joinable())
        reader.thread = std::thread(Platform::readFontConfiguration);
}

void loadFonts()
{
    // Adding a face needs fontconfig's look at the system's fonts, which
    // the first text would take anyway (see readFontConfigurationAside);
    // each face costs little, so all are there before the first frame.
    fontConfigurationReader().join();
    const QStringList faces = {QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                               QStringLiteral("BoldItalic")};
    for (const QString& face : faces)
        QFontDatabase::addApplicationFont(
            QStringLiteral(":/resources/fonts/OpenSans/OpenSans_SemiCondensed-%1.ttf").arg(face));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Open Sans SemiCondensed"));
    font.setPixelSize(15);
    QApplication::setFont(font);
}

void registerThemes()
{
    StyleHelper* theme = StyleHelper::Instance();
    theme->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    theme->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    theme->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    theme->addStyleFile(QStringLiteral(":/resources/css/style.css"));
}

QString prepareDataFolder()
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/");
    FileUtilities::createIfNotExists(dataFolder);
    QDir::setCurrent(dataFolder);
    return dataFolder;
}

void installLanguage()
{
    // Only the translations compiled into the program count; set before the
    // translation keeper first exists.
    LanguageContext::UseFilesInRootDir = false;
    const QString language =
        languageFromSettingsFile(QStringLiteral("Settings.xml"), LanguageContext::systemLanguage());
    LanguageContext::Instance();
    LanguageContext::setLanguage(language);
}

QString prepare()
{
    loadFonts();
    Session::stepDone("fonts");
    registerThemes();
    Session::stepDone("themes");
    const QString dataFolder = prepareDataFolder();
    Session::stepDone("folder");
    installLanguage();
    Session::stepDone("language");
    return dataFolder;
}

namespace {

// The refusal is the running-program check's text for this program's
// executable; named here so that the translation tools keep its translations.
[[maybe_unused]] const char* const AlreadyRunningTexts[] = {
    QT_TRANSLATE_NOOP("Generic", "Vasomer уже запущено."),
    QT_TRANSLATE_NOOP("Generic", "Vasomer.exe уже запущено."),
};

// The system's requests to end the program, heard from the window's making
// until after the model is gone: on Windows a closed console waits for that.
struct EndRequests
{
    EndRequests() = default;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;
    ~EndRequests() { Platform::removeEndRequestHandler(); }
    void listen(MainWindow* window)
    {
        const QPointer<MainWindow> alive(window);
        Platform::installEndRequestHandler([alive](Platform::EndRequest) {
            if (alive)
                alive->endUnattended();
        });
    }
};

} // namespace

namespace {

SingleInstanceLimits& instanceLimits()
{
    static SingleInstanceLimits limits;
    return limits;
}

} // namespace

void setInstanceLimits(const SingleInstanceLimits& limits)
{
    instanceLimits() = limits;
}

bool claimDataFolder(SingleInstance& instance, int* exitCode)
{
    SingleInstance::Outcome outcome = instance.start(instanceLimits());
    if (outcome == SingleInstance::Outcome::OtherHost) {
        if (!askToTakeOverFromOtherComputer(instance.folder(), instance.otherHost())) {
            *exitCode = 1;
            return false;
        }
        outcome = instance.takeOver();
    }
    switch (outcome) {
    case SingleInstance::Outcome::First:
        return true;
    case SingleInstance::Outcome::Raised:
        *exitCode = 0;
        return false;
    case SingleInstance::Outcome::Refused:
    case SingleInstance::Outcome::OtherHost:
        break;
    }
    AppHelper::warningMessage(refusedText(instance.refusalKind(), instance.refusal(), instance.heldBy()), QString(),
                              QMessageBox::Warning);
    *exitCode = 1;
    return false;
}

namespace {

Session::StepObserver stepObserver = nullptr;

} // namespace

void Session::setStepObserver(StepObserver observer)
{
    stepObserver = observer;
}

void Session::stepDone(const char* step)
{
    if (stepObserver)
        stepObserver(step);
}

// In the order of their making, so that they go in reverse: the model before
// the end requests, and the data folder last, once the window and the model
// have written what they keep.
struct Session::Private
{
    QString dataFolder;
    std::unique_ptr<SingleInstance> instance;
    EndRequests endRequests;
    std::unique_ptr<VasomerModel> model;
    QList<RecordLibrary::InterruptedRemoval> removals;
    bool settingsOwed = false;
};

Session::Session()
    : d(std::make_unique<Private>())
{
}

Session::~Session() = default;

bool Session::open(int* exitCode)
{
    d->dataFolder = prepare();
    d->instance = std::make_unique<SingleInstance>(d->dataFolder);
    if (!claimDataFolder(*d->instance, exitCode))
        return false;
    stepDone("instance");
    const bool firstStart = !QFileInfo::exists(d->dataFolder + QStringLiteral("Settings.xml"));
    d->model = std::make_unique<VasomerModel>(d->dataFolder, nullptr, VasomerModel::PortDiscovery::WhenAsked);
    stepDone("model");
    d->removals = finishInterruptedRemovals(d->model.get());
    stepDone("removals");
    d->settingsOwed = keepStartLanguage(d->model->getSettings(), firstStart);
    stepDone("keep");
    return true;
}

VasomerModel* Session::model() const
{
    return d->model.get();
}

void Session::attach(MainWindow* window)
{
    VasomerModel* model = d->model.get();
    QObject::connect(d->instance.get(), &SingleInstance::raiseRequested, window, &MainWindow::bringToFront);
    listenAfterFirstFrame(window, d->instance.get());
    // A signal (the system's shutdown, a closed terminal, Ctrl+C) ends the
    // program as closing the window does.
    d->endRequests.listen(window);
    if (d->settingsOwed)
        saveAfterFirstFrame(window, model->getSettings());
    finishAfterFirstFrame(window, model);
    checkForUpdatesAfterFirstFrame(window, updateServiceAddress());
    // A folder that takes no lock file takes no settings or records either:
    // the person must know before relying on them. Where only an entry at
    // the lock's name is in the way, that is what they are told of.
    if (d->instance->lockFileInTheWay())
        warnLockInTheWayAfterShow(window, d->instance->lockFilePath(), d->instance->lockProblem());
    else if (!d->instance->holdsLock())
        warnUnwritableAfterShow(window, d->dataFolder, d->instance->lockProblem());
    removeLeftoversAfterFirstFrame(window);
    offerRecoveredAfterShow(window, model);
    reportRemovalsAfterShow(window, d->removals);
    stepDone("attached");
}

int run()
{
    // Made first, so that it goes last.
    Session session;
    int exitCode = 0;
    if (!session.open(&exitCode))
        return exitCode;
    MainWindow window;
    Session::stepDone("window");
    session.attach(&window);
    return QApplication::exec();
}

QString otherComputerTitle()
{
    return QCoreApplication::translate("Startup", "Data folder in use on another computer");
}

QString otherComputerText(const QString& folder, const QString& host)
{
    return QCoreApplication::translate(
               "Startup",
               "The data folder\n%1\nis marked as in use by Vasomer on the computer \"%2\".\n\n"
               "If Vasomer no longer runs there (it was ended without closing, or the disk was moved here), "
               "this computer can take the folder over. If it still runs there, taking it over lets both "
               "write their settings and records over each other's.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), host);
}

QString otherComputerTakeOverText()
{
    return QCoreApplication::translate("Startup", "Take over");
}

bool askToTakeOverFromOtherComputer(const QString& folder, const QString& host)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("otherComputerQuestion"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(otherComputerTitle());
    box.setText(otherComputerText(folder, host));
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    QPushButton* takeOver = box.addButton(otherComputerTakeOverText(), QMessageBox::DestructiveRole);
    QPushButton* quit = box.addButton(QCoreApplication::translate("Startup", "Quit"), QMessageBox::RejectRole);
    // The folder may still be in use there: only a deliberate choice takes it.
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    const bool chosen = AppHelper::runMessageBox(box) == takeOver;
    qCInfo(lcCore).noquote() << "The data folder's lock names the computer" << host << ":"
                            << (chosen ? "taken over, as the person chose" : "left to it");
    return chosen;
}

QString unwritableDataFolderTitle()
{
    return QCoreApplication::translate("Startup", "Data folder cannot be written");
}

QString unwritableDataFolderText(const QString& folder, const QString& reason)
{
    return QCoreApplication::translate("Startup",
                                       "Vasomer cannot write into its data folder:\n%1\n\nThe system says: %2\n\n"
                                       "Settings and records cannot be saved there until this is put right.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), reason);
}

QString lockInTheWayTitle()
{
    return QCoreApplication::translate("Startup", "Old lock file in the data folder");
}

QString lockInTheWayText(const QString& lockPath, const QString& reason)
{
    return QCoreApplication::translate(
               "Startup",
               "Vasomer cannot move an old lock file out of its way:\n%1\n\nThe system says: %2\n\n"
               "No running copy of Vasomer holds it. Settings and records are saved as usual, and another "
               "start on this computer still finds this window; until the file is removed or renamed, "
               "Vasomer says this at every start.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(lockPath)), reason);
}

QString refusedText(SingleInstance::Refusal refusal, const QString& reason, const QString& heldBy)
{
    QString text;
    switch (refusal) {
    case SingleInstance::Refusal::None:
    case SingleInstance::Refusal::Hung:
        return AppHelper::alreadyRunningText(QCoreApplication::applicationName());
    case SingleInstance::Refusal::CannotAsk:
        text = QCoreApplication::translate("Startup",
                                           "Another program holds this data folder, and Vasomer cannot ask it to "
                                           "bring its window forward.\n\nThe system says: %1")
                   .arg(reason);
        break;
    case SingleInstance::Refusal::NoAnswer:
        text = QCoreApplication::translate("Startup",
                                           "Another program holds this data folder, and no running copy of Vasomer "
                                           "of yours answers. Vasomer does not start beside it, so that neither "
                                           "overwrites the other's files.");
        break;
    }
    if (!heldBy.isEmpty())
        text += QStringLiteral("\n\n")
            + QCoreApplication::translate("Startup", "The lock file in the folder belongs to the user %1.").arg(heldBy);
    return text;
}

QString cannotListenTitle()
{
    return QCoreApplication::translate("Startup", "Another start cannot reach this window");
}

QString cannotListenText(const QString& reason)
{
    return QCoreApplication::translate("Startup",
                                       "Vasomer cannot listen for another start of itself over this data folder. "
                                       "Such a start cannot bring this window forward: it says that no running "
                                       "copy of Vasomer answers, and ends.\n\nThe system says: %1")
        .arg(reason);
}

void listenAfterFirstFrame(QWidget* window, SingleInstance* instance)
{
    const QPointer<SingleInstance> alive(instance);
    new FirstFrameWatch(window, [alive] {
        if (alive && !alive->listen())
            AppHelper::warningMessage(cannotListenText(alive->listenProblem()), cannotListenTitle(),
                                      QMessageBox::Warning);
    });
}

void warnUnwritableAfterShow(MainWindow* window, const QString& folder, const QString& reason)
{
    QTimer::singleShot(0, window, [folder, reason] {
        AppHelper::warningMessage(unwritableDataFolderText(folder, reason), unwritableDataFolderTitle(),
                                  QMessageBox::Warning);
    });
}

void warnLockInTheWayAfterShow(MainWindow* window, const QString& lockPath, const QString& reason)
{
    QTimer::singleShot(0, window, [lockPath, reason] {
        AppHelper::warningMessage(lockInTheWayText(lockPath, reason), lockInTheWayTitle(), QMessageBox::Warning);
    });
}

void finishAfterFirstFrame(QWidget* window, VasomerModel* model)
{
    const QPointer<VasomerModel> alive(model);
    new FirstFrameWatch(window, [alive] {
        if (alive)
            alive->startDiscovery();
    });
}

QString updateServiceAddress(const QProcessEnvironment& environment, const QString& builtIn)
{
    const QString variable = QStringLiteral("VASOMER_UPDATE_URL");
    if (environment.contains(variable))
        return environment.value(variable).trimmed();
    return builtIn.trimmed();
}

QString updateServiceAddress()
{
    return updateServiceAddress(QProcessEnvironment::systemEnvironment(), QStringLiteral(VASOMER_UPDATE_URL));
}

void checkForUpdatesAfterFirstFrame(QWidget* window, const QString& address)
{
    if (address.isEmpty())
        return;
    new FirstFrameWatch(window, [address] {
        // The period the new-version notice asks for; started anew here, so
        // that it counts from this first request.
        VersionChecker::baseUrl = address;
        VersionChecker::StartChecking(true, NewVersionChecker::CheckPeriodSeconds);
    });
}

void removeLeftoversAfterFirstFrame(QWidget* window)
{
    // The temporary folder is shared and may hold thousands of entries: on
    // a thread of the pool, which the application waits for when it ends.
    new FirstFrameWatch(window, [] {
        QThreadPool::globalInstance()->start([] { ClaimedTemporaryDir::removeLeftovers(); });
    });
}

QList<RecordLibrary::InterruptedRemoval> finishInterruptedRemovals(VasomerModel* model)
{
    // One look for the journal when there is none: the start waits for
    // little more than that.
    return RecordLibrary::finishInterruptedRemovals(model->getRecordsFolder());
}

void reportRemovalsAfterShow(QWidget* window, const QList<RecordLibrary::InterruptedRemoval>& removals)
{
    if (removals.isEmpty())
        return;
    QTimer::singleShot(0, window, [removals] { PageDatabase::reportInterruptedRemovals(removals); });
}

void offerRecoveredAfterShow(MainWindow* window, VasomerModel* model)
{
    const QPointer<VasomerModel> alive(model);
    QTimer::singleShot(0, window, [window, alive] {
        if (!alive)
            return;
        const RecoveryOffer::Result result =
            RecoveryOffer::offer(window, alive->getRecoveryFolder(), alive->getRecordsFolder());
        if (!result.saved.saved.isEmpty())
            window->showNewRecords();
    });
}

bool keepStartLanguage(VasomerSettings* settings, bool firstStart)
{
    if (!firstStart || !settings)
        return false;
    const bool english = LanguageContext::currentLanguage().contains(QStringLiteral("en"), Qt::CaseInsensitive);
    const bool autoSave = settings->getAutoSave();
    settings->setAutoSave(false);
    settings->setLanguage(english ? VasomerSettings::en_US : VasomerSettings::ru_RU);
    settings->setAutoSave(autoSave);
    // Russian is the default and changes nothing; the file is owed anyway,
    // so that a first start leaves its choice on disk.
    return true;
}

void saveAfterFirstFrame(QWidget* window, VasomerSettings* settings)
{
    const QPointer<VasomerSettings> alive(settings);
    new FirstFrameWatch(
        window,
        [alive] {
            if (alive)
                alive->save();
        },
        FirstFrameWatch::AtTheLatest::WhenTheWindowGoes);
}

} // namespace Startup
