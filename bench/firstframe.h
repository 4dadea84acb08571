#pragma once

// Shared by the start-up benchmark's child programs: the clock they report
// on and the moment a window's first frame is on the screen.

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <ctime>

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

// Stamps "frame" once the window's first paint has been flushed, then leaves
// the event loop. Widgets are painted only while their window is exposed, and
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
                stamp("frame");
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

// The floor's window: one label in a main window of the program's minimum
// size.
inline void buildBareWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("Floor"));
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->addWidget(new QLabel(QStringLiteral("Floor")));
    window.setCentralWidget(central);
    window.setMinimumSize(800, 600);
}

} // namespace FirstFrame
