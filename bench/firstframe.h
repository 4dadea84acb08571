#pragma once

// Shared by the start-up benchmark's child programs: the clock they report
// on and the moment a window's first frame is on the screen.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace FirstFrame {

// Nanoseconds of the system's monotonic clock: one clock for the benchmark
// and the programs it starts, so a child's time stamps can be set against the
// moment its parent started it.
inline long long now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// One line the benchmark reads: "STAMP <name> <nanoseconds>".
inline void stamp(const char* name, long long at = now())
{
    std::printf("STAMP %s %lld\n", name, at);
    std::fflush(stdout);
}

// One line the benchmark reads: "MEASURE <name> <value>", a figure of the
// child itself rather than a moment.
inline void measure(const char* name, long long value)
{
    std::printf("MEASURE %s %lld\n", name, value);
    std::fflush(stdout);
}

// The file descriptor on which the benchmark hands its child a counter of the
// main thread's instructions (perf_event_open, enabled at the exec), where
// the machine counts them; nothing is open there elsewhere.
constexpr int InstructionCounterFd = 201;

// The main thread's CPU time so far, in nanoseconds: the dynamic linker's
// work before main included, as the main thread is the one the program
// started with.
inline long long mainThreadCpu()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// The whole process's CPU time so far, in nanoseconds: every thread's, those
// that have ended too (the font setup and the pictures the program prepares
// on other threads before its first frame).
inline long long processCpu()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// The main thread's instructions since the exec, or -1 where the benchmark
// could not hand a counter over (no performance counters in a virtual
// machine, or the kernel's perf_event_paranoid forbids them).
inline long long mainThreadInstructions()
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", InstructionCounterFd);
    char link[64] = {};
    const ssize_t length = readlink(path, link, sizeof link - 1);
    if (length <= 0 || !std::strstr(link, "perf_event"))
        return -1;
    long long count = 0;
    if (read(InstructionCounterFd, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
        return -1;
    return count;
}

// Stamps "frame" once the window's first paint has been flushed, with the
// main thread's and the whole process's CPU time (and the main thread's
// instructions) to then, then leaves the event
// loop. Widgets are painted only while their window is exposed, and
// the flush to the window system follows in the same pass; a zero timer
// started from the first paint of any widget of the window runs after it.
class Watch : public QObject
{
public:
    explicit Watch(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                const long long cpu = mainThreadCpu();
                const long long wholeCpu = processCpu();
                const long long instructions = mainThreadInstructions();
                stamp("frame");
                measure("main-thread-cpu", cpu);
                measure("process-cpu", wholeCpu);
                if (instructions >= 0)
                    measure("main-thread-instructions", instructions);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};

// What a window manager does to a window shown maximised: it gives it the
// screen's available area before the window is first painted. The
// benchmark's X server has no window manager, where a window asked to show
// maximised would keep its own size (the program's least, 800 x 600) and be
// measured smaller than a person sees it. Nothing for a window that is not
// maximised.
inline void maximiseAsAWindowManagerWould(QWidget* window)
{
    if (!window->isMaximized() || !window->screen())
        return;
    const QRect area = window->screen()->availableGeometry();
    if (window->geometry() != area)
        window->setGeometry(area);
}

// The floor's window: of the kind and size of the program's main window,
// built the plainest way. A menu bar, a column of page buttons, a row of the
// controls a device panel has (a field, a date, a list, a number, a box, a
// button), a table of records with a header and a status bar, in a main window
// of the program's minimum size; the style sheet set on the application
// styles them all, as the program's does.
inline void buildFloorWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("Floor"));
    QMenuBar* menus = window.menuBar();
    for (const char* title : {"File", "View", "Help"}) {
        QMenu* menu = menus->addMenu(QString::fromLatin1(title));
        for (const char* item : {"Open", "Export", "Settings"})
            menu->addAction(QString::fromLatin1(item));
    }

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    auto* pageColumn = new QVBoxLayout;
    for (const char* page : {"Experiment", "Records", "Settings", "About"}) {
        auto* button = new QPushButton(QString::fromLatin1(page));
        button->setCheckable(true);
        pageColumn->addWidget(button);
    }
    pageColumn->addStretch();
    row->addLayout(pageColumn);

    auto* column = new QVBoxLayout;
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Rodent")));
    controls->addWidget(new QLineEdit(QStringLiteral("Rat 12")));
    controls->addWidget(new QDateTimeEdit);
    auto* list = new QComboBox;
    list->addItems({QStringLiteral("Device 1"), QStringLiteral("Device 2"), QStringLiteral("Simulated")});
    controls->addWidget(list);
    auto* number = new QSpinBox;
    number->setRange(0, 300);
    controls->addWidget(number);
    controls->addWidget(new QCheckBox(QStringLiteral("Save")));
    controls->addWidget(new QPushButton(QStringLiteral("Start")));
    column->addLayout(controls);

    constexpr int Rows = 30;
    const QStringList headers = {QStringLiteral("Title"), QStringLiteral("Rodent"), QStringLiteral("Date"),
                                 QStringLiteral("Systolic"), QStringLiteral("Diastolic"), QStringLiteral("Pulse"),
                                 QStringLiteral("Comment")};
    auto* table = new QTableWidget(Rows, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < headers.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
    }
    column->addWidget(table, 1);
    row->addLayout(column, 1);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.setMinimumSize(800, 600);
}

} // namespace FirstFrame
