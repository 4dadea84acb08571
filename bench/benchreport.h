#pragma once

// The report every benchmark program ends with: Google Benchmark's usual
// table, then one line per goal with the figure, its floor, the ratio and
// whether the goal was met. Figures are medians where a benchmark repeats,
// else its single run.
//
// Where the environment has VASOMER_BENCH_GOAL_LINES set (the program that
// runs all benchmarks and gathers one table sets it), each goal is printed
// instead in a fixed, tab-separated form:
//   GOAL <tab> program <tab> label <tab> figure <tab> baseline <tab> ratio <tab> goal <tab> met|missed
// figure and baseline carry their unit ("12.3 ms", "310 B"). A goal on an
// absolute figure has the baseline "-" and the ratio repeats the figure,
// unless it is shown beside a reference run: then the baseline is that run's
// figure and the ratio theirs ("-" when the reference is 0), while the goal
// stays the absolute limit. A paired ratio's ratio carries the interval of
// its median: "1.12x [1.08-1.15]". A goal that this run could not measure (a
// service it needs was missing) has a ninth field, the reason:
//   GOAL <tab> program <tab> label <tab> not measured <tab> - <tab> - <tab> goal <tab> unmeasured <tab> reason

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

struct Goal
{
    enum Kind {
        Ratio,    // figure / baseline <= limit
        Absolute, // figure <= limit, in the figure's own unit
        Paired,   // a ratio the program worked out itself (pairedRatio) <= limit
        Unmeasured, // could not be measured in this run (notMeasured); counts as not met
    };
    enum Clock {
        RealTime,
        CpuTime, // the benchmark thread's CPU time: steadier where the work waits on the window system
    };

    std::string label;    // what is compared, as a person reads it
    std::string figure;   // the run's name as Google Benchmark prints it, e.g. "BM_Reload/5000"
    std::string baseline; // the floor's run name; empty for an absolute goal
    double limit = 0.0;   // the highest acceptable ratio or figure
    Kind kind = Ratio;
    Clock clock = RealTime;
    // For an absolute goal on a counter rather than a time: the counter's
    // name, and the factor and unit it is shown in.
    std::string counter;
    double scale = 1.0;
    std::string unit;
    // A paired goal's figures, worked out by the program.
    struct
    {
        double figure = 0.0;
        double baseline = 0.0;
        double ratio = 0.0;
        double low = 0.0;
        double high = 0.0;
    } paired;
    // Why an unmeasured goal could not be measured.
    std::string reason;

    static Goal ratio(std::string label, std::string figure, std::string baseline, double limit,
                      Clock clock = RealTime)
    {
        Goal goal;
        goal.label = std::move(label);
        goal.figure = std::move(figure);
        goal.baseline = std::move(baseline);
        goal.limit = limit;
        goal.clock = clock;
        return goal;
    }
    // A time at most `limit` in the run's own time unit, multiplied by `scale`
    // first (for example per 1,000 rows), shown with `unit` when given.
    static Goal time(std::string label, std::string figure, double limit, double scale = 1.0,
                     std::string unit = std::string(), Clock clock = RealTime)
    {
        Goal goal;
        goal.label = std::move(label);
        goal.figure = std::move(figure);
        goal.limit = limit;
        goal.kind = Absolute;
        goal.clock = clock;
        goal.scale = scale;
        goal.unit = std::move(unit);
        return goal;
    }
    // The ratio of a counter's median values (for example the memory a view
    // holds against its floor's), each shown times `scale` in `unit`.
    static Goal counterRatio(std::string label, std::string figure, std::string baseline, std::string counter,
                             double limit, double scale, std::string unit)
    {
        Goal goal = ratio(std::move(label), std::move(figure), std::move(baseline), limit);
        goal.counter = std::move(counter);
        goal.scale = scale;
        goal.unit = std::move(unit);
        return goal;
    }
    // A ratio of paired samples that the program took itself: the median of
    // the per-pair ratios, at most `limit`, shown with the interval
    // [low, high] that says how sure that median is, beside the medians of
    // the figure and its floor in `unit`.
    static Goal pairedRatio(std::string label, double figure, double baseline, std::string unit, double ratio,
                            double low, double high, double limit)
    {
        Goal goal;
        goal.label = std::move(label);
        goal.kind = Paired;
        goal.limit = limit;
        goal.unit = std::move(unit);
        goal.paired = {figure, baseline, ratio, low, high};
        return goal;
    }
    // A goal of `limit` that this run could not measure, and why: named in
    // the table as not measured, never as met.
    static Goal notMeasured(std::string label, double limit, std::string reason)
    {
        Goal goal;
        goal.label = std::move(label);
        goal.kind = Unmeasured;
        goal.limit = limit;
        goal.reason = std::move(reason);
        return goal;
    }
    // The same absolute goal, shown beside another run's measure (for
    // example the same share of a bare window) and the ratio to it; the goal
    // is still on the figure alone.
    Goal beside(std::string reference) const
    {
        Goal goal = *this;
        goal.baseline = std::move(reference);
        return goal;
    }
    // A counter's median value times `scale`, at most `limit`, in `unit`.
    static Goal counterAtMost(std::string label, std::string figure, std::string counter, double limit,
                              double scale, std::string unit)
    {
        Goal goal;
        goal.label = std::move(label);
        goal.figure = std::move(figure);
        goal.counter = std::move(counter);
        goal.limit = limit;
        goal.kind = Absolute;
        goal.scale = scale;
        goal.unit = std::move(unit);
        return goal;
    }
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // `filtered`: only some benchmarks run (--benchmark_filter), so a goal
    // whose runs are missing is left out instead of counted as missed.
    RatioReporter(std::string program, std::vector<Goal> goals, bool filtered = false)
        : ConsoleReporter(OO_Tabular), m_program(std::move(program)), m_goals(std::move(goals)), m_filtered(filtered)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
                continue;
            if (run.error_occurred)
                continue; // its goals show "not run"
            Figures figures;
            figures.real = run.GetAdjustedRealTime();
            figures.cpu = run.GetAdjustedCPUTime();
            figures.unit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                figures.counters[name] = counter.value;
            for (const std::string& name : namesOf(run.run_name))
                m_runs[name] = figures;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Goal& goal : m_goals)
            report(goal);
        std::fflush(stdout);
    }

    // False when a goal was missed or its runs were not there (misnamed or
    // failed); a goal whose runs were filtered out on purpose is skipped.
    bool allMet() const { return m_allMet; }

private:
    struct Figures
    {
        double real = 0.0;
        double cpu = 0.0;
        std::string unit;
        std::map<std::string, double> counters;
    };

    // A goal names a run as Google Benchmark prints it, e.g.
    // "BM_Reload/5000/real_time", or without the parts that only say how it
    // was run: "repeats:", "iterations:", "min_time:", "min_warmup_time:",
    // "threads:" and the time kind ("real_time", "manual_time").
    static std::vector<std::string> namesOf(const benchmark::BenchmarkName& run)
    {
        const std::string bare = run.function_name + (run.args.empty() ? "" : "/" + run.args);
        return {run.str(), bare, bare + (run.time_type.empty() ? "" : "/" + run.time_type)};
    }

    const Figures* find(const std::string& name) const
    {
        const auto it = m_runs.find(name);
        return it == m_runs.end() ? nullptr : &it->second;
    }

    static double timeOf(const Figures& figures, Goal::Clock clock)
    {
        return clock == Goal::CpuTime ? figures.cpu : figures.real;
    }

    static std::string format(double value, const std::string& unit)
    {
        char text[64];
        std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.3g", value);
        return unit.empty() ? std::string(text) : text + (" " + unit);
    }

    // The goal's measure of one run: its counter or its time, times the
    // goal's scale for an absolute goal; false when the counter is missing.
    static bool measure(const Figures& figures, const Goal& goal, double* value, std::string* unit)
    {
        const double scale = goal.kind == Goal::Absolute || !goal.counter.empty() ? goal.scale : 1.0;
        if (!goal.counter.empty()) {
            const auto counter = figures.counters.find(goal.counter);
            if (counter == figures.counters.end())
                return false;
            *value = counter->second * scale;
        } else {
            *value = timeOf(figures, goal.clock) * scale;
        }
        // A counter has no unit but the goal's; a time has its run's.
        *unit = goal.unit.empty() && goal.counter.empty() ? figures.unit : goal.unit;
        return true;
    }

    void report(const Goal& goal)
    {
        if (goal.kind == Goal::Unmeasured) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%.2fx", goal.limit);
            print(goal, "not measured", "-", "-", limit, false);
            return;
        }
        if (goal.kind == Goal::Paired) {
            char ratio[64];
            char limit[32];
            std::snprintf(ratio, sizeof ratio, "%.2fx [%.2f-%.2f]", goal.paired.ratio, goal.paired.low,
                          goal.paired.high);
            std::snprintf(limit, sizeof limit, "%.2fx", goal.limit);
            const bool taken = goal.paired.ratio > 0;
            print(goal, taken ? format(goal.paired.figure, goal.unit) : "not run",
                  taken ? format(goal.paired.baseline, goal.unit) : "-", taken ? ratio : "-", limit,
                  taken && goal.paired.ratio <= goal.limit);
            return;
        }
        const Figures* figure = find(goal.figure);
        const Figures* baseline = goal.baseline.empty() ? nullptr : find(goal.baseline);
        if (!figure || (!goal.baseline.empty() && !baseline)) {
            // Left out by a --benchmark_filter; else misnamed or failed.
            if (!m_filtered)
                print(goal, "not run", "-", "-", "-", false);
            return;
        }
        double figureValue = 0.0;
        double floor = 0.0;
        std::string unit;
        std::string baselineUnit;
        if (!measure(*figure, goal, &figureValue, &unit)
            || (baseline && !measure(*baseline, goal, &floor, &baselineUnit))) {
            print(goal, "no " + goal.counter, "-", "-", "-", false);
            return;
        }
        const std::string figureText = format(figureValue, unit);
        std::string baselineText = "-";
        std::string valueText = figureText;
        std::string goalText = format(goal.limit, unit);
        double value = figureValue;
        char text[32];
        if (goal.kind == Goal::Ratio) {
            value = floor > 0 ? figureValue / floor : 0.0;
            std::snprintf(text, sizeof text, "%.2fx", value);
            valueText = text;
            std::snprintf(text, sizeof text, "%.2fx", goal.limit);
            goalText = text;
        } else if (baseline) {
            std::snprintf(text, sizeof text, "%.2fx", figureValue / floor);
            valueText = floor > 0 ? text : "-";
        }
        if (baseline)
            baselineText = format(floor, baselineUnit);
        const bool met = value <= goal.limit && (goal.kind == Goal::Absolute || value > 0);
        print(goal, figureText, baselineText, goal.kind == Goal::Ratio || baseline ? valueText : std::string(), goalText,
              met);
    }

    void print(const Goal& goal, const std::string& figure, const std::string& baseline, const std::string& ratio,
               const std::string& limit, bool met)
    {
        m_allMet = m_allMet && met;
        const bool unmeasured = goal.kind == Goal::Unmeasured;
        if (!m_goalLines) {
            if (!m_headerPrinted)
                std::printf("\n%-52s %14s %14s %8s %8s\n", "goal", "figure", "baseline", "ratio", "goal");
            m_headerPrinted = true;
            std::printf("%-52s %14s %14s %8s %8s  %s%s\n", goal.label.c_str(), figure.c_str(), baseline.c_str(),
                        ratio.c_str(), limit.c_str(), unmeasured ? "NOT MEASURED: " : met ? "met" : "MISSED",
                        unmeasured ? goal.reason.c_str() : "");
            return;
        }
        if (unmeasured) {
            std::printf("GOAL\t%s\t%s\t%s\t%s\t%s\t%s\tunmeasured\t%s\n", m_program.c_str(), goal.label.c_str(),
                        figure.c_str(), baseline.c_str(), ratio.c_str(), limit.c_str(), goal.reason.c_str());
            return;
        }
        std::printf("GOAL\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", m_program.c_str(), goal.label.c_str(), figure.c_str(),
                    baseline.c_str(), ratio.empty() ? figure.c_str() : ratio.c_str(), limit.c_str(),
                    met ? "met" : "missed");
    }

    std::string m_program;
    std::vector<Goal> m_goals;
    std::map<std::string, Figures> m_runs;
    bool m_filtered = false;
    bool m_allMet = true;
    bool m_headerPrinted = false;
    const bool m_goalLines = std::getenv("VASOMER_BENCH_GOAL_LINES") != nullptr;
};

// Runs the benchmarks named on the command line (all by default) and reports
// them against `goals`. Returns the process's exit code: 0, also when a goal
// is missed (the program that runs all benchmarks judges that from the goal
// lines), 1 for an unknown argument.
inline int runBenchmarks(int& argc, char** argv, const char* program, std::vector<Goal> goals)
{
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(program, std::move(goals), filtered);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// runBenchmarks with every case repeated `repetitions` times in an
// interleaved random order and reported by its median, so that a busy spell
// of a shared machine falls on a figure and its floor alike. Flags on the
// command line still win (of two equal flags the later counts).
inline int runRepeated(int argc, char** argv, const char* program, std::vector<Goal> goals, int repetitions)
{
    std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {repeat.data(), aggregates.data(), interleave.data()});
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    return runBenchmarks(count, arguments.data(), program, std::move(goals));
}

} // namespace Bench
