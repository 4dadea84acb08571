/*
 * Computes arithmetic formulas in two phases that share this object's members. makeAnalyzeFormula
 * splits the formula into m_elements and records each operand that is not a number in m_variables
 * with the unset mark. setVariablesValue then stores each value as text. makeCalculate runs parce,
 * which puts each variable's stored text in place of its name while it builds the postfix, and
 * makeCalc reduces that on a stack of texts.
 */
#include "core/evaluators/evaluate.h"

#include "core/evaluators/evaluatenumber.h"

#include <cmath>

namespace {

// Marks a variable whose value has not been set.
const std::string unsetValue("####");

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '*' || c == '/' || c == '+' || c == '-';
}

} // namespace

Evaluate::Evaluate()
    : EvaluateBase("Evaluate", [](const QString& message) { throw EvaluateException(message); })
{
}

Evaluate::Evaluate(const Evaluate& other) = default;

Evaluate& Evaluate::operator=(const Evaluate& other) = default;

bool Evaluate::makeAnalyzeFormula(QString formula, QList<QString>& variables)
{
    // An unchanged formula returns at once, appends nothing and keeps its values. A new formula
    // drops the previous variables and their values.
    if (formula == m_formula)
        return true;
    m_formula = formula;
    m_variables.clear();
    // The elements describe the formula being analysed, not every formula
    // this object has seen.
    m_elements.clear();
    const std::string text = withoutBlanks(formula);
    if (!runGuarded([&] { analyze(int(text.size()), text.data()); })) {
        // Clearing the remembered formula makes the next call with the same text analyse it again.
        m_formula = QString();
        return false;
    }
    // Names come in the map's sorted order, each only once however often it appears.
    for (auto it = m_variables.constBegin(); it != m_variables.constEnd(); ++it)
        variables.append(QString::fromStdString(it.key()));
    return true;
}

bool Evaluate::setVariablesValue(QString name, QString value)
{
    // Only names found by the last analysis can be set. The text is stored as given and is read as
    // a number only when the formula is calculated.
    const auto it = m_variables.find(name.toStdString());
    if (it == m_variables.end())
        return false;
    *it = value.toStdString();
    return true;
}

// A formula with no variables is ready at once.
bool Evaluate::isReady()
{
    for (auto it = m_variables.constBegin(); it != m_variables.constEnd(); ++it) {
        if (it.value() == unsetValue)
            return false;
    }
    return true;
}

// The variables come from the last analysis, whatever formula is passed. A failed run answers 0
// with ok false.
double Evaluate::makeCalculate(QString formula, bool& ok)
{
    const std::string text = withoutBlanks(formula);
    resetEvaluate();
    ok = runGuarded([&] { parce(unsigned(text.size()), text.data()); });
    return ok ? m_result : 0.0;
}

double Evaluate::makeCalculate(bool& ok)
{
    return makeCalculate(m_formula, ok);
}

// Appends to the list without clearing it. takeAllElements always leaves at least one element.
bool Evaluate::getAllElements(QList<QString>& elements)
{
    if (m_elements.empty())
        return false;
    for (const std::string& element : m_elements)
        elements.append(QString::fromStdString(element));
    return true;
}

void Evaluate::analyze(int length, const char* text)
{
    takeAllElements(length, text);

    // The same operand and sign rules as the calculation, without placing
    // anything: every operand that is not a number is a variable.
    m_afterClosing = false;
    bool operandSeen = false;
    int start = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!isDelimiter(c))
            continue;
        const int operandLength = i - start;
        if (!endsOperand(c, unsigned(operandLength), operandSeen))
            continue;
        if (operandLength > 0) {
            addVariable(text + start, operandLength);
            operandSeen = true;
        }
        m_afterClosing = c == ')';
        start = i + 1;
    }
    if (length > 0)
        takeLastVariable(text + start, length - start);
}

// Splits at every delimiter, with no sign rules, and keeps empty texts: "-2/-2" gives "", "-",
// "2", "/", "", "-", "2". An opening parenthesis goes before the text that came before it, and
// every other delimiter goes after it.
void Evaluate::takeAllElements(int length, const char* text)
{
    int start = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!isDelimiter(c))
            continue;
        const std::string before(text + start, size_t(i - start));
        if (c == '(') {
            m_elements.emplace_back(1, c);
            m_elements.push_back(before);
        } else {
            m_elements.push_back(before);
            m_elements.emplace_back(1, c);
        }
        start = i + 1;
    }
    m_elements.emplace_back(text + start, size_t(length - start));
}

// Numbers, including negative ones, and empty operands are not variables; a repeated name stays
// one entry.
void Evaluate::addVariable(const char* text, int length)
{
    if (length <= 0 || isNumberLiteral(text, unsigned(length)))
        return;
    m_variables.insert(std::string(text, size_t(length)), unsetValue);
}

void Evaluate::takeLastVariable(const char* text, int length)
{
    checkLastSymbols(length);
    addVariable(text, length);
}

void Evaluate::parce(unsigned int length, const char* text)
{
    bool operandPlaced = false;
    unsigned int start = 0;
    for (unsigned int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!isDelimiter(c))
            continue;
        const unsigned int operandLength = i - start;
        // When endsOperand keeps the delimiter in the operand, start stays put, so a sign such as
        // the first '-' of "-2/-2" becomes part of the operand's text.
        if (!endsOperand(c, operandLength, operandPlaced))
            continue;
        if (operandLength > 0) {
            addValue(text + start, operandLength);
            operandPlaced = true;
        }
        const char op[2] = {c, '\0'};
        switch (c) {
        case '(':
            processFrontBrace();
            break;
        case ')':
            processBackBrace();
            break;
        case '*':
        case '/':
            addLowPriority(op);
            break;
        // Only '+' and '-' reach here.
        default:
            addHightPriority(op);
            break;
        }
        m_afterClosing = c == ')';
        start = i + 1;
    }
    // An empty formula has no last operand to miss; it ends with nothing to read.
    if (length > 0)
        takeLastSymbols(text + start, int(length - start));
    addAllZnak();
    m_result = makeCalc();
}

// A variable is looked up before the number test, so its stored text, not its name, enters the
// postfix. Any other operand must be a number literal.
void Evaluate::addValue(const char* text, unsigned int length)
{
    if (length == 0)
        return;
    const std::string operand(text, length);
    const auto it = m_variables.constFind(operand);
    if (it != m_variables.constEnd()) {
        if (it.value() == unsetValue) {
            fail(QStringLiteral("addValue uninitialized variable ") + QString::fromStdString(operand));
        }
        m_postfix.push_back(it.value());
        return;
    }
    if (!isNumberLiteral(text, length))
        fail("addValue Unknown variable");
    m_postfix.push_back(operand);
}

// Moves every pending operator down to the nearest "(" to the output before pushing, so equal
// levels apply from left to right: in "8-3+1" the '-' leaves first, giving 8 3 - 1 + and 6.
void Evaluate::addHightPriority(const char* op)
{
    while (!m_operators.empty() && m_operators.back() != "(") {
        m_postfix.push_back(m_operators.back());
        m_operators.pop_back();
    }
    m_operators.emplace_back(op);
}

void Evaluate::takeLastSymbols(const char* text, int length)
{
    checkLastSymbols(length);
    addValue(text, unsigned(length > 0 ? length : 0));
}

void Evaluate::addZnak(char op)
{
    m_postfix.emplace_back(1, op);
}

// The last value left is read with EvaluateNumber::read, and an empty postfix fails in
// takeLastValue.
double Evaluate::makeCalc()
{
    TextStack stack;
    for (std::string& element : m_postfix) {
        if (isZnak(element)) {
            const double b = takeLastValue(stack);
            const double a = takeLastValue(stack);
            // The text form keeps six significant digits of every computed value.
            stack.push(EvaluateNumber::formatG(calc(a, b, getZnak(element))));
        } else {
            stack.push(element);
        }
    }
    return takeLastValue(stack);
}

double Evaluate::takeLastValue(TextStack& stack)
{
    if (stack.empty())
        fail("takeLastValue stack is empty");
    const double value = EvaluateNumber::read(stack.top());
    stack.pop();
    return value;
}

double Evaluate::calc(double a, double b, char op)
{
    switch (op) {
    case '*':
        return a * b;
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '/':
        if (b == 0.0)
            fail("calc division by zero");
        return a / b;
    case '^':
        return std::pow(a, b);
    default:
        return 0.0;
    }
}

// Text longer than one character, such as "12" or "-2", is an operand, so a negative number is
// never taken for '-'. A lone character that is neither a digit nor an operator fails.
bool Evaluate::isZnak(std::string& text)
{
    if (text.size() != 1)
        return false;
    const char c = text[0];
    if (c == '*' || c == '+' || c == '-' || c == '/' || c == '^')
        return true;
    if (c >= '0' && c <= '9')
        return false;
    fail("isZnak unknown symbols");
}

char Evaluate::getZnak(std::string& text)
{
    return text.empty() ? '\0' : text[0];
}

// Accepts digits and dots in any order and number, with no sign and no exponent.
bool Evaluate::isNumber(const char* text, unsigned int length)
{
    for (unsigned int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    }
    return true;
}

bool Evaluate::isLowZnak(char first, char second)
{
    return first != second;
}

// One leading '-' is allowed: "-2" passes, while "-" and "--2" do not.
bool Evaluate::isNumberLiteral(const char* text, unsigned int length)
{
    if (length > 0 && text[0] == '-') {
        ++text;
        --length;
    }
    return length > 0 && isNumber(text, length);
}

bool testEvaluate()
{
    const QMap<double, QString> formulas{
        {0, QStringLiteral("0*100/2")},
        {1, QStringLiteral("-2/-2")},
        {4, QStringLiteral("4")},
        {6, QStringLiteral("(8+2*5)/(1+3*2-4)")},
        {10, QStringLiteral("(3+7)*9-(3+7)*8")},
        {15, QStringLiteral("((1+2)*4)+3")},
        {78, QStringLiteral("11*6-(-10+4)*2")},
        {119, QStringLiteral("3+7*9-3+7*8")},
    };
    // The map orders formulas by expected value, and the first mismatch ends the run. ok is not
    // checked, and a failed calculation answers 0. For example, "11*6-(-10+4)*2" is 66-(-6)*2,
    // which is 78.
    Evaluate evaluate;
    for (auto it = formulas.constBegin(); it != formulas.constEnd(); ++it) {
        bool ok = false;
        const double value = evaluate.makeCalculate(it.value(), ok);
        if (!(value == it.key()))
            return false;
    }
    return true;
}
