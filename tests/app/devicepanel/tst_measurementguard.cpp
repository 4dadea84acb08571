// The questions asked before a measurement is dropped, in both languages and
// for any number of devices: the number, the words around it and the list of
// devices agree; and the real panels asked about through the dialog seam.

#include "app/devicepanel/measurementguard.h"
#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/rawdumpfolder.h"
#include "devices/virtualvasomerdevice.h"
#include "tests/devices/simulatedclock.h"
#include "testsupport.h"
#include "themetesting.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Flattens a question into title|text|buttons, keeping the buttons in the order the question lists
// them, so the rows below read "Save,Discard,Cancel" and not sorted.
QString shown(const MeasurementGuard::Question& question)
{
    return question.title + QLatin1Char('|') + question.text + QLatin1Char('|')
           + question.buttons.join(QLatin1Char(','));
}

// Device ids V1 to Vn in order, for example V1, V2, V3 for n = 3; for n of zero or less the loop
// never runs and the list is empty.
QStringList ids(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("V%1").arg(i);
    return list;
}

} // namespace

// The three questions about VASOMER_COUNT devices in VASOMER_LANGUAGE:
// before closing, before a new measurement, and to stop the running ones;
// each as title|text|buttons, one a line.
VASOMER_SCENARIO_KIND(questionTexts, TestSupport::AppKind::Widgets)
{
    // Set before setLanguage, so that the language is chosen with this flag already in effect.
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(qEnvironmentVariable("VASOMER_LANGUAGE"));
    // qEnvironmentVariableIntValue gives 0 for a variable that is unset or not a number, so a
    // missing VASOMER_COUNT asks about zero devices with an empty list.
    const int n = qEnvironmentVariableIntValue("VASOMER_COUNT");
    using Before = MeasurementGuard::Before;
    // The count and the list are passed separately; here they always agree, n ids for n devices.
    // The three lines are joined with newlines, the same way questionTexts builds its expected
    // value.
    return QStringList{shown(MeasurementGuard::unsavedQuestion(n, ids(n), Before::Closing)),
                       shown(MeasurementGuard::unsavedQuestion(n, ids(n), Before::NewMeasurement)),
                       shown(MeasurementGuard::stopQuestion(n, ids(n)))}
        .join(QLatin1Char('\n'));
}

// Two panels on simulated devices, measured to the end and not saved, in
// VASOMER_LANGUAGE: what the closing question asks about them (declined), and
// while both measure again, what the stop question asks. The boxes are
// grabbed for a person to look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(questionsOnPanels, TestSupport::AppKind::Widgets)
{
    const QString language = qEnvironmentVariable("VASOMER_LANGUAGE");
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(language);
    ThemeTesting::registerThemes();
    // An empty port list keeps every serial port of the machine out of discovery, so only the two
    // virtual devices take part.
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    // The dump folder and the model's data both live under this directory, which is removed when
    // the scenario returns.
    QTemporaryDir dir;
    RawDumpFolder::setOverride(dir.filePath(QStringLiteral("dump")));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setColorTheme(StyleHelper::Light);

    SimulatedClock time;
    QList<VirtualVasomerDevice*> devices;
    // The panels are owned through shared pointers, while asked holds raw pointers to the same
    // panels for the MeasurementGuard calls; both lists live to the end of the scenario.
    QList<std::shared_ptr<VasomerDeviceView>> panels;
    QList<VasomerDeviceView*> asked;
    for (int i = 0; i < 2; ++i) {
        auto* device = new VirtualVasomerDevice(&model);
        time.attach(device);
        device->setPressureLimits(50, 200);
        device->open();
        devices << device;
        panels << std::make_shared<VasomerDeviceView>(device);
        asked << panels.last().get();
    }
    // On (when off), warmed up, measuring.
    auto measure = [&] {
        // Only a device that is off is turned on, since turnOn refuses a device already started.
        // The first refusal ends the lambda with false, and the later panels are left as they are.
        for (VasomerDeviceView* panel : std::as_const(asked)) {
            if (!panel->getDevice()->isStarted() && !panel->turnOn())
                return false;
        }
        // Three simulated seconds of warm-up for both devices before Measure is pressed.
        time.run(devices, 3000);
        for (VasomerDeviceView* panel : std::as_const(asked)) {
            if (!panel->measure())
                return false;
        }
        return true;
    };
    // A failing step returns its own words as the output, so the parent's comparison shows which
    // step failed instead of a wrong question.
    if (!measure())
        return QStringLiteral("not measuring");
    // Runs for up to 120000 simulated ms and ends early once both devices have stopped by
    // themselves; it is false if either is still measuring at the limit.
    if (!time.run(devices, 120000, {}, [&] { return !devices[0]->isMeasuring() && !devices[1]->isMeasuring(); }))
        return QStringLiteral("not stopped");
    // Both records must be unsaved, or the closing question would not name V1 and V2 together.
    if (!asked[0]->hasUnsavedRecord() || !asked[1]->hasUnsavedRecord())
        return QStringLiteral("nothing unsaved");

    QStringList texts;
    int grabs = 0;
    // Each question is kept, grabbed and declined.
    const AppHelper::DialogResponder decline = [&](QMessageBox& box) -> QAbstractButton* {
        QStringList buttons;
        for (QAbstractButton* button : box.buttons())
            buttons << button->text();
        // Sorted, so the expected rows list the buttons alphabetically, for example
        // "Cancel,Discard,Save all".
        buttons.sort();
        texts << box.windowTitle() + QLatin1Char('|') + box.text() + QLatin1Char('|') + buttons.join(QLatin1Char(','));
        // The box is shown only for the grab and hidden again before it is answered. grabs numbers
        // the pictures 1 and 2 for the closing and stop questions.
        box.show();
        ThemeTesting::keepSnapshot(&box, QStringLiteral("measurement-question-%1-%2.png").arg(language).arg(++grabs));
        box.hide();
        // Answers with the escape button, as Escape would; for the closing question this gives
        // "stays".
        return box.escapeButton();
    };
    AppHelper::setDialogResponder(decline);
    // With the closing question declined, closes is expected to be false and the two records stay
    // unsaved.
    const bool closes = MeasurementGuard::settleUnsaved(asked, MeasurementGuard::Before::Closing);
    // Declined: the records stay, and a new measurement may start over them
    // only after the question before it, answered with Discard.
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        // Matches the translated "Discard" in the MeasurementGuard context, so this works in both
        // languages. It returns nullptr if no button has that text.
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QCoreApplication::translate("MeasurementGuard", "Discard"))
                return button;
        }
        return nullptr;
    });
    // This question is answered but not recorded in texts, which is why the expected output holds
    // only two question lines.
    const bool startsAfterDiscard = MeasurementGuard::settleUnsaved(asked, MeasurementGuard::Before::NewMeasurement);
    if (!measure())
        return QStringLiteral("not measuring again");
    // Answered with Enter on the button that has the focus when the box
    // comes, as a person who means to keep the measurements would.
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        decline(box);
        box.show();
        // Enter goes to the widget that has the focus, or to the box itself when nothing does. The
        // expected "goes on" therefore means the focused button is not the one that stops.
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
        // clickedButton is set only if Enter activated a button; otherwise the box's default
        // button stands as the answer.
        if (QAbstractButton* chosen = box.clickedButton())
            return chosen;
        return box.defaultButton();
    });
    const bool stops = MeasurementGuard::confirmStopMeasuring(asked);
    // Cleared before returning, so no responder that captures this scenario's locals by reference
    // outlives them.
    AppHelper::setDialogResponder({});
    // The three outcomes follow the question lines in a fixed order: closing, new measurement,
    // stop.
    texts << (closes ? QStringLiteral("closes") : QStringLiteral("stays"))
          << (startsAfterDiscard ? QStringLiteral("starts") : QStringLiteral("waits"))
          << (stops ? QStringLiteral("stops") : QStringLiteral("goes on"));
    return texts.join(QLatin1Char('\n'));
}

// Each row runs a scenario in a child process with the language and count set in its environment,
// then compares the child's output with the row.
class TestMeasurementGuard : public QObject
{
    Q_OBJECT

private slots:
    // The texts with the number of devices in them: one for each number,
    // with the words the number takes (Russian: one for 1, 21, 101; few for
    // 2-4, 22; many for 5-20, 25), and the titles and Save in the singular
    // only for one device.
    void questionTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("newMeasurement");
        QTest::addColumn<QString>("stop");

        // One English device takes the singular everywhere, and "Save it" stands in place of "Save
        // them".
        QTest::newRow("en 1") << "en_US" << 1
                              << "Unsaved measurement|A finished measurement has not been saved (V1).\n"
                                 "Save it before the program closes?|Save,Discard,Cancel"
                              << "Unsaved measurement|A finished measurement has not been saved (V1).\n"
                                 "Save it before a new measurement starts?|Save,Discard,Cancel"
                              << "Measurement in progress|A measurement is in progress (V1).\n"
                                 "Stop it and discard it before the program closes?|Stop and discard,Cancel";
        // Two English devices take the plural, with "Save all" and a different ending for the
        // new-measurement question.
        QTest::newRow("en 2") << "en_US" << 2
                              << "Unsaved measurements|2 finished measurements have not been saved (V1, V2).\n"
                                 "Save them before the program closes?|Save all,Discard,Cancel"
                              << "Unsaved measurements|2 finished measurements have not been saved (V1, V2).\n"
                                 "Save them before new measurements start?|Save all,Discard,Cancel"
                              << "Measurements in progress|2 measurements are in progress (V1, V2).\n"
                                 "Stop them and discard them before the program closes?|Stop and discard,Cancel";

        // Russian takes one of three noun forms, chosen by the number.
        enum Form { One, Few, Many };
        // Covers the edges of each form: 11 is Many despite ending in 1, 21 and 101 are One, and
        // 22 is Few.
        const QList<std::pair<int, Form>> counts{{1, One},   {2, Few},   {3, Few},   {4, Few},  {5, Many},
                                                 {11, Many}, {21, One},  {22, Few},  {25, Many}, {101, One}};
        for (const auto& [n, form] : counts) {
            const QString list = ids(n).join(QStringLiteral(", "));
            const QString title = n == 1 ? QStringLiteral("Несохранённое измерение")
                                         : QStringLiteral("Несохранённые измерения");
            const QString save = n == 1 ? QStringLiteral("Сохранить") : QStringLiteral("Сохранить все");
            const QString buttons = QLatin1Char('|') + save + QStringLiteral(",Не сохранять,Отмена");
            const QString unsaved = form == One   ? QStringLiteral("%1 завершённое измерение не сохранено (%2).\n")
                                    : form == Few ? QStringLiteral("%1 завершённых измерения не сохранены (%2).\n")
                                                  : QStringLiteral("%1 завершённых измерений не сохранены (%2).\n");
            // " их" goes after the verb only for the Few and Many forms.
            const QString them = form == One ? QString() : QStringLiteral(" их");
            // For n = 22 (Few) the text reads "22 завершённых измерения не сохранены (V1, ...,
            // V22).", followed by the Save question with " их".
            const QString closing = title + QLatin1Char('|') + unsaved.arg(n).arg(list) + QStringLiteral("Сохранить")
                                    + them + QStringLiteral(" перед закрытием программы?") + buttons;
            const QString newMeasurement = title + QLatin1Char('|') + unsaved.arg(n).arg(list)
                                           + QStringLiteral("Сохранить") + them
                                           + (form == One ? QStringLiteral(" перед новым измерением?")
                                                          : QStringLiteral(" перед новыми измерениями?"))
                                           + buttons;
            const QString running = form == One   ? QStringLiteral("Идёт %1 измерение (%2).\n")
                                    : form == Few ? QStringLiteral("Идут %1 измерения (%2).\n")
                                                  : QStringLiteral("Идут %1 измерений (%2).\n");
            // The stop title is singular only for n == 1, while the body follows the form, so n =
            // 21 gets a plural title over a One-form sentence.
            const QString stop = (n == 1 ? QStringLiteral("Идёт измерение") : QStringLiteral("Идут измерения"))
                                 + QLatin1Char('|') + running.arg(n).arg(list) + QStringLiteral("Остановить")
                                 + them + QStringLiteral(" без сохранения и закрыть программу?")
                                 + QStringLiteral("|Остановить без сохранения,Отмена");
            // The tags come out as "ru 1", "ru 2", and so on up to "ru 101".
            QTest::addRow("ru %d", n) << "ru_RU" << n << closing << newMeasurement << stop;
        }
    }
    void questionTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, n);
        QFETCH(QString, closing);
        QFETCH(QString, newMeasurement);
        QFETCH(QString, stop);
        // The child reads VASOMER_LANGUAGE and VASOMER_COUNT, and its output is the three
        // questions, one per line.
        const auto result = TestSupport::runScenario(QStringLiteral("questionTexts"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_COUNT", QString::number(n)}});
        // A crash, a timeout or a non-zero exit fails here with the child's stderr shown.
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringList({closing, newMeasurement, stop}).join(QLatin1Char('\n')));
    }

    // Two real panels with unsaved, then running measurements, asked about
    // through the dialog seam: one question for both, in the plural, naming
    // both devices.
    void questionsOnPanels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Questions first with their buttons sorted, then the outcomes: declined closing stays,
        // Discard lets the new measurement start, and Enter on the focused button does not stop.
        QTest::newRow("English") << "en_US"
                                 << "Unsaved measurements|2 finished measurements have not been saved (V1, V2).\n"
                                    "Save them before the program closes?|Cancel,Discard,Save all\n"
                                    "Measurements in progress|2 measurements are in progress (V1, V2).\n"
                                    "Stop them and discard them before the program closes?|Cancel,Stop and discard\n"
                                    "stays\nstarts\ngoes on";
        QTest::newRow("Russian") << "ru_RU"
                                 << QStringLiteral("Несохранённые измерения|2 завершённых измерения не сохранены (V1, V2).\n"
                                                   "Сохранить их перед закрытием программы?|Не сохранять,Отмена,Сохранить все\n"
                                                   "Идут измерения|Идут 2 измерения (V1, V2).\n"
                                                   "Остановить их без сохранения и закрыть программу?|"
                                                   "Остановить без сохранения,Отмена\n"
                                                   "stays\nstarts\ngoes on");
    }
    void questionsOnPanels()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Only the language changes; two panels are fixed inside the scenario.
        const auto result = TestSupport::runScenario(QStringLiteral("questionsOnPanels"), {{"VASOMER_LANGUAGE", language}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }
};

// Builds the test's main for a widgets application.
VASOMER_TEST_WIDGETS_MAIN(TestMeasurementGuard)
#include "tst_measurementguard.moc"
