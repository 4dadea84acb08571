#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class LongTask;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a LongTask in a small window-modal dialog: a text made
// from done and total (the caller's, usually one "%n" string, which may read
// the task's stage too), a bar, and a Cancel button that cancels the task.
// The dialog looks at the task a few times a second and shows itself only
// once the task has run for the minimum duration, so that short work shows
// nothing; it closes itself when the task is over (finish()) and is never run
// through exec().
//
// While the task finishes (LongTask::Stage::Finishing) the bar shows that
// work goes on without a count. Once Cancel has been pressed, and while the
// task commits, which nothing stops, Cancel is disabled and the keyboard
// focus it had goes to the text, which a screen reader then reads.
class TaskProgressDialog : public QDialog
{
    Q_OBJECT

public:
    using TextFunction = std::function<QString(int done, int total)>;

    // The task must outlive the dialog. The accessible name is `title`.
    TaskProgressDialog(LongTask* task, const QString& title, TextFunction text, QWidget* parent = nullptr);
    ~TaskProgressDialog() override;

    // Milliseconds the task runs before the dialog shows; 500 unless set.
    void setMinimumDuration(int ms);
    int minimumDuration() const;
    // The minimum duration of dialogs made from now on (tests show them at
    // once with 0).
    static void setDefaultMinimumDuration(int ms);

    // Takes the task's progress into the text and bar, and shows the dialog
    // when its time has come; the dialog's own timer calls it too.
    void refresh();
    // The task is over: the dialog hides and looks no more.
    void finish();

    QPushButton* cancelButton() const;
    LongTask* task() const;

protected:
    void reject() override;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
