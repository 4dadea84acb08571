#include "widgets/dialogs/taskprogressdialog.h"

#include "core/threads/longtask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {

// Often enough for a bar that moves smoothly, seldom enough to cost nothing.
constexpr int LookIntervalMs = 100;
std::atomic<int> defaultMinimumDuration{500};

} // namespace

struct TaskProgressDialog::Private
{
    LongTask* task = nullptr;
    TextFunction text;
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* cancel = nullptr;
    QTimer look;
    QElapsedTimer running;
    int minimumDuration = defaultMinimumDuration.load();
    bool finished = false;
};

TaskProgressDialog::TaskProgressDialog(LongTask* task, const QString& title, TextFunction text, QWidget* parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->task = task;
    d->text = std::move(text);
    setWindowTitle(title);
    setAccessibleName(title);
    setObjectName(QStringLiteral("taskProgressDialog"));
    setWindowModality(Qt::WindowModal);

    d->label = new QLabel;
    d->label->setObjectName(QStringLiteral("progressText"));
    d->label->setWordWrap(true);
    d->bar = new QProgressBar;
    d->bar->setObjectName(QStringLiteral("progressBar"));
    d->bar->setAccessibleName(title);
    d->bar->setTextVisible(false);
    d->cancel = new QPushButton(QCoreApplication::translate("Generic", "Cancel"));
    d->cancel->setObjectName(QStringLiteral("cancelButton"));
    d->cancel->setAutoDefault(false);
    connect(d->cancel, &QPushButton::clicked, this, [this] {
        d->task->cancel();
        refresh();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(d->cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(d->label);
    layout->addWidget(d->bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    d->running.start();
    d->look.setInterval(LookIntervalMs);
    connect(&d->look, &QTimer::timeout, this, &TaskProgressDialog::refresh);
    d->look.start();
    refresh();
}

TaskProgressDialog::~TaskProgressDialog() = default;

void TaskProgressDialog::setMinimumDuration(int ms)
{
    d->minimumDuration = qMax(0, ms);
    refresh();
}

int TaskProgressDialog::minimumDuration() const
{
    return d->minimumDuration;
}

void TaskProgressDialog::setDefaultMinimumDuration(int ms)
{
    defaultMinimumDuration.store(qMax(0, ms));
}

void TaskProgressDialog::refresh()
{
    if (d->finished)
        return;
    const int total = d->task->total();
    const int done = d->task->done();
    const LongTask::Stage stage = d->task->stage();
    // A task without a total yet, or past its counted steps, shows a busy bar.
    const bool counting = stage == LongTask::Stage::Steps && total > 0;
    d->bar->setRange(0, counting ? total : 0);
    d->bar->setValue(counting ? done : 0);
    if (d->cancel->isEnabled() && (d->task->isCancelled() || stage == LongTask::Stage::Committing)) {
        // Disabled with the focus on it, the button would leave the dialog
        // with none (also while the dialog is not the active window).
        if (focusWidget() == d->cancel)
            d->label->setFocus(Qt::OtherFocusReason);
        d->cancel->setEnabled(false);
    }
    const QString text = d->text ? d->text(done, total) : QString();
    if (d->label->text() != text)
        d->label->setText(text);
    if (!isVisible() && d->running.elapsed() >= d->minimumDuration)
        show();
}

void TaskProgressDialog::finish()
{
    d->finished = true;
    d->look.stop();
    hide();
}

QPushButton* TaskProgressDialog::cancelButton() const
{
    return d->cancel;
}

LongTask* TaskProgressDialog::task() const
{
    return d->task;
}

void TaskProgressDialog::reject()
{
    // Escape and the window's close button ask the task to stop, as Cancel
    // does; the dialog goes when the task is over.
    if (!d->finished && d->cancel->isEnabled())
        d->cancel->click();
}
