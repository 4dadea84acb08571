// A formula is typically analysed once and then calculated again and again
// with new variable values; conditions are calculated from their text every
// time. These measure both.

#include "core/booleanevaluate.h"
#include "core/evaluate.h"

#include <benchmark/benchmark.h>

namespace {

void calculateWithVariables(benchmark::State& state)
{
    Evaluate evaluate;
    QList<QString> names;
    evaluate.makeAnalyzeFormula(QStringLiteral("(a*b+c)/(d-e*2)+a*(b-c)"), names);
    int i = 0;
    for (auto _ : state) {
        for (const QString& name : std::as_const(names))
            evaluate.setVariablesValue(name, QString::number(++i % 97 + 1));
        bool ok = false;
        benchmark::DoNotOptimize(evaluate.makeCalculate(ok));
    }
}
BENCHMARK(calculateWithVariables);

void calculateCondition(benchmark::State& state)
{
    BooleanEvaluate evaluate;
    const QString condition = QStringLiteral("((false)||(5>2))&&(((7+3)==10)!=0)");
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(evaluate.makeCalculate(condition, ok));
    }
}
BENCHMARK(calculateCondition);

} // namespace

BENCHMARK_MAIN();
