/*
 * Feeds the input, read as UTF-8, to the boolean evaluator, then asks it for its error text.
 */
#include "fuzzsupport.h"

#include "core/evaluators/booleanevaluate.h"

// A condition as text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BooleanEvaluate evaluate;
    bool ok = false;
    evaluate.makeCalculate(QString::fromUtf8(FuzzSupport::bytes(data, size)), ok);
    evaluate.getErrorString();
    return 0;
}
