/*
 * Shared machinery of the expression evaluators: an operator list used as a stack (its back is the
 * top) moves operators into m_postfix, placing pending "*" and "/" first and working brace by
 * brace. Every error goes out through fail, which prefixes the class name, hands the text to the
 * evaluator's raise function and throws EvaluateException. resetEvaluate clears the postfix, the
 * operators, the brace count and the after-brace flag for a new formula.
 */
#include "core/evaluators/evaluatebase.h"

EvaluateBase::EvaluateBase(const char* className, Raise raise) : m_className(className), m_raise(raise) {}

QString EvaluateBase::getErrorString() const
{
    return m_errorText;
}

std::string EvaluateBase::withoutBlanks(QString formula)
{
    return formula.remove(QLatin1Char(' ')).toStdString();
}

void EvaluateBase::fail(const QString& message) const
{
    const QString text = QString::fromLatin1(m_className) + QStringLiteral("::") + message;
    m_raise(text);
    throw EvaluateException(text); // m_raise does not return
}

void EvaluateBase::fail(const char* message) const
{
    fail(QString::fromLatin1(message));
}

void EvaluateBase::resetEvaluate()
{
    m_postfix.clear();
    m_operators.clear();
    m_result = 0.0;
    m_openBraces = 0;
    m_afterClosing = false;
}

void EvaluateBase::addLowPriority(const std::string& op)
{
    // Moves only pending "*" and "/" and stops at "(" or any other operator; e.g. operators
    // ["+","*"] with op "-" send "*" to postfix and leave ["+","-"].
    while (!m_operators.empty() && (m_operators.back() == "*" || m_operators.back() == "/")) {
        m_postfix.push_back(m_operators.back());
        m_operators.pop_back();
    }
    m_operators.push_back(op);
}

void EvaluateBase::processFrontBrace()
{
    m_operators.emplace_back("(");
    ++m_openBraces;
}

void EvaluateBase::processBackBrace()
{
    // A ")" with no open brace counted fails before the stack is touched.
    if (m_openBraces == 0)
        fail("processBackBrace front brace not found");
    while (!m_operators.empty() && m_operators.back() != "(") {
        m_postfix.push_back(m_operators.back());
        m_operators.pop_back();
    }
    // Drops the matching "(" so it never reaches the postfix.
    if (!m_operators.empty())
        m_operators.pop_back();
    --m_openBraces;
    // Read by endsOperand and checkLastSymbols: right after ")" a minus subtracts and a formula
    // may end.
    m_afterClosing = true;
}

bool EvaluateBase::endsOperand(char delimiter, unsigned int operandLength, bool operandPlaced) const
{
    // A minus with no operand text yet, not after ")", starts the operand as its sign.
    if (delimiter == '-' && operandLength == 0 && !m_afterClosing)
        return false;
    if (delimiter == '+' && operandLength == 0 && !operandPlaced)
        fail("parce incorrect data");
    return true;
}

void EvaluateBase::checkLastSymbols(int length) const
{
    if (length <= 0 && !m_afterClosing)
        fail("takeLastSymbols last symbols is empty");
}

void EvaluateBase::addAllZnak()
{
    while (!m_operators.empty()) {
        m_postfix.push_back(m_operators.back());
        m_operators.pop_back();
    }
}
