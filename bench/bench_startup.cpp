// The program's start-up against a bare Qt Widgets program with a style
// sheet, in the same run, each start in a fresh process.
//
// What is measured. A start is what a person waits for: from the exec of the
// program to the first frame of its main window on the screen. Caches that
// warm up inside one process (fonts, style sheet parsing, icons, the resource
// tree, the dynamic linker's work) would flatter repeated in-process starts,
// so every sample is a child process: this benchmark starts its children and
// notes the time just before each start; each child prints time stamps of
// the same monotonic clock ("STAMP name ns", bench/firstframe.h), the last
// one once its window's first paint has been flushed to the window system.
//  - The floor is startup_floor, a separate program linked to Qt
//    Widgets alone (so that it loads none of our libraries): the application
//    object, the program's own style sheet as the theme service builds it
//    (the light theme, about 12 KB, written to a file beforehand) set on the
//    application, and a main window of the same kind as the program's (a menu
//    bar, a column of page buttons, a row of controls, a table of 30 records
//    with its header, a status bar; FirstFrame::buildFloorWindow) of the
//    program's minimum size, shown maximised as the program shows itself by
//    default.
//  - The program is startup_program (bench/startup_program.cpp), which links
//    what the program links and no more: "program" runs the font
//    configuration read aside and the application object as app/main.cpp
//    does, then the program's own start, Startup::run, whose every step is
//    stamped (fonts, style sheets and themes, data folder, language, the
//    single instance's lock file and local server, model, interrupted
//    removals finished, the first start's language kept, main window, the
//    window attached: the handler of the end signals and the recovery
//    folder's check among the rest), to the first frame. The ports, the
//    first start's settings file and the update check come after the first
//    frame, as in the program (the stamp of the frame comes first).
//    It is measured twice: as a first start, over an empty data folder in a
//    temporary home (QStandardPaths test mode), and as a later start, over
//    the data folder an earlier start left (its Settings.xml among it).
//  - "pages" makes the same start up to the model, then each page
//    alone, in the order the main window makes them (the experiment page
//    with the window, the others when first chosen), cold: what each page
//    costs when it is the first to be built.
//  - The bare window is startup_floor again with an empty main window of
//    the same size and the same style sheet: what a plain styled Qt window
//    costs, the second baseline. The floor's window of the program's kind
//    costs more than it, so a start at the floor's can still be well above a
//    plain Qt window's.
//  - "prepared" makes the same start up to the model and then shows
//    the floor's window instead of the program's: what the program's
//    own start-up steps cost before any of its window, and so how much of
//    the goal is left for the window itself.
// The benchmark's X server has no window manager, which would give a window
// shown maximised the screen's area: both children do that themselves
// (FirstFrame::maximiseAsAWindowManagerWould), so that the windows measured
// are as large as the ones a person sees (1600 x 1000 here), not the
// program's least size.
// Beside the wall time each child reports its main thread's and its whole
// process's CPU time from the exec to the first frame (the program prepares
// fonts and pictures on other threads before its first frame, which the main
// thread's time leaves out) and, where the machine counts them (not in most
// virtual machines), the main thread's instructions in user space: a counter
// this benchmark opens between the fork and the exec and hands the child.
// They vary far less than the wall time on a busy machine.
// Samples are taken in paired rounds, one start of each kind per round in a
// random order, so that a busy spell of the machine falls on a program's start
// and the floor's of the same round alike; one round is run and dropped first
// (it fills the file cache). Each goal is judged on the median of the
// per-round ratios (the program's start over the floor's of the same round),
// shown with the interval in which that median lies at 95 % (from the order
// statistics of the ratios); the same for the main thread's CPU time (and
// instructions) is printed beside it. The benchmarks then report the rounds'
// figures, one repetition per round.
//
// Both are measured twice: as on a desktop without assistive technology (a
// session bus whose accessibility is off), and with accessibility on
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, the AT-SPI bus of that session
// running, as the desktop test has it). The benchmark starts its own X server
// (Xvfb) and session bus where they are installed, and ends them; without
// Xvfb it uses the display it was given, without dbus-daemon and the AT-SPI
// launcher it measures without accessibility only, and names the goals with
// accessibility on as not measured, with the reason, in its table (which
// makes ./build.sh bench fail).
//
// Goals, each on the median of the per-round ratios, for a first start and
// for a later one: exec to the first frame at most 1.5 times the floor and at
// most 1.1 times the bare window; the whole process's CPU time to the first
// frame at most 1.2 times the floor's. VASOMER_STARTUP_ROUNDS sets the
// number of rounds (40 by default), for a quick look.

#include "benchreport.h"
#include "firstframe.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int Rounds = 40;
constexpr int ChildTimeoutMs = 30000;

// ---- The parent --------------------------------------------------------------

enum Kind { Floor, Bare, Program, LaterProgram, Pages, Prepared, KindCount };

// One child's stamps in milliseconds after its start, and its measures
// (MeasurePrefix and their name) in their own unit.
using Stamps = QMap<QString, double>;
const QString MeasurePrefix = QStringLiteral("#");

// Between the fork and the exec of a child: a counter of the instructions its
// main thread (not the threads it starts) runs in user space, counting from
// the exec, left open where the child looks for it. Where the machine has no
// such counter, nothing.
void handInstructionCounter()
{
    perf_event_attr attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.size = sizeof attributes;
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    attributes.disabled = 1;
    attributes.enable_on_exec = 1;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    const int fd = int(syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0));
    if (fd < 0 || fd == FirstFrame::InstructionCounterFd)
        return;
    dup2(fd, FirstFrame::InstructionCounterFd);
    close(fd);
}

struct Environment
{
    QTemporaryDir home;
    // The home of the later starts, whose data folder stays from start to
    // start.
    QTemporaryDir laterHome;
    QString display;
    QString bus;
    bool accessibilityBus = false;
    QString accessibilityProblem; // why there is no accessibility bus
    QString sheetPath;
    QList<QProcess*> services; // ended in reverse order

    ~Environment()
    {
        for (auto it = services.crbegin(); it != services.crend(); ++it) {
            QProcess* process = *it;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    // A service that prints one line once it is ready; that line, or empty.
    QString startService(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
    {
        auto* process = new QProcess;
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(program, arguments);
        services.append(process);
        if (!process->waitForStarted(5000))
            return QString();
        QByteArray line;
        while (!line.endsWith('\n') && process->waitForReadyRead(10000))
            line += process->readLine();
        return QString::fromUtf8(line).trimmed();
    }

    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            const QString number = startService(
                QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-noreset")},
                env);
            if (!number.isEmpty())
                display = QLatin1Char(':') + number;
        }
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        const QStringList launchers = {QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                       QStringLiteral("/usr/lib/at-spi2-core/at-spi-bus-launcher")};
        const bool launcher = std::any_of(launchers.cbegin(), launchers.cend(),
                                          [](const QString& path) { return QFileInfo::exists(path); });
        if (!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            bus = startService(QStringLiteral("dbus-daemon"),
                               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")},
                               env);
        }
        if (bus.isEmpty())
            accessibilityProblem = QStringLiteral("no session bus (dbus-daemon missing or did not start)");
        else if (!launcher)
            accessibilityProblem = QStringLiteral("no AT-SPI bus launcher (package at-spi2-core)");
        else if (QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty())
            accessibilityProblem = QStringLiteral("no dbus-send to start the accessibility bus");
        if (accessibilityProblem.isEmpty()) {
            // Asking for its address starts the accessibility bus and its
            // registry, as a desktop session has them before any program.
            QProcess ask;
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
            ask.setProcessEnvironment(env);
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--dest=org.a11y.Bus"),
                       QStringLiteral("--print-reply"), QStringLiteral("/org/a11y/bus"),
                       QStringLiteral("org.a11y.Bus.GetAddress")});
            accessibilityBus = ask.waitForFinished(20000) && ask.exitCode() == 0
                && ask.readAllStandardOutput().contains("unix:");
            if (!accessibilityBus)
                accessibilityProblem = QStringLiteral("the accessibility bus did not start (dbus-send %1 found no "
                                                      "org.a11y.Bus)")
                                           .arg(QStandardPaths::findExecutable(QStringLiteral("dbus-send")));
        }
        sheetPath = home.filePath(QStringLiteral("floor.qss"));
    }

    QProcessEnvironment childEnvironment(const QString& homePath, bool accessibility) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), homePath);
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (!bus.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        else
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (accessibility)
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

    // Runs a child to its end; its stamps, empty when it failed. In `home`
    // every start is a first start over an empty data folder; in the later
    // starts' home it finds what the start before it left.
    Stamps run(const QString& program, const QStringList& arguments, bool accessibility, bool later = false) const
    {
        if (!later)
            QDir(home.filePath(QStringLiteral(".qttest"))).removeRecursively();
        QProcess child;
        child.setProcessEnvironment(childEnvironment(later ? laterHome.path() : home.path(), accessibility));
        child.setStandardErrorFile(QProcess::nullDevice());
        child.setChildProcessModifier(handInstructionCounter);
        const long long started = FirstFrame::now();
        child.start(program, arguments);
        if (!child.waitForFinished(ChildTimeoutMs) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            child.kill();
            child.waitForFinished(5000);
            return {};
        }
        Stamps stamps;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                continue;
            if (parts.at(0) == "STAMP")
                stamps.insert(QString::fromLatin1(parts.at(1)), double(parts.at(2).toLongLong() - started) * 1e-6);
            else if (parts.at(0) == "MEASURE")
                stamps.insert(MeasurePrefix + QString::fromLatin1(parts.at(1)), double(parts.at(2).toLongLong()));
        }
        return stamps;
    }

    Stamps runKind(Kind kind, bool accessibility) const
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_program");
        switch (kind) {
        case Floor:
            return run(QCoreApplication::applicationDirPath() + QStringLiteral("/startup_floor"),
                       {sheetPath, QStringLiteral("maximized")}, accessibility);
        case Bare:
            return run(QCoreApplication::applicationDirPath() + QStringLiteral("/startup_floor"),
                       {sheetPath, QStringLiteral("maximized"), QStringLiteral("bare")}, accessibility);
        case Program:
            return run(program, {QStringLiteral("program")}, accessibility);
        case LaterProgram:
            // The first of them is a first start: it writes the settings
            // file the others find. It is in the round that is dropped.
            return run(program, {QStringLiteral("program")}, accessibility, true);
        case Prepared:
            return run(program, {QStringLiteral("prepared")}, accessibility);
        default:
            return run(program, {QStringLiteral("pages")}, accessibility);
        }
    }

    bool writeSheet() const
    {
        const Stamps stamps = run(QCoreApplication::applicationDirPath() + QStringLiteral("/startup_program"),
                                  {QStringLiteral("sheet"), sheetPath}, false);
        return !stamps.isEmpty() && QFileInfo(sheetPath).size() > 0;
    }
};

Environment* g_environment = nullptr;

// The rounds of each accessibility setting: samples[a][kind][round], the
// starts of one round at the same index.
std::vector<Stamps> g_samples[2][KindCount];

// Takes the rounds of one accessibility setting, the kinds of each round in
// a new random order.
void takeRounds(bool accessibility, std::mt19937& random)
{
    std::vector<int> order(KindCount);
    std::iota(order.begin(), order.end(), 0);
    for (int round = -1; round < Rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const int kind : order) {
            Stamps stamps = g_environment->runKind(Kind(kind), accessibility);
            if (round >= 0)
                g_samples[accessibility][kind].push_back(std::move(stamps));
        }
    }
}

const std::vector<Stamps>& rounds(Kind kind, bool accessibility)
{
    return g_samples[accessibility][kind];
}

// A figure of one start: exec to the first frame in milliseconds, or a
// measure ("main-thread-cpu" and "process-cpu" in milliseconds,
// "main-thread-instructions" in millions); negative when the start did not
// report it.
double figureOf(const Stamps& stamps, const char* measure)
{
    if (!measure)
        return stamps.value(QStringLiteral("frame"), -1.0);
    const QString key = MeasurePrefix + QLatin1String(measure);
    if (!stamps.contains(key))
        return -1.0;
    return stamps.value(key) * 1e-6;
}

// The value at quantile q (0..1) of sorted values, interpolated.
double quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0.0;
    const double place = q * double(sorted.size() - 1);
    const size_t below = size_t(place);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (place - double(below));
}

// The per-round ratios of a kind's starts to a baseline's (the floor's, or
// the bare window's) of the same round, with the medians of both.
struct Paired
{
    std::vector<double> ratios; // sorted
    double figure = 0.0;        // median
    double floor = 0.0;         // median
    double median = 0.0;
    double low = 0.0;           // the median's 95 % interval
    double high = 0.0;
    double lowerQuartile = 0.0;
    double upperQuartile = 0.0;
};

Paired paired(Kind kind, bool accessibility, const char* measure, Kind baseline = Floor)
{
    const std::vector<Stamps>& floors = rounds(baseline, accessibility);
    const std::vector<Stamps>& starts = rounds(kind, accessibility);
    Paired result;
    std::vector<double> figures;
    std::vector<double> floorFigures;
    for (size_t round = 0; round < std::min(floors.size(), starts.size()); ++round) {
        const double figure = figureOf(starts[round], measure);
        const double floor = figureOf(floors[round], measure);
        if (figure <= 0 || floor <= 0)
            continue;
        figures.push_back(figure);
        floorFigures.push_back(floor);
        result.ratios.push_back(figure / floor);
    }
    const size_t n = result.ratios.size();
    if (n == 0)
        return result;
    std::sort(result.ratios.begin(), result.ratios.end());
    std::sort(figures.begin(), figures.end());
    std::sort(floorFigures.begin(), floorFigures.end());
    result.figure = quantile(figures, 0.5);
    result.floor = quantile(floorFigures, 0.5);
    result.median = quantile(result.ratios, 0.5);
    result.lowerQuartile = quantile(result.ratios, 0.25);
    result.upperQuartile = quantile(result.ratios, 0.75);
    // The order statistics that hold the median between them at 95 %: the
    // ranks n/2 -+ 1.96 sqrt(n)/2 (14th and 27th of 40).
    const double reach = 0.98 * std::sqrt(double(n));
    const long lowRank = std::max(0L, std::lround(double(n) / 2.0 - reach) - 1);
    const long highRank = std::min(long(n) - 1, std::lround(double(n) / 2.0 + 1.0 + reach) - 1);
    result.low = result.ratios[size_t(lowRank)];
    result.high = result.ratios[size_t(highRank)];
    return result;
}

// One line of the paired rounds' summary.
void printPaired(const char* what, const Paired& paired, const char* unit, const char* baseline = "floor")
{
    if (paired.ratios.empty()) {
        std::printf("  %-58s not measured\n", what);
        return;
    }
    std::printf("  %-58s %8.1f %s / %-11s %8.1f %s: ratio %.3f, its 95 %% interval %.3f-%.3f, "
                "quartiles %.3f-%.3f (%zu rounds)\n",
                what, paired.figure, unit, baseline, paired.floor, unit, paired.median, paired.low, paired.high,
                paired.lowerQuartile, paired.upperQuartile, paired.ratios.size());
}

// A stretch between two stamps of a child ("" is the child's start).
struct Stretch
{
    Kind kind;
    const char* from; // null: `to` names a measure of the child (figureOf)
    const char* to;
};

// Each repetition reports the next round; `next` counts them.
void reportStretch(benchmark::State& state, Stretch stretch, bool accessibility, int& next)
{
    const std::vector<Stamps>& samples = rounds(stretch.kind, accessibility);
    for (auto _ : state) {
        const Stamps& stamps = samples.at(size_t(next++) % samples.size());
        if (!stretch.from) {
            // A measure of the child's, not a stretch between its stamps.
            const double value = figureOf(stamps, stretch.to);
            if (value < 0) {
                state.SkipWithError("the child did not report it");
                break;
            }
            state.SetIterationTime(value * 1e-3);
            continue;
        }
        const bool fromStart = std::strlen(stretch.from) == 0;
        if (stamps.isEmpty() || !stamps.contains(QLatin1String(stretch.to))
            || (!fromStart && !stamps.contains(QLatin1String(stretch.from)))) {
            state.SkipWithError("the child did not finish or did not stamp");
            break;
        }
        const double from = fromStart ? 0.0 : stamps.value(QLatin1String(stretch.from));
        state.SetIterationTime((stamps.value(QLatin1String(stretch.to)) - from) * 1e-3);
    }
}

// A goal of one accessibility setting: the start it judges, against which
// baseline, on which figure (null: exec to the first frame), and its limit.
struct StartGoal
{
    const char* label;
    Kind kind;
    Kind baseline;
    const char* measure;
    double limit;
};

const StartGoal StartGoals[] = {
    {"start-up, exec to first frame / floor window", Program, Floor, nullptr, 1.5},
    {"later start-up, exec to first frame / floor window", LaterProgram, Floor, nullptr, 1.5},
    {"start-up, exec to first frame / bare window", Program, Bare, nullptr, 1.1},
    {"later start-up, exec to first frame / bare window", LaterProgram, Bare, nullptr, 1.1},
    {"start-up, whole process's CPU / floor window", Program, Floor, "process-cpu", 1.2},
    {"later start-up, whole process's CPU / floor window", LaterProgram, Floor, "process-cpu", 1.2},
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const int rounds = qEnvironmentVariableIntValue("VASOMER_STARTUP_ROUNDS"); rounds > 0)
        Rounds = rounds;
    Environment environment;
    environment.start();
    g_environment = &environment;
    if (!environment.writeSheet()) {
        std::fprintf(stderr, "bench_startup: the style sheet for the floor could not be made\n");
        return 1;
    }
    std::printf("display %s, session bus %s, accessibility bus %s\n",
                environment.display.isEmpty() ? "inherited" : qPrintable(environment.display),
                environment.bus.isEmpty() ? "none" : "private",
                environment.accessibilityBus ? "running" : qPrintable(QStringLiteral("none: ")
                                                                      + environment.accessibilityProblem));

    const std::vector<std::pair<std::string, Stretch>> stretches = {
        {"exec-to-frame/floor", {Floor, "", "frame"}},
        {"exec-to-frame/bare-window", {Bare, "", "frame"}},
        {"exec-to-frame/program", {Program, "", "frame"}},
        {"exec-to-frame/program-later-start", {LaterProgram, "", "frame"}},
        {"exec-to-frame/program-steps-floor-window", {Prepared, "", "frame"}},
        {"main-thread-cpu/floor", {Floor, nullptr, "main-thread-cpu"}},
        {"main-thread-cpu/program", {Program, nullptr, "main-thread-cpu"}},
        {"main-thread-cpu/program-later-start", {LaterProgram, nullptr, "main-thread-cpu"}},
        {"main-thread-cpu/program-steps-floor-window", {Prepared, nullptr, "main-thread-cpu"}},
        {"process-cpu/floor", {Floor, nullptr, "process-cpu"}},
        {"process-cpu/bare-window", {Bare, nullptr, "process-cpu"}},
        {"process-cpu/program", {Program, nullptr, "process-cpu"}},
        {"process-cpu/program-later-start", {LaterProgram, nullptr, "process-cpu"}},
        {"application-to-frame/floor", {Floor, "application", "frame"}},
        {"application-to-frame/program", {Program, "application", "frame"}},
        {"step/exec-to-main/floor", {Floor, "", "main"}},
        {"step/exec-to-main/program", {Program, "", "main"}},
        {"step/application/floor", {Floor, "main", "application"}},
        {"step/application/program", {Program, "main", "application"}},
        {"step/fonts", {Program, "application", "fonts"}},
        {"step/style-sheets-and-themes", {Program, "fonts", "themes"}},
        {"step/data-folder", {Program, "themes", "folder"}},
        {"step/translations", {Program, "folder", "language"}},
        {"step/single-instance", {Program, "language", "instance"}},
        {"step/model", {Program, "instance", "model"}},
        {"step/model/later-start", {LaterProgram, "instance", "model"}},
        {"step/interrupted-removals", {Program, "model", "removals"}},
        {"step/first-start-language-kept", {Program, "removals", "keep"}},
        {"step/main-window-made", {Program, "keep", "window"}},
        {"step/main-window-made/later-start", {LaterProgram, "keep", "window"}},
        {"step/window-attached", {Program, "window", "attached"}},
        {"step/first-frame/floor", {Floor, "window", "frame"}},
        {"step/first-frame/program", {Program, "attached", "frame"}},
        {"page/experiment", {Pages, "pages", "page-experiment"}},
        {"page/records", {Pages, "page-experiment", "page-records"}},
        {"page/settings", {Pages, "page-records", "page-settings"}},
        {"page/about", {Pages, "page-settings", "page-about"}},
    };
    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 random(seed);
    std::vector<Bench::Goal> goals;
    for (const bool accessibility : {false, true}) {
        const std::string with = accessibility ? ", accessibility on" : "";
        if (accessibility && !environment.accessibilityBus) {
            const std::string reason = environment.accessibilityProblem.toStdString();
            for (const StartGoal& goal : StartGoals)
                goals.push_back(Bench::Goal::notMeasured(goal.label + with, goal.limit, reason));
            continue;
        }
        takeRounds(accessibility, random);
        std::printf("\n%d paired rounds, accessibility %s (order seed %u); medians of the starts, "
                    "and of the ratios of each round's start to its floor:\n",
                    Rounds, accessibility ? "on" : "off", seed);
        const std::pair<const char*, Kind> starts[] = {{"first start", Program},
                                                       {"later start", LaterProgram},
                                                       {"program's steps, floor's window", Prepared}};
        for (const auto& [name, kind] : starts) {
            const std::string start(name);
            printPaired((start + ", exec to first frame").c_str(), paired(kind, accessibility, nullptr), "ms");
            printPaired((start + ", exec to first frame").c_str(), paired(kind, accessibility, nullptr, Bare), "ms",
                        "bare window");
            printPaired((start + ", main thread's CPU time").c_str(), paired(kind, accessibility, "main-thread-cpu"),
                        "ms");
            printPaired((start + ", whole process's CPU time").c_str(), paired(kind, accessibility, "process-cpu"),
                        "ms");
            printPaired((start + ", whole process's CPU time").c_str(),
                        paired(kind, accessibility, "process-cpu", Bare), "ms", "bare window");
            const Paired instructions = paired(kind, accessibility, "main-thread-instructions");
            if (instructions.ratios.empty())
                std::printf("  %-58s not counted on this machine\n", (start + ", main thread's instructions").c_str());
            else
                printPaired((start + ", main thread's instructions").c_str(), instructions, "M");
        }
        std::fflush(stdout);
        const std::string suffix = accessibility ? "/a11y:1" : "/a11y:0";
        for (const auto& [name, stretch] : stretches) {
            benchmark::RegisterBenchmark((name + suffix).c_str(),
                                         [stretch = stretch, accessibility,
                                          next = std::make_shared<int>(0)](benchmark::State& state) {
                                             reportStretch(state, stretch, accessibility, *next);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(Rounds)
                ->ReportAggregatesOnly(true);
        }
        for (const StartGoal& goal : StartGoals) {
            const Paired p = paired(goal.kind, accessibility, goal.measure, goal.baseline);
            goals.push_back(Bench::Goal::pairedRatio(goal.label + with, p.figure, p.floor, "ms", p.median, p.low,
                                                     p.high, goal.limit));
        }
    }
    return Bench::runBenchmarks(argc, argv, "bench_startup", goals);
}
