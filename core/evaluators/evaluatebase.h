#pragma once

#include <QString>

#include <deque>
#include <exception>
#include <list>
#include <stack>
#include <string>

// What the arithmetic and the boolean evaluator have in common: the error
// they throw, the operator stack that turns a formula into postfix order and
// the bookkeeping of its braces. Every error message starts with the name of
// the evaluator that raised it.
class EvaluateBase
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

    QString getErrorString() const;

protected:
    using TextStack = std::stack<std::string, std::deque<std::string>>;
    // Throws the evaluator's own exception type with the message.
    using Raise = void (*)(const QString& message);

    EvaluateBase(const char* className, Raise raise);

    // The formula as the evaluators read it: without any blank.
    static std::string withoutBlanks(QString formula);

    // Throws "<class name>::<message>".
    [[noreturn]] void fail(const QString& message) const;
    [[noreturn]] void fail(const char* message) const;
    // Runs the step; an error it throws becomes the error text and gives false.
    template <typename Step>
    bool runGuarded(Step step);

    void resetEvaluate();
    // Places "*" or "/": earlier "*" and "/" are applied first.
    void addLowPriority(const std::string& op);
    void processFrontBrace();
    void processBackBrace();
    // False for a minus sign where an operand begins (also right after a
    // comparison): it is that operand's sign. After ")" a minus always
    // subtracts; a plus sign before the first operand is an error.
    bool endsOperand(char delimiter, unsigned int operandLength, bool operandPlaced) const;
    // A formula may end with ")" but not with an operator.
    void checkLastSymbols(int length) const;
    void addAllZnak();

    QString m_errorText;
    std::list<std::string> m_postfix;
    std::list<std::string> m_operators;
    bool m_afterClosing = false;
    double m_result = 0.0;
    quint32 m_openBraces = 0;

private:
    const char* m_className;
    Raise m_raise;
};

template <typename Step>
bool EvaluateBase::runGuarded(Step step)
{
    try {
        step();
    } catch (const EvaluateException& e) {
        m_errorText = e.message();
        return false;
    } catch (...) {
        m_errorText = QStringLiteral("unknown error");
        return false;
    }
    return true;
}
