// The confirmation and input dialogs, driven through their buttons and keys as
// a person would: modal runs are answered from a timer, never by waiting.

#include "testsupport.h"
#include "themetesting.h"

#include "core/text/languagecontext.h"
#include "core/threads/longtask.h"
#include "widgets/dialogs/confirmdialog.h"
#include "widgets/dialogs/inputvalidationdialog.h"
#include "widgets/dialogs/taskprogressdialog.h"
#include "widgets/helpers/cursorhelper.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Runs the dialog modally and lets `answer` act once the loop runs.
int execAnswered(QDialog& dialog, std::function<void()> answer)
{
    // The zero-delay timer fires only once exec() below has started its event loop, so `answer`
    // acts on a running modal dialog. The dialog is the timers' context object, so they are
    // dropped with it.
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
        // If the window never shows, the answer is skipped and only the two-second fallback ends
        // the run.
        if (QTest::qWaitForWindowExposed(&dialog))
            answer();
        // Whatever the answer did, the run must end.
        QTimer::singleShot(2000, &dialog, [&dialog] {
            // done(-1) gives a result no test expects (they expect 0 or 1), so a run ended by the
            // fallback fails its comparison instead of hanging.
            if (dialog.isVisible())
                dialog.done(-1);
        });
    });
    // Returns the code the dialog finished with: 1 for accept and 0 for reject in the tests below,
    // -1 from the fallback.
    return dialog.exec();
}

// A receiver's rules for a rodent's name.
QString nameError(const QString& value)
{
    // Rules run in order and the first failure is the only message, so an empty value reports
    // emptiness rather than the character rule.
    if (value.isEmpty())
        return QStringLiteral("The name is empty");
    // size() counts UTF-16 units; "Rat0123456789" has 13 and fails here before the pattern is
    // tried.
    if (value.size() > 12)
        return QStringLiteral("The name is longer than 12 characters");
    // The pattern is anchored at both ends, so a single space or slash anywhere fails ("Rat 7/b");
    // Cyrillic letters fall outside A-Z and fail too.
    if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(value).hasMatch())
        return QStringLiteral("Use letters, digits, '-' and '_' only");
    // A null string means no error; the validation rows expect an empty error label for accepted
    // values.
    return QString();
}

// Types the text key by key; characters without a key of their own (Cyrillic)
// arrive as a keyboard layout would send them.
void typeText(QWidget* widget, const QString& text)
{
    // Iterating a QString yields UTF-16 units one QChar at a time; the test data uses only
    // characters that fit in one.
    for (const QChar c : text) {
        // keyClicks maps ASCII to key codes; other characters get an event carrying only the text
        // with Key_unknown, which the line edit must still insert for the Cyrillic row to pass.
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Records the outcome signals in the order they arrive, so a test checks both which fired and that
// "closed" came last.
struct Events
{
    QStringList list;
    void watch(ConfirmDialog& dialog)
    {
        // The connections have no context object and last as long as the dialog.
        QObject::connect(&dialog, &ConfirmDialog::canceled, [this] { list << QStringLiteral("canceled"); });
        QObject::connect(&dialog, &ConfirmDialog::declined, [this] { list << QStringLiteral("declined"); });
        QObject::connect(&dialog, &ConfirmDialog::closed, [this] { list << QStringLiteral("closed"); });
    }
};

} // namespace

// Runs as a scenario whose output translatedButtons reads from a child process, so switching the
// language here leaves the other tests' language alone.
VASOMER_SCENARIO_KIND(russianButtons, TestSupport::AppKind::Widgets)
{
    LanguageContext::setLanguage(QStringLiteral("ru_RU"));
    ConfirmDialog dialog;
    // The '|' lets one string carry both captions for a single comparison.
    return dialog.positiveButton()->text() + QLatin1Char('|') + dialog.cancelButton()->text();
}

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Tests start from the light theme; look() switches theme per row and sets light again at its
    // end.
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void buttons_data()
    {
        // An empty string asks the constructor for the default text or, for decline, for no button
        // at all.
        QTest::addColumn<QString>("positive");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("decline");
        QTest::addColumn<QStringList>("shown"); // left to right
        // `shown` lists captions by x position; with a decline button it sits between positive and
        // cancel.
        QTest::newRow("default texts") << QString() << QString() << QString() << QStringList{"OK", "Cancel"};
        QTest::newRow("own texts") << "Save" << "Back" << QString() << QStringList{"Save", "Back"};
        QTest::newRow("with decline") << "Save" << "Cancel" << "Don't save"
                                      << QStringList{"Save", "Don't save", "Cancel"};
    }

    void buttons()
    {
        QFETCH(QString, positive);
        QFETCH(QString, cancel);
        QFETCH(QString, decline);
        QFETCH(QStringList, shown);
        ConfirmDialog dialog(nullptr, positive, cancel, decline);
        dialog.contentLayout()->addWidget(new QLabel(QStringLiteral("Remove the selected record?")));
        // A fixed width of 480 gives the right-edge check below a known dialog width.
        dialog.resize(480, dialog.sizeHint().height());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // findChildren gives creation order, not layout order, so the buttons are sorted by x to
        // read the row left to right.
        QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QStringList texts;
        for (QPushButton* button : buttons)
            texts << button->text();
        QCOMPARE(texts, shown);
        QCOMPARE(dialog.declineButton() != nullptr, !decline.isEmpty());

        // One width for all, enough for the widest text.
        int widest = 32;
        // Starting at 32 sets a floor: if every hint is narrower, say 28 px for "OK", all buttons
        // are still expected at 32.
        for (QPushButton* button : buttons)
            widest = std::max(widest, button->sizeHint().width());
        for (QPushButton* button : buttons) {
            QCOMPARE(button->minimumWidth(), widest);
            QCOMPARE(CursorHelper::registeredShape(button), Qt::PointingHandCursor);
        }
        // The positive button starts disabled; tests that click it enable it first.
        QCOMPARE(dialog.positiveButton()->objectName(), QStringLiteral("positive"));
        QVERIFY(!dialog.positiveButton()->isEnabled());
        // The title bar must carry no context help button.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));

        // With a decline button the row is pushed to the right; without, the
        // positive button sits left and cancel right.
        const int right = dialog.width() - 8;
        // The margin is 8 px: geometry().right() is one less than the edge, hence the +1 to land
        // on width - 8.
        QCOMPARE(dialog.cancelButton()->geometry().right() + 1, right);
        if (decline.isEmpty())
            QCOMPARE(dialog.positiveButton()->x(), 8);
        else
            QVERIFY(dialog.positiveButton()->x() > 8);
    }

    void positiveButton_data()
    {
        QTest::addColumn<bool>("receiverAccepts");
        QTest::newRow("receiver accepts") << true;
        QTest::newRow("receiver keeps it open") << false;
    }

    void positiveButton()
    {
        QFETCH(bool, receiverAccepts);
        ConfirmDialog dialog;
        Events events;
        events.watch(dialog);
        int asked = 0;
        // The receiver gets a bool by reference and the value it leaves decides whether the dialog
        // closes; `asked` proves one click asks exactly once.
        connect(&dialog, &ConfirmDialog::accepted, &dialog, [&](bool& accept) {
            ++asked;
            accept = receiverAccepts;
        });
        dialog.positiveButton()->setEnabled(true);
        // Read inside the answer right after the click, since once exec returns the dialog is
        // hidden either way.
        bool openAfterClick = false;
        const int result = execAnswered(dialog, [&] {
            QTest::mouseClick(dialog.positiveButton(), Qt::LeftButton);
            openAfterClick = dialog.isVisible();
            if (openAfterClick) {
                // Still open means no result has been set yet.
                QCOMPARE(dialog.result(), 0);
                // The dialog still answers its other buttons.
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            }
        });
        QCOMPARE(asked, 1);
        QCOMPARE(openAfterClick, !receiverAccepts);
        // A kept-open dialog is then left through Cancel, so its result is 0 and it reports
        // canceled before closed; accepting reports only closed.
        QCOMPARE(result, receiverAccepts ? 1 : 0);
        const QStringList expected = receiverAccepts ? QStringList{"closed"} : QStringList{"canceled", "closed"};
        QCOMPARE(events.list, expected);
    }

    void otherWaysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("cancel button") << "cancel" << QStringList{"canceled", "closed"};
        QTest::newRow("escape key") << "escape" << QStringList{"canceled", "closed"};
        QTest::newRow("decline button") << "decline" << QStringList{"declined", "closed"};
        QTest::newRow("window closed") << "close" << QStringList{"closed"};
    }

    void otherWaysOut()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, events);
        // An empty cancel text takes the default; "Discard" adds a decline button.
        ConfirmDialog dialog(nullptr, QStringLiteral("Save"), QString(), QStringLiteral("Discard"));
        Events seen;
        seen.watch(dialog);
        bool askedToAccept = false;
        // No way out may ask the receiver to accept.
        connect(&dialog, &ConfirmDialog::accepted, &dialog, [&](bool&) { askedToAccept = true; });
        dialog.positiveButton()->setEnabled(true);
        const int result = execAnswered(dialog, [&] {
            // The final branch closes the window, which reports only closed, neither canceled nor
            // declined.
            if (way == QLatin1String("cancel"))
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            else if (way == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (way == QLatin1String("decline"))
                QTest::mouseClick(dialog.declineButton(), Qt::LeftButton);
            else
                dialog.close();
        });
        // Every way out, decline included, ends with result 0.
        QCOMPARE(result, 0);
        QCOMPARE(seen.list, events);
        QVERIFY(!askedToAccept);
        QVERIFY(!dialog.isVisible());
    }

    // A result set by the owner survives a decline.
    void declineKeepsResult()
    {
        ConfirmDialog dialog(nullptr, QString(), QString(), QStringLiteral("No"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Set before the click, so the decline path must leave the 7 in place.
        dialog.setResult(7);
        QTest::mouseClick(dialog.declineButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), 7);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // "Rat-07_b" has 8 characters, all of allowed kinds; "Rat0123456789" has 13, one past the
        // limit.
        QTest::newRow("accepted") << "Rat-07_b" << QString();
        QTest::newRow("empty") << "" << "The name is empty";
        QTest::newRow("too long") << "Rat0123456789" << "The name is longer than 12 characters";
        QTest::newRow("invalid characters") << "Rat 7/b" << "Use letters, digits, '-' and '_' only";
        QTest::newRow("cyrillic") << QString::fromUtf8("Крыса") << "Use letters, digits, '-' and '_' only";
    }

    void validation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        // The starting text "x" is replaced by Ctrl+A and typing, so every row ends with exactly
        // the typed value.
        TextInputValidationDialog dialog(nullptr, QStringLiteral("x"), QStringLiteral("Rodent name"));
        QStringList values;
        // `values` records every call so the last one can be compared with the final text.
        connect(&dialog, &InputValidationDialog::validate, &dialog, [&](QVariant value, QString& message) {
            values << value.toString();
            message = nameError(value.toString());
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.captionLabel()->text(), QStringLiteral("Rodent name"));
        // QTRY because focus reaches the line edit through events after the window is shown.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.lineEdit()));

        // Replace the text as a person does: select all, type.
        QTest::keyClick(dialog.lineEdit(), Qt::Key_A, Qt::ControlModifier);
        // For the empty row, Backspace on the selection gives an edit that leaves "".
        if (typed.isEmpty())
            QTest::keyClick(dialog.lineEdit(), Qt::Key_Backspace);
        else
            typeText(dialog.lineEdit(), typed);
        QCOMPARE(dialog.getValue().toString(), typed);
        // The last validated value equals the final text, so validation ran after the last key
        // too.
        QCOMPARE(values.last(), typed);
        QCOMPARE(dialog.errorLabel()->text(), error);
        QCOMPARE(dialog.positiveButton()->isEnabled(), error.isEmpty());
        // The error colour is a fixed style sheet, the same whatever the theme.
        QCOMPARE(dialog.errorLabel()->styleSheet(), QStringLiteral("color: #C30"));

        // Return takes an acceptable value and does nothing with a wrong one.
        QTest::keyClick(dialog.lineEdit(), Qt::Key_Return);
        // Return closes only a valid dialog; with an error it stays visible and no result is
        // checked.
        QCOMPARE(dialog.isVisible(), !error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(dialog.result(), 1);
    }

    void validationWithoutReceiver()
    {
        // Without a caption argument there is no caption label at all.
        TextInputValidationDialog dialog(nullptr, QStringLiteral("Rat-1"));
        QVERIFY(!dialog.captionLabel());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A valid start still needs one edit.
        QVERIFY(!dialog.positiveButton()->isEnabled());
        // End then '2' makes "Rat-12"; with no validate receiver any edited value is accepted.
        QTest::keyClick(dialog.lineEdit(), Qt::Key_End);
        QTest::keyClick(dialog.lineEdit(), Qt::Key_2);
        QVERIFY(dialog.positiveButton()->isEnabled());
        QVERIFY(dialog.errorLabel()->text().isEmpty());

        // A fix clears an earlier error.
        QString rule = QStringLiteral("too short");
        // Connected after the dialog is shown, so later keys must reach receivers added late.
        // Backspace leaves "Rat-1" (5 < 8, error); "-long" makes "Rat-1-long" (10, no error).
        connect(&dialog, &InputValidationDialog::validate, &dialog,
                [&](QVariant value, QString& error) { error = value.toString().size() < 8 ? rule : QString(); });
        QTest::keyClick(dialog.lineEdit(), Qt::Key_Backspace);
        QCOMPARE(dialog.errorLabel()->text(), rule);
        QVERIFY(!dialog.positiveButton()->isEnabled());
        QTest::keyClicks(dialog.lineEdit(), QStringLiteral("-long"));
        QVERIFY(dialog.errorLabel()->text().isEmpty());
        QVERIFY(dialog.positiveButton()->isEnabled());
    }

    void modalInput()
    {
        // There is no validate receiver, so any typed text passes and Return accepts, giving
        // result 1.
        TextInputValidationDialog dialog(nullptr, QString(), QStringLiteral("Comment"), QStringLiteral("Apply"));
        const int result = execAnswered(dialog, [&] {
            QTest::keyClicks(dialog.lineEdit(), QStringLiteral("calm"));
            QTest::keyClick(dialog.lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(result, 1);
        QCOMPARE(dialog.getValue().toString(), QStringLiteral("calm"));
    }

    void translatedButtons()
    {
        // "OK" reads the same in both languages, so the language dialog shows it once.
        const auto child = TestSupport::runScenario(QStringLiteral("russianButtons"));
        // The child's error output is printed if it did not finish or exited non-zero.
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output, QString::fromUtf8("OK|Отмена"));
    }

    // Grabs in both themes for a developer's look (VASOMER_SNAPSHOT_DIR).
    // Short work shows nothing; longer work shows its progress, and Cancel,
    // Escape or the close button ask the task to stop while the dialog
    // stays until the work is over.
    void taskProgress_data()
    {
        // `how` picks a case of the switch below: 0 clicks Cancel, 1 presses Escape, any other
        // value closes the window.
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void taskProgress()
    {
        QFETCH(int, how);
        LongTask task;
        task.setTotal(4);
        // This one keeps the default minimum duration of 500 ms, so it must still be hidden right
        // after construction.
        TaskProgressDialog waiting(&task, QStringLiteral("Export"),
                                   [](int done, int total) { return QStringLiteral("%1 of %2").arg(done).arg(total); });
        QCOMPARE(waiting.minimumDuration(), 500);
        QVERIFY(!waiting.isVisible());

        TaskProgressDialog dialog(&task, QStringLiteral("Export"),
                                  [](int done, int total) { return QStringLiteral("%1 of %2").arg(done).arg(total); });
        // With a zero minimum duration the dialog shows at once, as the next check confirms.
        dialog.setMinimumDuration(0);
        QVERIFY(dialog.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.accessibleName(), QStringLiteral("Export"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("progressText"));
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QCOMPARE(text->text(), QStringLiteral("0 of 4"));
        // QTRY lets the label follow the task through queued events; the bar is checked once the
        // text has caught up.
        task.advance(3);
        QTRY_COMPARE(text->text(), QStringLiteral("3 of 4"));
        QCOMPARE(bar->value(), 3);
        QCOMPARE(bar->maximum(), 4);

        switch (how) {
        case 0: QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton); break;
        case 1: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        default: dialog.close(); break;
        }
        // All three ways only ask the task to stop: it is flagged, Cancel is disabled, and the
        // dialog stays until finish().
        QVERIFY(task.isCancelled());
        QVERIFY(!dialog.cancelButton()->isEnabled());
        QVERIFY(dialog.isVisible());
        // finish() is what hides the dialog.
        dialog.finish();
        QVERIFY(!dialog.isVisible());
    }

    // Past its counted steps the task shows a busy bar and may still be
    // cancelled; during its commit, which nothing stops, Cancel is disabled
    // (a screen reader hears it as unavailable under its name), Escape does
    // nothing, and the focus Cancel had goes to the text, which says what
    // happens.
    void taskProgressStages()
    {
        LongTask task;
        task.setTotal(2);
        // All counted steps are done before the dialog exists, so the Steps text would read "2 of
        // 2".
        task.advance(2);
        // The lambda reads the task's stage itself; done and total are used only in the Steps
        // stage.
        TaskProgressDialog dialog(&task, QStringLiteral("Export"), [&task](int done, int total) {
            switch (task.stage()) {
            case LongTask::Stage::Steps: break;
            case LongTask::Stage::Finishing: return QStringLiteral("Writing the file");
            case LongTask::Stage::Committing: return QStringLiteral("Saving the file");
            }
            return QStringLiteral("%1 of %2").arg(done).arg(total);
        });
        dialog.setMinimumDuration(0);
        // The dialog must be active for setFocus and the Escape key to reach it.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QPushButton* cancel = dialog.cancelButton();
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("progressText"));
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
        cancel->setFocus();
        QCOMPARE(QApplication::focusWidget(), cancel);
        QCOMPARE(bar->maximum(), 2);

        task.beginFinishing();
        // refresh() re-reads the task at once, so the checks that follow need no waiting.
        dialog.refresh();
        QCOMPARE(text->text(), QStringLiteral("Writing the file"));
        // A QProgressBar with maximum 0 shows Qt's busy indicator.
        QCOMPARE(bar->maximum(), 0); // busy
        QVERIFY(cancel->isEnabled());

        QVERIFY(task.beginCommit());
        dialog.refresh();
        QCOMPARE(text->text(), QStringLiteral("Saving the file"));
        QVERIFY(!cancel->isEnabled());
        // Focus left the now-disabled Cancel for the progress text label, not another window.
        QCOMPARE(QApplication::focusWidget(), text);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(cancel);
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Cancel"));
        QVERIFY(button->state().disabled);
        // During the commit Escape must neither cancel the task nor close the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!task.isCancelled());
        QVERIFY(dialog.isVisible());
        dialog.finish();
    }

    // The focus on Cancel when it is pressed from the keyboard stays in the
    // dialog, on its text.
    void cancelFromTheKeyboardKeepsTheFocus()
    {
        LongTask task;
        task.setTotal(3);
        TaskProgressDialog dialog(&task, QStringLiteral("Export"),
                                  [](int done, int total) { return QStringLiteral("%1 of %2").arg(done).arg(total); });
        dialog.setMinimumDuration(0);
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.cancelButton()->setFocus();
        // Space activates a focused QPushButton: the keyboard path, as opposed to a mouse click.
        QTest::keyClick(dialog.cancelButton(), Qt::Key_Space);
        QVERIFY(task.isCancelled());
        QVERIFY(!dialog.cancelButton()->isEnabled());
        // Disabling the focused Cancel must not let focus leave the dialog; it is expected on the
        // progress text label.
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLabel*>(QStringLiteral("progressText")));
        dialog.finish();
    }

    void look_data()
    {
        // One row per registered theme, each with a `theme` column.
        ThemeTesting::addThemeRows();
    }

    void look()
    {
        QFETCH(QString, theme);
        // The theme is process-wide; light is selected again at the end so later functions see
        // what initTestCase set.
        StyleHelper::Instance()->selectTheme(theme);
        QTemporaryDir temporary;
        // The temporary path is handed to snapshotFolder, which picks the folder the grabs go to;
        // a failed save fails the test.
        const QDir folder(ThemeTesting::snapshotFolder(temporary.path()));

        ConfirmDialog confirm(nullptr, QStringLiteral("Remove"), QString(), QStringLiteral("Keep files"));
        confirm.contentLayout()->addWidget(new QLabel(QStringLiteral("Remove the record \"Rat-07\" from the list?")));
        confirm.positiveButton()->setEnabled(true);
        confirm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&confirm));
        QVERIFY(confirm.grab().save(folder.filePath(QStringLiteral("confirm-%1.png").arg(theme))));

        // "Rat 7" has a space, and End then B makes "Rat 7b", still invalid, so the grab shows the
        // error and a disabled positive button.
        TextInputValidationDialog input(nullptr, QStringLiteral("Rat 7"), QStringLiteral("Rodent name"));
        connect(&input, &InputValidationDialog::validate, &input,
                [](QVariant value, QString& error) { error = nameError(value.toString()); });
        input.resize(320, input.sizeHint().height());
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        QTest::keyClick(input.lineEdit(), Qt::Key_End);
        QTest::keyClick(input.lineEdit(), Qt::Key_B);
        QVERIFY(!input.positiveButton()->isEnabled());
        QVERIFY(input.grab().save(folder.filePath(QStringLiteral("input-%1.png").arg(theme))));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestDialogs)
#include "tst_dialogs.moc"
