// A finished measurement that was not saved, through the real window and
// panels: kept in the recovery folder from the moment it stops, following
// the edits made to it, gone once it is saved or discarded in any way; the
// end of the session asked about as closing is; and what the next start
// offers of it (the box, its answers, its look).

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/shell/mainwindow.h"
#include "app/shell/recoveryoffer.h"
#include "app/shell/startup.h"
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "core/text/texthelper.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/records/recordlibrary.h"
#include "devices/records/recoveryfolder.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
#include "tests/devices/syntheticcuff.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"
#include "widgets/controls/alertlabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

#include <cerrno>
#include <memory>

namespace {

using AppTesting::measureOnFirstPanel;
using AppTesting::readAll;
using TestFiles::Entries;
using TestFiles::filesIn;

QString joined(const QStringList& list, QChar separator = QLatin1Char(','))
{
    return list.join(separator);
}

// What the panel's warning tells, to the eye and to assistive technology:
// empty while it is hidden.
QString warningShown(VasomerDeviceView* panel)
{
    auto* warning = panel->findChild<AlertLabel*>(QStringLiteral("unprotectedWarning"));
    if (!warning || !warning->isVisible())
        return QString();
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(warning);
    if (!told || told->role() != QAccessible::AlertMessage || told->text(QAccessible::Name) != warning->alert())
        return QStringLiteral("(not an alert named by its text)");
    // What is drawn: the text, with room to wrap after a path's separators.
    if (QString(warning->text()).remove(QChar(0x200B)).remove(QChar(0x2060)) != warning->alert())
        return QStringLiteral("(shows another text)");
    return warning->alert();
}

// The base names of the record pairs in a folder (both files there).
QStringList pairsIn(const QString& folder)
{
    QStringList pairs;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.exp")}, QDir::Files, QDir::Name)) {
        const QString base = name.chopped(4);
        if (QFileInfo::exists(folder + QLatin1Char('/') + base + QStringLiteral(".edf")))
            pairs << base;
    }
    pairs.sort();
    return pairs;
}

// The box's buttons a person sees, in the order the box shows them.
QList<QAbstractButton*> shownButtons(QMessageBox& box)
{
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : box.buttons())
        if (!button->isHidden())
            shown << button;
    std::sort(shown.begin(), shown.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    return shown;
}

QAbstractButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A measurement as a panel keeps it: a cuff deflating over a pulse, finished
// and analysed, its pair written into `folder` as the keeper writes it, named
// from `start`; its name.
QString keptMeasurement(const QString& folder, const QString& rodent, const QDateTime& start)
{
    VasomerOnlineExperiment record;
    record.setSamplingRate(1000.0);
    SyntheticCuff::Curve curve;
    curve.seconds = 12.0;
    record.setData({curve.pressure(), curve.pulse()});
    record.setRodent(rodent);
    record.finish();
    if (!record.saveCopy(folder))
        return QString();
    // The name a start time gives: the record's own start is now.
    const QString name = record.getRecordName();
    const QString wanted = TextHelper::DateTimeFileString(start, true);
    for (const QString& suffix : {QStringLiteral(".edf"), QStringLiteral(".exp")})
        QFile::rename(folder + QLatin1Char('/') + name + suffix, folder + QLatin1Char('/') + wanted + suffix);
    return wanted;
}

// The offer over a window of 800 x 600 in the language and theme of the
// environment, with two measurements waiting: what the box shows and how it
// is reached by keyboard and assistive technology; grabbed for a person to
// look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(offerLook, TestSupport::AppKind::Widgets)
{
    // The program's font and themes.
    Startup::loadFonts();
    ThemeTesting::startScenarioLook();
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(qEnvironmentVariable("VASOMER_THEME") == QLatin1String("dark")
                                           ? StyleHelper::Dark
                                           : StyleHelper::Light);
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 11, 12, 345));
    keptMeasurement(model.getRecoveryFolder(), QStringLiteral("Rat 7"), start);
    keptMeasurement(model.getRecoveryFolder(), QString(), start.addSecs(300));
    MainWindow window;
    window.resize(800, 600);
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("window not shown");

    QStringList seen;
    const QString name = QStringLiteral("recovery-offer-%1-%2.png")
                             .arg(qEnvironmentVariable("VASOMER_LANGUAGE"), qEnvironmentVariable("VASOMER_THEME"));
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        box.show();
        QApplication::setActiveWindow(&box);
        if (!QTest::qWaitForWindowActive(&box)) {
            seen << QStringLiteral("box not active");
            return nullptr;
        }
        const QRect screen = box.screen()->availableGeometry();
        seen << QStringLiteral("fits=%1").arg(int(box.width() <= 800 && box.height() <= 600
                                                  && screen.contains(box.frameGeometry())));
        seen << box.windowTitle() << box.text()
             << box.informativeText().replace(QLatin1Char('\n'), QStringLiteral(" | "));
        QStringList buttons;
        for (QAbstractButton* button : shownButtons(box)) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
            buttons << button->text() + QLatin1Char('/') + name;
        }
        seen << joined(buttons);
        ThemeTesting::keepSnapshot(window.grab().toImage(), QStringLiteral("window-under-") + name);
        ThemeTesting::keepSnapshot(&box, name);
        // The focus starts on Save; Tab goes through the shown buttons and
        // comes back.
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            order << (focused ? focused->text() : QStringLiteral("-"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Tab);
        }
        seen << joined(order);
        // Centred on the window, and again once the window has grown, as a
        // window manager or a person makes it after the offer came.
        const auto centred = [&] {
            return (box.geometry().center() - window.geometry().center()).manhattanLength() <= 2;
        };
        QStringList placed{QString::number(int(centred()))};
        const QSize grown = QSize(1000, 700).boundedTo(window.screen()->availableSize());
        window.resize(grown);
        placed << QString::number(int(QTest::qWaitFor([&] { return window.size() == grown && centred(); }, 5000)));
        seen << QStringLiteral("centred=") + joined(placed);
        box.hide();
        return nullptr;
    });
    const RecoveryOffer::Result result =
        RecoveryOffer::offer(&window, model.getRecoveryFolder(), model.getRecordsFolder());
    AppHelper::setDialogResponder({});
    seen << QString::number(int(result.answer)) << joined(pairsIn(model.getRecoveryFolder()));
    return joined(seen, QLatin1Char('\n'));
}

#ifdef Q_OS_UNIX
// The message about files set aside at the start, over a window of 800 x 600
// in the language and theme of the environment, its details shown: an ".exp"
// that is no measurement's, a named pipe where an ".exp" should be. What the
// box says, and whether it fits; grabbed for a person to look at
// (VASOMER_SNAPSHOT_DIR).
// Where the text of a message box's `label` would end a line inside one of
// `paths` other than after a folder separator, or after the root alone, laid
// out as the label lays it out at any width from a narrow one to its own, as
// "width: end of the line|start of the next".
QStringList pathsBrokenInside(QLabel& label, const QStringList& paths)
{
    QStringList broken;
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    // As the label wraps: at word boundaries only, a word wider than the
    // line standing out.
    QTextOption wrapping = document.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(wrapping);
    document.setPlainText(label.text());
    for (int width = 120; width <= label.contentsRect().width(); width += 3) {
        document.setTextWidth(width);
        document.size(); // lays the text out
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // The text as read, and where each of its letters stands in
            // the text laid out, which holds joiners that are not read.
            const QString laidOut = block.text();
            QString read;
            QList<int> at;
            for (int i = 0; i < laidOut.size(); ++i) {
                if (laidOut.at(i) != QChar(0x2060)) {
                    read += laidOut.at(i);
                    at << i;
                }
            }
            const QTextLayout* layout = block.layout();
            for (int line = 0; line + 1 < layout->lineCount(); ++line) {
                const int end = layout->lineAt(line).textStart() + layout->lineAt(line).textLength();
                // The letters read before the line's end.
                const int readEnd = int(std::lower_bound(at.begin(), at.end(), end) - at.begin());
                for (const QString& path : paths) {
                    for (qsizetype start = read.indexOf(path); start >= 0; start = read.indexOf(path, start + 1)) {
                        const QChar last = read.at(readEnd - 1);
                        const bool afterSeparator = last == QLatin1Char('/') || last == QLatin1Char('\\');
                        if (readEnd > start && readEnd < start + path.size() && (readEnd == start + 1 || !afterSeparator))
                            broken << QStringLiteral("%1: %2|%3").arg(width).arg(read.mid(readEnd - 8, 8), read.mid(readEnd, 8));
                    }
                }
            }
        }
    }
    return broken;
}

VASOMER_SCENARIO_KIND(setAsideLook, TestSupport::AppKind::Widgets)
{
    Startup::loadFonts();
    ThemeTesting::startScenarioLook();
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(qEnvironmentVariable("VASOMER_THEME") == QLatin1String("dark")
                                           ? StyleHelper::Dark
                                           : StyleHelper::Light);
    const QString folder = model.getRecoveryFolder();
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 11, 12, 345));
    const QString foreign = keptMeasurement(folder, QStringLiteral("Rat 7"), start);
    const QString piped = keptMeasurement(folder, QStringLiteral("Rat 8"), start.addSecs(60));
    if (!TestFiles::writeFile(folder + foreign + QStringLiteral(".exp"), "<html><body>Rat 7</body></html>")
        || !QFile::remove(folder + piped + QStringLiteral(".exp"))
        || !TestFiles::makeNamedPipe(folder + piped + QStringLiteral(".exp")))
        return QStringLiteral("cannot plant the files");
    MainWindow window;
    window.resize(800, 600);
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("window not shown");

    QStringList seen;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        box.show();
        for (QAbstractButton* button : box.buttons()) {
            if (box.buttonRole(button) == QMessageBox::ActionRole)
                button->click();
        }
        QApplication::setActiveWindow(&box);
        if (!QTest::qWaitForWindowActive(&box)) {
            seen << QStringLiteral("box not active");
            return nullptr;
        }
        const QRect screen = box.screen()->availableGeometry();
        seen << QStringLiteral("fits=%1").arg(int(screen.contains(box.frameGeometry())));
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QAccessibleInterface* heard = label ? QAccessible::queryAccessibleInterface(label) : nullptr;
        if (!label || !heard) {
            seen << QStringLiteral("no label");
            return nullptr;
        }
        const QStringList broken = pathsBrokenInside(
            *label, {QDir::toNativeSeparators(folder), QDir::toNativeSeparators(RecoveryFolder::asideFolder(folder))});
        seen << QStringLiteral("paths broken inside: %1").arg(broken.isEmpty() ? QStringLiteral("none") : broken.first());
        const QString plain = AppTesting::shownText(box);
        seen << QStringLiteral("heard as shown: %1").arg(int(heard->text(QAccessible::Name).remove(QChar(0x2060)) == plain));
        seen << plain << box.detailedText().replace(QLatin1Char('\n'), QStringLiteral(" | "));
        ThemeTesting::keepSnapshot(&box, QStringLiteral("recovery-set-aside-%1-%2.png")
                                             .arg(qEnvironmentVariable("VASOMER_LANGUAGE"),
                                                  qEnvironmentVariable("VASOMER_THEME")));
        box.hide();
        return nullptr;
    });
    const RecoveryOffer::Result result = RecoveryOffer::offer(&window, folder, model.getRecordsFolder());
    AppHelper::setDialogResponder({});
    seen << QString::number(result.setAside);
    return joined(seen, QLatin1Char('\n'));
}
#endif

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;

    QString recovery() const { return m_model->getRecoveryFolder(); }
    QString records() const { return m_model->getRecordsFolder(); }

    // Answers the questions by the button of this text (empty: Escape), and
    // keeps their titles.
    QStringList* answerBy(const QString& text)
    {
        auto asked = std::make_shared<QStringList>();
        m_asked = asked;
        AppHelper::setDialogResponder([asked, text](QMessageBox& box) -> QAbstractButton* {
            asked->append(box.windowTitle());
            return text.isEmpty() ? nullptr : buttonNamed(box, text);
        });
        return asked.get();
    }
    std::shared_ptr<QStringList> m_asked;

private slots:
    void initTestCase()
    {
        // The texts with a number come in their English forms.
        LanguageContext::UseFilesInRootDir = false;
        LanguageContext::setLanguage(QStringLiteral("en_US"));
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        m_model->getSettings()->setStartFullscreen(false);
    }

    void cleanup()
    {
        AppHelper::setDialogResponder({});
        AppTesting::stopModel(m_dir, m_model);
    }

    // From the moment the measurement stops its pair waits in the recovery
    // folder under the name its save gives it; every way of saving or
    // letting it go removes it, every way of staying keeps it.
    void keptUntilSavedOrDiscarded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("saved");
        QTest::newRow("nothing done") << "" << "" << true << false;
        QTest::newRow("Save") << "Save" << "" << false << true;
        QTest::newRow("Turn on, Save") << "Turn on" << "Save" << false << true;
        QTest::newRow("Turn on, Discard") << "Turn on" << "Discard" << false << false;
        QTest::newRow("Turn on, Cancel") << "Turn on" << "Cancel" << true << false;
        QTest::newRow("close, Save") << "close" << "Save" << false << true;
        QTest::newRow("close, Discard") << "close" << "Discard" << false << false;
        QTest::newRow("close, Cancel") << "close" << "Cancel" << true << false;
        QTest::newRow("close, Escape") << "close" << "" << true << false;
    }

    void keptUntilSavedOrDiscarded()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        QFETCH(bool, saved);
        m_model->getSettings()->setUseVirtualVasomer(1);
        MainWindow window;
        SimulatedClock time;
        QVERIFY(pairsIn(recovery()).isEmpty());
        QVERIFY(measureOnFirstPanel(&window, time));
        auto* panel = window.findChild<VasomerDeviceView*>();
        QVERIFY(panel->hasUnsavedRecord());
        const QStringList waiting = pairsIn(recovery());
        QCOMPARE(waiting.size(), 1);
        const QByteArray properties = readAll(recovery() + QLatin1Char('/') + waiting.first() + QStringLiteral(".exp"));

        const QString answerText = answer == QLatin1String("Cancel")
                                       ? QCoreApplication::translate("Generic", "Cancel")
                                       : QCoreApplication::translate("MeasurementGuard", answer.toUtf8().constData());
        answerBy(answer.isEmpty() ? QString() : answerText);
        if (action == QLatin1String("Save"))
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
        else if (action == QLatin1String("Turn on"))
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Turn on")), Qt::LeftButton);
        else if (action == QLatin1String("close"))
            window.close();
        AppHelper::setDialogResponder({});
        QCOMPARE(m_asked ? m_asked->size() : 0, action.isEmpty() || action == QLatin1String("Save") ? 0 : 1);

        QCOMPARE(pairsIn(recovery()), kept ? waiting : QStringList());
        if (!kept)
            QVERIFY(filesIn(recovery()).isEmpty());
        // Saved under the same name, with the same properties.
        QCOMPARE(pairsIn(records()), saved ? waiting : QStringList());
        if (saved)
            QCOMPARE(readAll(records() + QLatin1Char('/') + waiting.first() + QStringLiteral(".exp")), properties);
        m_asked.reset();
    }

    // A recovery folder the system refuses: the moment the measurement stops,
    // the panel says that it is not protected until saved, naming the folder
    // and the system's reason, as an alert for assistive technology (heard
    // on the accessibility bus: tests/app/desktop).
    // A folder mended, the next edit keeps the copy and the warning goes;
    // saving the record removes the warning as well.
    void unprotectedMeasurementIsSaid_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("then");
        QTest::newRow("refused folder, mended, edited") << "mode 555" << "edit";
        QTest::newRow("a file where the folder should be, mended, edited") << "file" << "edit";
        QTest::newRow("refused folder, saved") << "mode 555" << "save";
    }

    void unprotectedMeasurementIsSaid()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, then);
        const QString folder = QDir::cleanPath(recovery());
        TestSupport::FileRightsLowered lowered;
        QString why;
        if (refusal == QLatin1String("file")) {
            QVERIFY(TestFiles::writeFile(folder, "a file where the folder should be"));
            why = qt_error_string(ENOTDIR);
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            QFile probe(folder + QStringLiteral("/probe"));
            if (!lowered.active() || probe.open(QIODevice::WriteOnly))
                QSKIP("this user writes into folders whose permissions forbid it");
            why = qt_error_string(EACCES);
        }
        m_model->getSettings()->setUseVirtualVasomer(1);
        MainWindow window;
        SimulatedClock time;
        auto* panel = window.findChild<VasomerDeviceView*>();
        QCOMPARE(warningShown(panel), QString());
        QVERIFY(measureOnFirstPanel(&window, time));
        QVERIFY(panel->hasUnsavedRecord());
        const QString expected = QStringLiteral("This measurement is not protected until it is saved: its copy cannot "
                                                "be written in %1 (%2).")
                                     .arg(QDir::toNativeSeparators(recovery()), why);
        QCOMPARE(warningShown(panel), expected);
        QCOMPARE(panel->protectionWarning(), expected);

        if (then == QLatin1String("save")) {
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
            QVERIFY(!panel->hasUnsavedRecord());
            QCOMPARE(warningShown(panel), QString());
            QCOMPARE(pairsIn(records()).size(), 1);
            return;
        }
        if (refusal == QLatin1String("file")) {
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().mkpath(folder));
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        QTest::mouseClick(rodent, Qt::LeftButton);
        QTest::keyClicks(rodent, QStringLiteral("Rat 2"));
        QTest::keyClick(rodent, Qt::Key_Tab);
        QTRY_COMPARE(warningShown(panel), QString());
        const QStringList waiting = pairsIn(recovery());
        QCOMPARE(waiting.size(), 1);
        QVERIFY(readAll(recovery() + QLatin1Char('/') + waiting.first() + QStringLiteral(".exp"))
                    .contains("<Rodent>Rat 2</Rodent>"));
    }

    // What a person types into the rodent and comment editors reaches the
    // waiting pair; saved afterwards, the record has it and nothing waits.
    void editsReachTheWaitingPair()
    {
        m_model->getSettings()->setUseVirtualVasomer(1);
        MainWindow window;
        SimulatedClock time;
        QVERIFY(measureOnFirstPanel(&window, time));
        auto* panel = window.findChild<VasomerDeviceView*>();
        const QString name = pairsIn(recovery()).value(0);
        QVERIFY(!name.isEmpty());
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        QVERIFY(rodent);
        QTest::mouseClick(rodent, Qt::LeftButton);
        QTest::keyClicks(rodent, QStringLiteral("Rat 12"));
        QTest::keyClick(rodent, Qt::Key_Tab);
        const QString waiting = recovery() + QLatin1Char('/') + name + QStringLiteral(".exp");
        QTRY_VERIFY2(readAll(waiting).contains("<Rodent>Rat 12</Rodent>"), readAll(waiting).constData());

        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
        QVERIFY(filesIn(recovery()).isEmpty());
        const QByteArray saved = readAll(records() + QLatin1Char('/') + name + QStringLiteral(".exp"));
        QVERIFY(saved.contains("<Rodent>Rat 12</Rodent>"));
    }

    // The end of the session where a person can answer: asked as closing
    // asks; Cancel keeps the session, and the program as it was. After a yes
    // the closing the session's end brings asks nothing, unless the panels
    // changed meanwhile.
    void sessionEndWithInteraction_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unsaved, Save") << "unsaved" << "Save" << true << false << true;
        QTest::newRow("unsaved, Discard") << "unsaved" << "Discard" << true << false << false;
        QTest::newRow("unsaved, Cancel") << "unsaved" << "Cancel" << false << true << false;
        QTest::newRow("measuring, Stop and discard") << "measuring" << "Stop and discard" << true << false << false;
        QTest::newRow("measuring, Cancel") << "measuring" << "Cancel" << false << false << false;
    }

    void sessionEndWithInteraction()
    {
        QFETCH(QString, state);
        QFETCH(QString, answer);
        QFETCH(bool, agreed);
        QFETCH(bool, kept);
        QFETCH(bool, saved);
        m_model->getSettings()->setUseVirtualVasomer(1);
        MainWindow window;
        SimulatedClock time;
        if (state == QLatin1String("unsaved"))
            QVERIFY(measureOnFirstPanel(&window, time));
        else
            QVERIFY(AppTesting::startMeasuringOnFirstPanel(&window, time));
        auto* panel = window.findChild<VasomerDeviceView*>();

        const QString text = answer == QLatin1String("Cancel")
                                 ? QCoreApplication::translate("Generic", "Cancel")
                                 : QCoreApplication::translate("MeasurementGuard", answer.toUtf8().constData());
        QStringList* asked = answerBy(text);
        QCOMPARE(window.agreeToSessionEnd(true), agreed);
        QCOMPARE(asked->size(), 1);
        QCOMPARE(asked->first(), state == QLatin1String("unsaved") ? QStringLiteral("Unsaved measurement")
                                                                   : QStringLiteral("Measurement in progress"));
        QVERIFY(window.isVisible());
        QCOMPARE(panel->isMeasuring(), state == QLatin1String("measuring"));
        QCOMPARE(pairsIn(recovery()).size(), kept ? 1 : 0);
        QCOMPARE(pairsIn(records()).size(), saved ? 1 : 0);

        // The closing that follows: nothing more to answer after a yes.
        asked = answerBy(QCoreApplication::translate("Generic", "Cancel"));
        QCOMPARE(window.close(), agreed);
        QCOMPARE(asked->size(), agreed ? 0 : 1);
        m_asked.reset();
    }

    // Agreed while measuring, the measurement finished before the session
    // ended: closing asks about it after all.
    void sessionEndAgreedThenMeasurementFinished()
    {
        m_model->getSettings()->setUseVirtualVasomer(1);
        MainWindow window;
        SimulatedClock time;
        VirtualVasomerDevice* device = AppTesting::startMeasuringOnFirstPanel(&window, time);
        QVERIFY(device);
        answerBy(QCoreApplication::translate("MeasurementGuard", "Stop and discard"));
        QVERIFY(window.agreeToSessionEnd(true));
        QVERIFY(time.runUntilStopped(device, 120000));
        QStringList* asked = answerBy(QCoreApplication::translate("Generic", "Cancel"));
        QVERIFY(!window.close());
        QCOMPARE(*asked, QStringList{QStringLiteral("Unsaved measurement")});
        QCOMPARE(pairsIn(recovery()).size(), 1);
        m_asked.reset();
    }

    // The next start offers what waits, over its window: Save moves the
    // pairs into the records folder under their names (a clash gets a free
    // one, nothing is overwritten) and the Records button shows the green
    // dot; Discard removes them without another question; Escape leaves them
    // for the start after.
    void offerAtTheNextStart_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("dot");
        QTest::newRow("Save") << "Save" << "A,A (2),B" << "" << true;
        QTest::newRow("Discard") << "Discard" << "A" << "" << false;
        QTest::newRow("Escape") << "" << "A" << "A,B" << false;
    }

    void offerAtTheNextStart()
    {
        QFETCH(QString, answer);
        QFETCH(QString, saved);
        QFETCH(QString, waiting);
        QFETCH(bool, dot);
        const QDateTime start(QDate(2024, 5, 6), QTime(10, 11, 12, 345));
        const QString a = keptMeasurement(recovery(), QStringLiteral("Rat 7"), start);
        const QString b = keptMeasurement(recovery(), QString(), start.addSecs(60));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        // A record of the first one's name is in the records folder already.
        QVERIFY(TestFiles::writeFile(records() + QLatin1Char('/') + a + QStringLiteral(".edf"), "earlier"));
        QVERIFY(TestFiles::writeFile(records() + QLatin1Char('/') + a + QStringLiteral(".exp"), "earlier"));
        const QByteArray aSignals = readAll(recovery() + QLatin1Char('/') + a + QStringLiteral(".edf"));
        const RecordProperties aProperties =
            RecordLibrary::readProperties(recovery() + QLatin1Char('/') + a + QStringLiteral(".exp"));
        const RecordProperties bProperties =
            RecordLibrary::readProperties(recovery() + QLatin1Char('/') + b + QStringLiteral(".exp"));

        MainWindow window;
        QStringList seen;
        AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
            seen << box.windowTitle() << box.text() << box.informativeText();
            QStringList buttons;
            for (QAbstractButton* button : shownButtons(box))
                buttons << button->text();
            seen << joined(buttons) << box.defaultButton()->text();
            return answer.isEmpty() ? nullptr : buttonNamed(box, answer);
        });
        Startup::offerRecoveredAfterShow(&window, m_model.get());
        QVERIFY(seen.isEmpty()); // not before the window is shown
        QTRY_VERIFY(!seen.isEmpty());
        AppHelper::setDialogResponder({});

        QCOMPARE(seen, (QStringList{QStringLiteral("Unsaved measurements"),
                                    QStringLiteral("2 measurements of the last session were not saved"),
                                    a + QStringLiteral("\n    Rat 7, ") + aProperties.pressureText() + QLatin1Char('\n') + b
                                        + QStringLiteral("\n    ") + bProperties.pressureText(),
                                    QStringLiteral("Save,Discard"), QStringLiteral("Save")}));
        QCOMPARE(joined(pairsIn(records())), saved.replace(QLatin1Char('A'), a).replace(QLatin1Char('B'), b));
        QCOMPARE(joined(pairsIn(recovery())), waiting.replace(QLatin1Char('A'), a).replace(QLatin1Char('B'), b));
        QCOMPARE(readAll(records() + QLatin1Char('/') + a + QStringLiteral(".edf")), QByteArray("earlier"));
        if (answer == QLatin1String("Save")) {
            const QString moved = records() + QLatin1Char('/') + a + QStringLiteral(" (2)");
            QCOMPARE(readAll(moved + QStringLiteral(".edf")), aSignals);
            const RecordProperties properties = RecordLibrary::readProperties(moved + QStringLiteral(".exp"));
            QCOMPARE(properties.rodent, QStringLiteral("Rat 7"));
            QCOMPARE(properties.sbp, aProperties.sbp);
            QCOMPARE(properties.dbp, aProperties.dbp);
            QCOMPARE(properties.bpm, aProperties.bpm);
        }
        QPushButton* greenDot = nullptr;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->toolTip() == QLatin1String("New experiment in database"))
                greenDot = button;
        QVERIFY(greenDot);
        QCOMPARE(greenDot->isVisible(), dot);
    }

    // The offer's Save into a records folder that refuses the file: the
    // message names the measurement with the system's reason, and the
    // measurement waits for the next start.
    void offerSaveRefusedGivesTheReason()
    {
        const QDateTime start(QDate(2024, 5, 6), QTime(10, 11, 12, 345));
        const QString name = keptMeasurement(recovery(), QStringLiteral("Rat 7"), start);
        QVERIFY(!name.isEmpty());
        const QString folder = QDir::cleanPath(records());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        MainWindow window;
        AppTesting::MessageLog log;
        AppTesting::answerMessages(&log);
        RecoveryOffer::Result result;
        {
            TestSupport::FileRightsLowered lowered;
            QFile probe(folder + QStringLiteral("/probe"));
            if (!lowered.active() || probe.open(QIODevice::WriteOnly)) {
                AppHelper::setDialogResponder({});
                QSKIP("this user writes into folders whose permissions forbid it");
            }
            result = RecoveryOffer::offer(&window, recovery(), records());
        }
        AppHelper::setDialogResponder({});
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(result.answer, RecoveryOffer::Answer::Saved);
        QCOMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts.at(1), QStringLiteral("1 measurement of the last session could not be saved into the "
                                                 "records folder. It is offered again at the next start."));
        QCOMPARE(log.details.at(1), name + QStringLiteral(": ") + qt_error_string(EACCES));
        QCOMPARE(pairsIn(recovery()), QStringList{name});
    }

    // Files of the recovery folder that are no measurement (half a pair, a
    // file that does not read) are told about and set aside, never offered;
    // the good ones are offered beside them.
    void damagedEntriesAreSetAside()
    {
        const QDateTime start(QDate(2024, 5, 6), QTime(10, 11, 12, 345));
        const QString good = keptMeasurement(recovery(), QStringLiteral("Rat 7"), start);
        const QString half = keptMeasurement(recovery(), QStringLiteral("Rat 8"), start.addSecs(60));
        const QString broken = keptMeasurement(recovery(), QStringLiteral("Rat 9"), start.addSecs(120));
        QVERIFY(QFile::remove(recovery() + QLatin1Char('/') + half + QStringLiteral(".edf")));
        QVERIFY(TestFiles::writeFile(recovery() + QLatin1Char('/') + broken + QStringLiteral(".edf"), "not a record"));

        MainWindow window;
        AppTesting::MessageLog log;
        log.accept = false;
        AppTesting::answerMessages(&log);
        const RecoveryOffer::Result result = RecoveryOffer::offer(&window, recovery(), records());
        AppHelper::setDialogResponder({});
        QCOMPARE(result.answer, RecoveryOffer::Answer::Later);
        QCOMPARE(result.setAside, 2);
        QCOMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts.at(0), QStringLiteral("1 measurement of the last session was not saved"));
        const QString aside = RecoveryFolder::asideFolder(recovery());
        QCOMPARE(log.texts.at(1), QStringLiteral("2 unsaved measurements of the last session could not be read. "
                                                 "Their files were moved to %1.")
                                      .arg(QDir::toNativeSeparators(aside)));
        QCOMPARE(log.details.at(1), half + QStringLiteral(": its signal file (.edf) is missing\n") + broken
                                        + QStringLiteral(": its signal file (.edf) cannot be read"));
        QCOMPARE(joined(filesIn(aside)), QStringList({half + QStringLiteral(".exp"), broken + QStringLiteral(".edf"),
                                                      broken + QStringLiteral(".exp")})
                                             .join(QLatin1Char(',')));
        QCOMPARE(pairsIn(recovery()), QStringList{good});

        // The next start offers only what reads.
        log = AppTesting::MessageLog();
        AppTesting::answerMessages(&log);
        log.accept = false;
        RecoveryOffer::offer(&window, recovery(), records());
        AppHelper::setDialogResponder({});
        QCOMPARE(log.texts, QStringList{QStringLiteral("1 measurement of the last session was not saved")});
    }

    // A file, not a folder, at the name of the folder that damaged files go
    // to: nothing is moved away to make room, the damaged files stay where
    // they were, and the message says so, with the system's reason, at this
    // start and at the next.
    void damagedFilesThatCannotBeSetAsideStay()
    {
        const QDateTime start(QDate(2024, 5, 6), QTime(10, 11, 12, 345));
        const QString half = keptMeasurement(recovery(), QStringLiteral("Rat 8"), start);
        QVERIFY(QFile::remove(recovery() + QLatin1Char('/') + half + QStringLiteral(".edf")));
        const QString aside = RecoveryFolder::asideFolder(recovery());
        const QString asideFile = aside.chopped(1);
        QVERIFY(TestFiles::writeFile(asideFile, "the person's"));

        MainWindow window;
        for (int run = 0; run < 2; ++run) {
            AppTesting::MessageLog log;
            AppTesting::answerMessages(&log);
            const RecoveryOffer::Result result = RecoveryOffer::offer(&window, recovery(), records());
            AppHelper::setDialogResponder({});
            QCOMPARE(result.setAside, 1);
            QCOMPARE(log.texts, QStringList{QStringLiteral("1 unsaved measurement of the last session could not be "
                                                           "read. Its files stay in %1: they could not be moved to %2.")
                                                .arg(QDir::toNativeSeparators(recovery()),
                                                     QDir::toNativeSeparators(aside))});
            QCOMPARE(log.details, QStringList{half + QStringLiteral(": its signal file (.edf) is missing (")
                                              + qt_error_string(EEXIST) + QLatin1Char(')')});
            QCOMPARE(TestFiles::readAll(asideFile), QByteArray("the person's"));
            QVERIFY(QFileInfo::exists(recovery() + QLatin1Char('/') + half + QStringLiteral(".exp")));
        }
    }

    // Files that are no measurement, though well formed (an HTML page as the
    // ".exp"), or no ordinary file (a named pipe, which the start never waits
    // on), are set aside, and the message says why for each, in both
    // languages; it fits the screen in both themes.
    void setAsideLook_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }

    void setAsideLook()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("setAsideLook"),
                                                     ThemeTesting::lookEnvironment(language, theme), 30000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QStringList seen = result.output.split(QLatin1Char('\n'));
        QCOMPARE(seen.size(), 6);
        const bool english = language == QLatin1String("en_US");
        QCOMPARE(seen.at(0), QStringLiteral("fits=1"));
        // A folder's path breaks only after a separator, and what is heard
        // is the text as shown, its joiners aside.
        QCOMPARE(seen.at(1), QStringLiteral("paths broken inside: none"));
        QCOMPARE(seen.at(2), QStringLiteral("heard as shown: 1"));
        seen.remove(1, 2);
        QVERIFY2(seen.at(1).startsWith(english ? QStringLiteral("2 unsaved measurements of the last session could "
                                                                "not be read.")
                                               : QStringLiteral("2 несохранённых измерения последнего сеанса не "
                                                                "удалось прочитать.")),
                 qPrintable(seen.at(1)));
        QCOMPARE(seen.at(2), english ? QStringLiteral("2024.05.06-10.11.12.345: its properties file (.exp) holds no "
                                                      "measurement | 2024.05.06-10.12.12.345: one of its files is "
                                                      "not an ordinary file")
                                     : QStringLiteral("2024.05.06-10.11.12.345: его файл свойств (.exp) не содержит "
                                                      "измерения | 2024.05.06-10.12.12.345: один из его файлов — "
                                                      "не обычный файл"));
        QCOMPARE(seen.at(3), QStringLiteral("2"));
#else
        QSKIP("named pipes in a folder are Unix's");
#endif
    }

    // The offer's text counts in the forms of each language, one %n text;
    // more measurements than the box lists are counted on its last line.
    void offerTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "en_US"
                                 << "Unsaved measurement|1 measurement of the last session was not saved|\n"
                                    "Unsaved measurements|3 measurements of the last session were not saved|\n"
                                    "Unsaved measurements|5 measurements of the last session were not saved|\n"
                                    "Unsaved measurements|21 measurements of the last session were not saved|"
                                    "and 13 more";
        QTest::newRow("Russian") << "ru_RU"
                                 << QStringLiteral("Несохранённое измерение|1 измерение последнего сеанса не сохранено|\n"
                                                   "Несохранённые измерения|3 измерения последнего сеанса не сохранены|\n"
                                                   "Несохранённые измерения|5 измерений последнего сеанса не сохранены|\n"
                                                   "Несохранённые измерения|21 измерение последнего сеанса не сохранено|"
                                                   "и ещё 13 измерений");
    }

    void offerTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(QStringLiteral("offerTexts"), {{"VASOMER_LANGUAGE", language}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // At 800 x 600 in both languages and themes: the box fits, shows Save
    // and Discard named for assistive technology, starts on Save and goes
    // between the two by Tab, and stays centred on the window when the
    // window grows; closed without an answer, it leaves both measurements
    // waiting.
    void offerLook_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }

    void offerLook()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("offerLook"),
                                                     ThemeTesting::lookEnvironment(language, theme));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList seen = result.output.split(QLatin1Char('\n'));
        QCOMPARE(seen.size(), 9);
        const bool english = language == QLatin1String("en_US");
        const QString save = english ? QStringLiteral("Save") : QStringLiteral("Сохранить");
        const QString discard = english ? QStringLiteral("Discard") : QStringLiteral("Не сохранять");
        QCOMPARE(seen.at(0), QStringLiteral("fits=1"));
        QCOMPARE(seen.at(1), english ? QStringLiteral("Unsaved measurements") : QStringLiteral("Несохранённые измерения"));
        QCOMPARE(seen.at(2), english ? QStringLiteral("2 measurements of the last session were not saved")
                                     : QStringLiteral("2 измерения последнего сеанса не сохранены"));
        QVERIFY2(seen.at(3).startsWith(QStringLiteral("2024.05.06-10.11.12.345 |     Rat 7, ")), qPrintable(seen.at(3)));
        QCOMPARE(seen.at(4), save + QLatin1Char('/') + save + QLatin1Char(',') + discard + QLatin1Char('/') + discard);
        QCOMPARE(seen.at(5), save + QLatin1Char(',') + discard + QLatin1Char(',') + save);
        QCOMPARE(seen.at(6), QStringLiteral("centred=1,1"));
        QCOMPARE(seen.at(7), QString::number(int(RecoveryOffer::Answer::Later)));
        QCOMPARE(seen.at(8), QStringLiteral("2024.05.06-10.11.12.345,2024.05.06-10.16.12.345"));
    }
};

namespace {

VASOMER_SCENARIO_KIND(offerTexts, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(qEnvironmentVariable("VASOMER_LANGUAGE"));
    QStringList lines;
    for (const int n : {1, 3, 5, 21}) {
        // Unnamed, without properties: the list holds only the counting line.
        const QList<RecoveryFolder::Entry> entries(n);
        const RecoveryOffer::Question question = RecoveryOffer::question(entries);
        lines << question.title + QLatin1Char('|') + question.text + QLatin1Char('|')
                     + question.list.section(QLatin1Char('\n'), 2 * RecoveryOffer::ListedAtMost);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

VASOMER_TEST_WIDGETS_MAIN(TestRecovery)
#include "tst_recovery.moc"
