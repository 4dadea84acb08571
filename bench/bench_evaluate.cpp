// A formula is typically analysed once and then calculated again and again
// with new variable values; conditions are calculated from their text every
// time. These measure both, each beside its floor in the same run:
//  - the formula against the same expression written in C++, fed the same
//    values the same way (as text, read back as numbers), so that the ratio
//    is the evaluator's own cost;
//  - the condition against a small recursive-descent evaluator of the same
//    grammar written for this benchmark: the least a calculation from text
//    does is read the text once.
// Five repetitions; the goals compare medians.

#include "core/evaluators/booleanevaluate.h"
#include "core/evaluators/evaluate.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <array>
#include <cctype>

namespace {

const QString Formula = QStringLiteral("(a*b+c)/(d-e*2)+a*(b-c)");
const QString Condition = QStringLiteral("((false)||(5>2))&&(((7+3)==10)!=0)");

void BM_CalculateWithVariables(benchmark::State& state)
{
    Evaluate evaluate;
    QList<QString> names;
    evaluate.makeAnalyzeFormula(Formula, names);
    int i = 0;
    for (auto _ : state) {
        for (const QString& name : std::as_const(names))
            evaluate.setVariablesValue(name, QString::number(++i % 97 + 1));
        bool ok = false;
        benchmark::DoNotOptimize(evaluate.makeCalculate(ok));
    }
}
BENCHMARK(BM_CalculateWithVariables)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HandWrittenFormulaFloor(benchmark::State& state)
{
    int i = 0;
    std::array<double, 5> v{};
    for (auto _ : state) {
        for (double& value : v)
            value = QString::number(++i % 97 + 1).toDouble();
        const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4];
        benchmark::DoNotOptimize((a * b + c) / (d - e * 2) + a * (b - c));
    }
}
BENCHMARK(BM_HandWrittenFormulaFloor)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CalculateCondition(benchmark::State& state)
{
    BooleanEvaluate evaluate;
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(evaluate.makeCalculate(Condition, ok));
    }
}
BENCHMARK(BM_CalculateCondition)->Repetitions(5)->ReportAggregatesOnly(true);

// Numbers, true and false, parentheses, + - * /, comparisons, && and ||,
// with the usual precedence; no error handling beyond stopping.
class TinyCondition
{
public:
    explicit TinyCondition(const QString& text) : m_text(text) {}
    double value() { return orExpression(); }

private:
    QChar peek() const { return m_at < m_text.size() ? m_text.at(m_at) : QChar(); }
    bool take(const char* token)
    {
        const QLatin1StringView t(token);
        if (!QStringView(m_text).mid(m_at).startsWith(t))
            return false;
        m_at += t.size();
        return true;
    }
    double orExpression()
    {
        double v = andExpression();
        while (take("||"))
            v = (andExpression() != 0.0 || v != 0.0) ? 1.0 : 0.0;
        return v;
    }
    double andExpression()
    {
        double v = comparison();
        while (take("&&"))
            v = (comparison() != 0.0 && v != 0.0) ? 1.0 : 0.0;
        return v;
    }
    double comparison()
    {
        double v = sum();
        for (;;) {
            if (take("=="))
                v = v == sum() ? 1.0 : 0.0;
            else if (take("!="))
                v = v != sum() ? 1.0 : 0.0;
            else if (take(">="))
                v = v >= sum() ? 1.0 : 0.0;
            else if (take("<="))
                v = v <= sum() ? 1.0 : 0.0;
            else if (take(">"))
                v = v > sum() ? 1.0 : 0.0;
            else if (take("<"))
                v = v < sum() ? 1.0 : 0.0;
            else
                return v;
        }
    }
    double sum() { return chain(&TinyCondition::product, '+', '-'); }
    double product() { return chain(&TinyCondition::primary, '*', '/'); }
    // Operands joined left to right by either of two operators.
    double chain(double (TinyCondition::*operand)(), char first, char second)
    {
        double v = (this->*operand)();
        for (;;) {
            const char op = peek().toLatin1();
            if (op != first && op != second)
                return v;
            ++m_at;
            const double w = (this->*operand)();
            v = op == '+' ? v + w : op == '-' ? v - w : op == '*' ? v * w : v / w;
        }
    }
    double primary()
    {
        if (take("(")) {
            const double v = orExpression();
            take(")");
            return v;
        }
        if (take("true"))
            return 1.0;
        if (take("false"))
            return 0.0;
        const qsizetype start = m_at;
        while (peek().isDigit() || peek() == QLatin1Char('.'))
            ++m_at;
        return QStringView(m_text).mid(start, m_at - start).toDouble();
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

void BM_RecursiveDescentFloor(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TinyCondition(Condition).value() != 0.0);
}
BENCHMARK(BM_RecursiveDescentFloor)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Bench::runBenchmarks(
        argc, argv, "bench_evaluate",
        {Bench::Goal::ratio("analysed formula, new values / hand-written C++", "BM_CalculateWithVariables",
                            "BM_HandWrittenFormulaFloor", 4.0, Bench::Goal::CpuTime),
         Bench::Goal::ratio("condition from text / recursive descent", "BM_CalculateCondition",
                            "BM_RecursiveDescentFloor", 6.0, Bench::Goal::CpuTime)});
}
