#include "fuzzsupport.h"

#include "core/evaluators/evaluate.h"

// An arithmetic formula on the first line; the following lines give the
// values of its variables in the order the analysis found them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> lines = FuzzSupport::bytes(data, size).split('\n');
    const QString formula = QString::fromUtf8(lines.first());

    Evaluate direct;
    bool ok = false;
    direct.makeCalculate(formula, ok);

    Evaluate analysed;
    QList<QString> variables;
    if (analysed.makeAnalyzeFormula(formula, variables)) {
        for (qsizetype i = 0; i < variables.size(); ++i)
            analysed.setVariablesValue(variables.at(i),
                                       i + 1 < lines.size() ? QString::fromUtf8(lines.at(i + 1)) : QStringLiteral("1"));
        QList<QString> elements;
        analysed.getAllElements(elements);
        if (analysed.isReady())
            analysed.makeCalculate(ok);
    }
    return 0;
}
