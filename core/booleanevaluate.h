#pragma once

#include <QString>

#include <deque>
#include <exception>
#include <list>
#include <stack>
#include <string>

// Decides whether a condition given as text holds: the arithmetic of
// Evaluate plus the comparisons < > <= >= == !=, the logical operators && and
// ||, the literals true and false and a leading "!" that negates an operand.
//
// All comparison and logical operators share one priority below + and -, and
// are applied from right to left: 1<2<3 is 1<(2<3). Both sides of && and ||
// are always computed. Numbers are read and written with a decimal point
// whatever the process locale is.
class BooleanEvaluate
{
public:
    class EvaluateException : public std::exception
    {
    public:
        explicit EvaluateException(const QString& message) : m_message(message) {}
        QString message() const { return m_message; }

    private:
        QString m_message;
    };

    BooleanEvaluate();
    BooleanEvaluate(const BooleanEvaluate& other);
    BooleanEvaluate& operator=(const BooleanEvaluate& other);

    // True when the condition's value is not 0; false with ok false when it
    // cannot be computed (see getErrorString).
    bool makeCalculate(QString formula, bool& ok);
    QString getErrorString() const;

protected:
    using TextStack = std::stack<std::string, std::deque<std::string>>;

    void resetEvaluate();
    void parce(unsigned int length, const char* text);
    void addValue(const char* text, unsigned int length);
    void addZnak(const std::string& op);
    void addLowPriority(const std::string& op);
    void addHightPriority(const std::string& op);
    void addLowLowPriority(const std::string& op);
    bool processDoubleSymbols(const std::string& text);
    void processFrontBrace();
    void processBackBrace();
    void processNotSymbol();
    void takeLastSymbols(const char* text, int length);
    void addAllZnak();
    double makeCalc();
    double takeLastValue(TextStack& stack);
    double takeValue(std::string& text);
    double calc(double a, double b, const std::string& op);
    bool isZnak(const std::string& text);
    bool isDoubleSumbolZnak(const std::string& text);
    std::string getZnak(const std::string& text);
    bool isLowZnak(const std::string& first, const std::string& second);

private:
    QString m_errorText;
    std::list<std::string> m_postfix;
    std::list<std::string> m_operators;
    bool m_afterClosing = false;
    double m_result = 0.0;
    quint32 m_openBraces = 0;
};

// Calculates a fixed set of conditions, writes one debug line per condition
// and tells whether every answer was the expected one.
bool testBooleanEvaluate();
