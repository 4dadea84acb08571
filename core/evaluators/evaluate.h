#pragma once

#include "core/evaluators/evaluatebase.h"

#include <QList>
#include <QMap>
#include <QString>

#include <list>
#include <string>

// Computes arithmetic formulas given as text: the four basic operations,
// parentheses, negative numbers and named variables.
//
// A formula is first analysed (makeAnalyzeFormula), which registers its
// variables as not yet set; once every variable has a value (setVariablesValue,
// isReady) it can be calculated as often as needed. Every computed value,
// intermediate or final, keeps six significant digits. Numbers are read and
// written with a decimal point whatever the process locale is.
class Evaluate : public EvaluateBase
{
public:
    // The evaluator's own error, a type of its own; what() does not give the
    // message, message() does.
    class EvaluateException : public EvaluateBase::EvaluateException
    {
    public:
        using EvaluateBase::EvaluateException::EvaluateException;
    };

    Evaluate();
    Evaluate(const Evaluate& other);
    Evaluate& operator=(const Evaluate& other);

    // Finds the formula's variables and appends their names to the list.
    // The same formula as last time is not analysed again.
    bool makeAnalyzeFormula(QString formula, QList<QString>& variables);
    // False for a name that the last analysis did not find.
    bool setVariablesValue(QString name, QString value);
    bool isReady();
    double makeCalculate(QString formula, bool& ok);
    // Calculates the formula of the last analysis.
    double makeCalculate(bool& ok);
    // The elements of the analysed formula; false when there are none.
    bool getAllElements(QList<QString>& elements);

protected:
    void analyze(int length, const char* text);
    void takeAllElements(int length, const char* text);
    void addVariable(const char* text, int length);
    void takeLastVariable(const char* text, int length);
    void parce(unsigned int length, const char* text);
    void addValue(const char* text, unsigned int length);
    void addHightPriority(const char* op);
    void takeLastSymbols(const char* text, int length);
    void addZnak(char op);
    double makeCalc();
    double takeLastValue(TextStack& stack);
    double calc(double a, double b, char op);
    bool isZnak(std::string& text);
    char getZnak(std::string& text);
    bool isNumber(const char* text, unsigned int length);
    bool isLowZnak(char first, char second);

private:
    bool isNumberLiteral(const char* text, unsigned int length);

    QString m_formula;
    std::list<std::string> m_elements;
    QMap<std::string, std::string> m_variables;
};

// Calculates a fixed set of formulas and tells whether each gives its
// expected value.
bool testEvaluate();
