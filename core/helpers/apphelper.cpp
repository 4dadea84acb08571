/*
 * Gathers application-level helpers: system and version words, message boxes, resource lookup,
 * file-dialog filters, checks for running programs, starting and restarting, and opening URLs or
 * folders on the desktop. Every dialog goes through runDialog, so a function set with
 * setDialogResponder can pick the button in place of a person; restart and the desktop calls have
 * responders of their own that work the same way. Responders and resource listings are
 * function-local statics shared by all callers. Running-program checks rely on Platform's process
 * lists, and message texts are translated in the "Generic" context.
 */
#include "core/helpers/apphelper.h"

#include "core/logcategories.h"
#include "core/platform/platform.h"
#include "core/text/texthelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <QVersionNumber>
#include <QWidget>
#include <QtDebug>

#include <utility>

namespace AppHelper {

namespace {

// Texts of the shared context; callers mark their literals with
// QT_TRANSLATE_NOOP("Generic", ...) so that lupdate finds them.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

DialogResponder& dialogResponder()
{
    // Empty until setDialogResponder fills it; while it is empty, every box is shown to the
    // person.
    static DialogResponder responder;
    return responder;
}

// Runs the box (or lets the test responder choose) and gives the button that
// closed it. Escape and the close button count as the escape button.
QAbstractButton* runDialog(QMessageBox& box)
{
    if (dialogResponder()) {
        QAbstractButton* chosen = dialogResponder()(box);
        // A responder that returns null counts as Escape, so a yes/no box gives false and the
        // three-button box gives -1.
        return chosen ? chosen : box.escapeButton();
    }
    box.exec();
    return box.clickedButton();
}

void keepOnTop(QMessageBox& box)
{
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
}

QString buttonText(const QList<QString>& texts, int index, const char* fallback)
{
    // An index past the given texts takes the translated default, so {"Save"} gives "Save" and
    // then "No".
    return index < texts.size() ? texts.at(index) : generic(fallback);
}

// Shared by the two check-box dialogs; `connectToggled` picks the signal that
// reports the box's state.
void addCheckBox(QMessageBox& box, const QString& text, bool* value, const QString& styleSheet,
                 bool connectToggled)
{
    // An empty text adds no check box, and *value is left as it was.
    if (text.isEmpty())
        return;
    auto* checkBox = new QCheckBox(text);
    if (!styleSheet.isEmpty())
        checkBox->setStyleSheet(styleSheet);
    if (value)
        checkBox->setChecked(*value);
    if (connectToggled) {
        // The check box is the context of the connection, so the lambda goes away with it; value
        // must stay valid while the box is open.
        QObject::connect(checkBox, &QAbstractButton::toggled, checkBox, [checkBox, value] {
            if (value)
                *value = checkBox->isChecked();
        });
    } else {
        QObject::connect(checkBox, &QCheckBox::stateChanged, checkBox, [checkBox, value] {
            if (value)
                *value = checkBox->isChecked();
        });
    }
    // The message box takes ownership of the check box.
    box.setCheckBox(checkBox);
}

void adoptParent(QMessageBox& box, QWidget* parent)
{
    // The plain QWidget::setParent would drop the window flags and embed the
    // box in the parent as a child widget; it must stay a dialog.
    if (parent)
        box.setParent(parent, box.windowFlags());
}

void setContent(QMessageBox& box, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    box.setText(text);
    box.setWindowTitle(title);
    box.setIcon(icon);
}

QStringList allResourcePaths()
{
    QStringList paths;
    QDirIterator it(QStringLiteral(":"), QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    return paths;
}

QString asQrc(const QString& path)
{
    // ":/icons/a.png" becomes "qrc:/icons/a.png"; any other path is returned unchanged.
    return path.startsWith(QLatin1Char(':')) ? QStringLiteral("qrc") + path : path;
}

QString withExecutableSuffix(QString name)
{
    const QString suffix = Platform::executableSuffix();
    // An already suffixed name is kept, so the suffix is never added twice.
    if (!name.endsWith(suffix))
        name += suffix;
    return name;
}

QString withoutExe(QString name)
{
    if (name.endsWith(QStringLiteral(".exe")))
        name.chop(4);
    return name;
}

} // namespace

// --- system and version ---------------------------------------------------

QString osWordFor(const QString& productType)
{
    const QString type = productType.toLower();
    auto containsAny = [&type](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (type.contains(QLatin1String(word)))
                return true;
        }
        return false;
    };
    // The first match wins, in this order: "osx" gives "macos", and a type matching none of the
    // words, such as "freebsd", gives "unix".
    if (containsAny({"windows", "winrt"}))
        return QStringLiteral("windows");
    if (containsAny({"android"}))
        return QStringLiteral("android");
    if (containsAny({"osx", "mac"}))
        return QStringLiteral("macos");
    if (containsAny({"ios"}))
        return QStringLiteral("ios");
    if (containsAny({"tvos"}))
        return QStringLiteral("tvos");
    if (containsAny({"watchos"}))
        return QStringLiteral("watchos");
    if (containsAny({"ubuntu", "linux", "manjaro", "centos", "fedora", "raspberry"}))
        return QStringLiteral("linux");
    return QStringLiteral("unix");
}

QString OS()
{
    static QString word;
    // osWordFor never returns an empty word, so the type is looked up only on the first call.
    if (word.isEmpty())
        word = osWordFor(QSysInfo::productType());
    return word;
}

QString OSName()
{
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    // Linux distributions are unknown to QOperatingSystemVersion.
    if (version.type() == QOperatingSystemVersion::Unknown)
        return QSysInfo::productType();
    return version.name();
}

QString OSVersion()
{
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    // QOperatingSystemVersion gives -1 for parts it does not know; the qMax calls below turn those
    // into 0.
    QVersionNumber version(current.majorVersion(), current.minorVersion(), current.microVersion());
    if (current.type() == QOperatingSystemVersion::Unknown) {
        // A product version of "22.04" parses to 22.4 and prints as "22.4.0"; when it does not
        // parse, the kernel's version is tried.
        version = QVersionNumber::fromString(QSysInfo::productVersion());
        if (version.isNull())
            version = QVersionNumber::fromString(QSysInfo::kernelVersion());
    }
    return QStringLiteral("%1.%2.%3")
        .arg(qMax(0, version.majorVersion()))
        .arg(qMax(0, version.minorVersion()))
        .arg(qMax(0, version.microVersion()));
}

QString versionText(QString version, bool keepThird)
{
    // An empty text, or one still holding the build system's placeholder, is replaced by a fixed
    // version text.
    if (version.isEmpty() || version.contains(QStringLiteral("CURRENT_PROJECT"), Qt::CaseInsensitive))
        version = QStringLiteral("2.2.0");
    if (version.count(QLatin1Char('.')) == 3)
        version.truncate(version.lastIndexOf(QLatin1Char('.')));
    if (!keepThird && version.count(QLatin1Char('.')) == 2)
        version.truncate(version.lastIndexOf(QLatin1Char('.')));
    return version;
}

QString appVersion(bool keepThird)
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = Platform::executableVersion();
    return versionText(version, keepThird);
}

QSize activeWindowOrScreenSize()
{
    if (QWidget* window = QApplication::activeWindow())
        return window->size();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QSize();
    // With no active window, the room of the first listed screen minus its reserved areas; with no
    // screen, an empty QSize.
    return screens.first()->availableSize();
}

void WindowsConsole()
{
    Platform::attachConsole();
}

// --- dialogs --------------------------------------------------------------

QAbstractButton* runMessageBox(QMessageBox& box)
{
    return runDialog(box);
}

void setDialogResponder(DialogResponder responder)
{
    dialogResponder() = std::move(responder);
}

void warningMessage(QString text, QString title, QMessageBox::Icon icon, QString details)
{
    QMessageBox box(icon, title, text);
    if (!details.isEmpty()) {
        box.setDetailedText(details);
        // The box gives its detail text a fixed height, which the theme's
        // least height for text fields would replace: the detail would show
        // one line of a long list. A greater least height alone left the
        // box's greatest height where it was, and the box laid the text out
        // taller than the room it kept for it: the text ran past the box's
        // bottom edge with empty space above it. Both heights are set.
        box.setStyleSheet(QStringLiteral("QTextEdit { min-height: 10em; max-height: 10em; }"));
    }
    keepOnTop(box);
    runDialog(box);
}

namespace {

// The two-button question; Enter gives the first answer, or the second when
// the first would destroy work.
bool yesNoDialog(const QString& title, const QString& text, QMessageBox::Icon icon, const QList<QString>& buttons,
                 bool secondIsDefault)
{
    QMessageBox box;
    setContent(box, title, text, icon);
    QPushButton* yes = box.addButton(buttonText(buttons, 0, QT_TRANSLATE_NOOP("Generic", "Yes")), QMessageBox::YesRole);
    QPushButton* no = box.addButton(buttonText(buttons, 1, QT_TRANSLATE_NOOP("Generic", "No")), QMessageBox::NoRole);
    // Escape always gives "No", so closing the box never confirms.
    box.setDefaultButton(secondIsDefault ? no : yes);
    box.setEscapeButton(no);
    keepOnTop(box);
    return runDialog(box) == yes;
}

} // namespace

bool confirmDialog(QString title, QString text, QMessageBox::Icon icon, QList<QString> buttons)
{
    return yesNoDialog(title, text, icon, buttons, false);
}

bool confirmDestructiveDialog(QString title, QString text, QMessageBox::Icon icon, QList<QString> buttons)
{
    return yesNoDialog(title, text, icon, buttons, true);
}

int confirmDialogWithCancel(QString title, QString text, QMessageBox::Icon icon, QList<QString> buttons)
{
    QMessageBox box;
    setContent(box, title, text, icon);
    QPushButton* ok = box.addButton(buttonText(buttons, 0, QT_TRANSLATE_NOOP("Generic", "Ok")), QMessageBox::YesRole);
    QPushButton* no = box.addButton(buttonText(buttons, 1, QT_TRANSLATE_NOOP("Generic", "No")), QMessageBox::NoRole);
    QPushButton* cancel =
        box.addButton(buttonText(buttons, 2, QT_TRANSLATE_NOOP("Generic", "Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Escape and the window's close button give Cancel, which becomes -1 below.
    box.setEscapeButton(cancel);
    keepOnTop(box);
    QAbstractButton* chosen = runDialog(box);
    if (chosen == ok)
        return 1;
    if (chosen == no)
        return 0;
    return -1;
}

namespace {

// The confirmation has a "No" button that Escape presses; the information
// only "Ok".
bool checkBoxDialog(const QString& title, const QString& text, const QString& checkBoxText, bool* checkBoxValue,
                    const QString& checkBoxStyleSheet, QMessageBox::Icon icon, QWidget* parent, bool confirmation)
{
    QMessageBox box;
    adoptParent(box, parent);
    setContent(box, title, text, icon);
    QPushButton* ok = box.addButton(generic(QT_TRANSLATE_NOOP("Generic", "Ok")), QMessageBox::YesRole);
    // An information box has Ok alone, so Escape and Ok both close it with true.
    QPushButton* no = confirmation ? box.addButton(generic(QT_TRANSLATE_NOOP("Generic", "No")), QMessageBox::NoRole) : nullptr;
    box.setDefaultButton(ok);
    box.setEscapeButton(confirmation ? no : ok);
    // Information boxes track the check box through toggled and confirmations through
    // stateChanged; in both, *value follows each change while the box is open, whichever button
    // closes it.
    addCheckBox(box, checkBoxText, checkBoxValue, checkBoxStyleSheet, !confirmation);
    return runDialog(box) == ok;
}

} // namespace

bool confirmDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* checkBoxValue,
                               QString checkBoxStyleSheet, QMessageBox::Icon icon, QWidget* parent)
{
    return checkBoxDialog(title, text, checkBoxText, checkBoxValue, checkBoxStyleSheet, icon, parent, true);
}

bool infoDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* checkBoxValue,
                            QString checkBoxStyleSheet, QMessageBox::Icon icon, QWidget* parent)
{
    return checkBoxDialog(title, text, checkBoxText, checkBoxValue, checkBoxStyleSheet, icon, parent, false);
}

// --- resources and file dialogs -------------------------------------------

QString findInResources(QString name)
{
    static QStringList paths;
    // The listing is built on the first call and kept; an empty resource tree leaves it empty, so
    // it is listed again on the next call.
    if (paths.isEmpty())
        paths = allResourcePaths();
    for (const QString& path : std::as_const(paths)) {
        // Exact-case tails are tried over the whole list before any case-insensitive one, and the
        // first match in listing order wins; a tail match also accepts longer names, so "a.png"
        // matches ".../data.png".
        if (path.endsWith(name, Qt::CaseSensitive))
            return asQrc(path);
    }
    for (const QString& path : std::as_const(paths)) {
        if (path.endsWith(name, Qt::CaseInsensitive))
            return asQrc(path);
    }
    qCDebug(lcCore) << "Not found" << name;
    return QString();
}

QList<QString> findAllInResources(QString part)
{
    // A cache of its own, filled the same way as findInResources' cache.
    static QStringList paths;
    if (paths.isEmpty())
        paths = allResourcePaths();
    QList<QString> found;
    for (const QString& path : std::as_const(paths)) {
        if (path.contains(part, Qt::CaseInsensitive))
            found.append(asQrc(path));
    }
    return found;
}

QString getFileFilterString(QString title, QList<QString> extensions)
{
    QString filter;
    if (!title.isEmpty())
        filter += title + QLatin1Char(' ');
    if (extensions.isEmpty())
        return filter;
    QStringList cleaned;
    for (QString extension : std::as_const(extensions)) {
        // "*.png", ".png" and "png" all become "png"; entries that end up empty are dropped, and
        // the result always ends with ");".
        if (extension.startsWith(QStringLiteral("*.")))
            extension.remove(0, 2);
        else if (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        if (!extension.isEmpty())
            cleaned.append(extension);
    }
    filter += QLatin1Char('(') + TextHelper::join(cleaned, QStringLiteral(" "), QStringLiteral("*."))
              + QStringLiteral(");");
    return filter;
}

// --- running programs -----------------------------------------------------

QList<QString> getRunningApps()
{
    return Platform::runningExecutables();
}

bool isAppRunnning(QString name)
{
    // Uses Platform::runningExecutables, while applicationIsRunning below asks
    // Platform::processImageNames instead.
    return getRunningApps().contains(name, Qt::CaseInsensitive);
}

int appsRunnning(QString name)
{
    const QList<QString> apps = getRunningApps();
    int count = 0;
    for (const QString& app : apps) {
        if (app.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

bool applicationIsRunning(QString name)
{
    return Platform::processImageNames().contains(name, Qt::CaseInsensitive);
}

bool checkNumberOfApps(QString name)
{
    name = withExecutableSuffix(name);
    // Fewer than two running entries with this name give false and show nothing.
    if (appsRunnning(name) < 2)
        return false;
    warningMessage(alreadyRunningText(name), QString(), QMessageBox::Warning);
    return true;
}

QString alreadyRunningText(QString name)
{
    const QByteArray source = (withExecutableSuffix(name) + QStringLiteral(" уже запущено.")).toUtf8();
    // The whole text, name included, is the source looked up in "Generic", so a translation is
    // found only for an entry with exactly that text.
    return QCoreApplication::translate("Generic", source.constData());
}

QList<QString> findRunningApps(QList<QString> names)
{
    const QString suffix = Platform::executableSuffix();
    QStringList candidates;
    for (const QString& name : std::as_const(names)) {
        const QString base = withoutExe(name);
        // "viewer.exe" and "viewer" both give the base "viewer", and the candidates are "viewer"
        // and "viewerd", each followed by the platform's suffix.
        candidates << base + suffix << base + QStringLiteral("d") + suffix;
    }
    const QString own = QCoreApplication::applicationName() + suffix;
    bool ownSkipped = false;
    QList<QString> found;
    const QList<QString> running = getRunningApps();
    for (const QString& app : running) {
        if (!candidates.contains(app, Qt::CaseInsensitive))
            continue;
        // Only the first entry with this program's own name is passed over, so this instance is
        // not counted but a second copy of it is.
        if (!ownSkipped && app.compare(own, Qt::CaseInsensitive) == 0) {
            ownSkipped = true;
            continue;
        }
        found.append(app);
    }
    return found;
}

bool checkAndCloseIfAppsRunning(QList<QString> names, int waitCount)
{
    QList<QString> found = findRunningApps(names);
    if (found.isEmpty())
        return false;
    for (int i = 0; i < waitCount; ++i) {
        QEventLoop loop;
        // Each round handles pending events for at most a second and then lists the programs
        // again; only what is still running after the last round is reported.
        loop.processEvents(QEventLoop::AllEvents, 1000);
        found = findRunningApps(names);
    }
    if (found.isEmpty())
        return false;
    const QString text = generic(QT_TRANSLATE_NOOP("Generic", "Cannot start because")) + QLatin1Char(' ')
                         + (found.size() == 1 ? generic(QT_TRANSLATE_NOOP("Generic", "this app is already running"))
                                              : generic(QT_TRANSLATE_NOOP("Generic", "these apps are already running")))
                         + QStringLiteral(":\n") + found.join(QLatin1Char('\n'));
    // True means the start should not go on; the programs are named in the warning and left
    // running.
    warningMessage(text, QString(), QMessageBox::Warning);
    return true;
}

void closeApp(QString name)
{
    Platform::endProcesses(name);
}

// --- starting, restarting, file manager -----------------------------------

void startApp(const QString& program, const QList<QString>& arguments, const QString& folder)
{
    QProcess::startDetached(program, arguments, folder);
}

void quit()
{
    QCoreApplication::quit();
}

RestartResponder& restartResponder()
{
    static RestartResponder responder;
    return responder;
}

void setRestartResponder(RestartResponder responder)
{
    restartResponder() = std::move(responder);
}

bool restart(QList<QString> arguments)
{
    // The absolute path: the program may have changed its current folder
    // since it was started from a relative one.
    const bool started = restartResponder()
                             ? restartResponder()(arguments)
                             : QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    // The responder stands in for the start; the program quits only after a start reported
    // success, and otherwise stays running.
    if (!started)
        return false;
    quit();
    return true;
}

bool restart()
{
    // The program's own path is not an argument of the new instance.
    return restart(QCoreApplication::arguments().mid(1));
}

namespace {

DesktopResponder& desktopResponder()
{
    static DesktopResponder responder;
    return responder;
}

} // namespace

void openUrl(const QUrl& url, QObject* context, DesktopAnswer answer)
{
    // The responder's result is handed to answer through Platform::answerLater, and nothing is
    // opened.
    if (desktopResponder())
        Platform::answerLater(context, std::move(answer), desktopResponder()(url));
    else
        Platform::openWithDesktop(url, context, std::move(answer));
}

void setDesktopResponder(DesktopResponder responder)
{
    desktopResponder() = std::move(responder);
}

void showInFolder(const QString& path, QObject* context, DesktopAnswer answer)
{
    const QFileInfo info(path);
    // A folder path is opened as it is; for a file, or a path that does not exist, its containing
    // folder is opened.
    const QUrl folder = QUrl::fromLocalFile(info.isDir() ? path : info.path());
    if (desktopResponder()) {
        openUrl(folder, context, std::move(answer));
        return;
    }
    // The answer of the file manager decides whether the folder is opened
    // instead; `context` lives whenever the first answer comes.
    Platform::revealInFileManager(path, context, [folder, context, answer = std::move(answer)](bool shown) mutable {
        if (shown) {
            if (answer)
                answer(true);
            return;
        }
        // When the file manager could not show the entry, the folder itself is opened, and answer
        // then reports that result.
        openUrl(folder, context, std::move(answer));
    });
}

void openExplorer(QString path)
{
    // The responder's result is ignored here: no answer is given back to the caller.
    if (desktopResponder())
        desktopResponder()(QUrl::fromLocalFile(path));
    else
        Platform::openInFileManager(path, nullptr, {});
}

void clearList(QList<QObject*>& list)
{
    // The objects are deleted directly, so the list is taken to own them; afterwards it is empty.
    for (QObject* object : std::as_const(list))
        delete object;
    list.clear();
}

} // namespace AppHelper
