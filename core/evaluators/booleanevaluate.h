#pragma once

#include "core/evaluators/evaluatebase.h"

#include <QString>

#include <string>

// Decides whether a condition given as text holds: the arithmetic of
// Evaluate plus the comparisons < > <= >= == !=, the logical operators && and
// ||, the literals true and false and a leading "!" that negates an operand.
//
// All comparison and logical operators share one priority below + and -, and
// are applied from right to left: 1<2<3 is 1<(2<3). Both sides of && and ||
// are always computed. Numbers are read and written with a decimal point
// whatever the process locale is.
class BooleanEvaluate : public EvaluateBase
{
public:
    // The evaluator's own error, a type of its own; what() does not give the
    // message, message() does.
    class EvaluateException : public EvaluateBase::EvaluateException
    {
    public:
        using EvaluateBase::EvaluateException::EvaluateException;
    };

    BooleanEvaluate();
    BooleanEvaluate(const BooleanEvaluate& other);
    BooleanEvaluate& operator=(const BooleanEvaluate& other);

    // True when the condition's value is not 0; false with ok false when it
    // cannot be computed (see getErrorString).
    bool makeCalculate(QString formula, bool& ok);

protected:
    void parce(unsigned int length, const char* text);
    void addValue(const char* text, unsigned int length);
    void addZnak(const std::string& op);
    void addHightPriority(const std::string& op);
    void addLowLowPriority(const std::string& op);
    bool processDoubleSymbols(const std::string& text);
    void processNotSymbol();
    void takeLastSymbols(const char* text, int length);
    double makeCalc();
    double takeLastValue(TextStack& stack);
    double takeValue(std::string& text);
    double calc(double a, double b, const std::string& op);
    bool isZnak(const std::string& text);
    bool isDoubleSumbolZnak(const std::string& text);
    std::string getZnak(const std::string& text);
    bool isLowZnak(const std::string& first, const std::string& second);
};

// Calculates a fixed set of conditions, writes one debug line per condition
// and tells whether every answer was the expected one.
bool testBooleanEvaluate();
