/*
 * Decides conditions by turning their text into postfix order and then reducing that on a stack of
 * texts. makeCalculate strips blanks, resets the parse state and runs parce under runGuarded.
 * parce places each operand in m_postfix and passes each operator through the m_operators stack,
 * and makeCalc then reduces m_postfix. Operands stay text until an operator needs them, when
 * takeValue reads true, false, a leading ! or a number; each computed value goes back on the stack
 * as text.
 */
#include "core/evaluators/booleanevaluate.h"

#include "core/evaluators/evaluatenumber.h"
#include "core/logcategories.h"

#include <QDebug>
#include <QMap>

#include <cmath>

namespace {

// Neither '!' nor '=' is a delimiter: a '!' stays part of its operand, and '=' only counts inside
// the two-character pairs that parce tries first.
bool isSingleDelimiter(char c)
{
    return c == '(' || c == ')' || c == '*' || c == '/' || c == '+' || c == '-' || c == '<' || c == '>';
}

// 1: * and /; 2: + and -; 3: comparisons and logical operators; 0: anything
// else, "(" included.
int level(const std::string& op)
{
    if (op == "*" || op == "/")
        return 1;
    if (op == "+" || op == "-")
        return 2;
    if (op == "<" || op == ">" || op == "<=" || op == ">=" || op == "==" || op == "!=" || op == "&&"
        || op == "||")
        return 3;
    return 0;
}

} // namespace

// The handler given to the base throws this class's own EvaluateException with the message it
// receives.
BooleanEvaluate::BooleanEvaluate()
    : EvaluateBase("BooleanEvaluate", [](const QString& message) { throw EvaluateException(message); })
{
}

BooleanEvaluate::BooleanEvaluate(const BooleanEvaluate& other) = default;

BooleanEvaluate& BooleanEvaluate::operator=(const BooleanEvaluate& other) = default;

bool BooleanEvaluate::makeCalculate(QString formula, bool& ok)
{
    const std::string text = withoutBlanks(formula);
    resetEvaluate();
    // A failed run sets ok false, and the ok test below then answers false whatever m_result
    // holds.
    ok = runGuarded([&] { parce(unsigned(text.size()), text.data()); });
    return ok && m_result != 0.0; // NaN counts as true
}

// start marks the first character of the operand being read, and an operand is placed only when a
// delimiter ends it. Example "3>=3": at i=1 the pair ">=" places "3", i steps over '=', start
// becomes 3, and the tail "3" is placed after the loop, giving 3 3 >= and the value 1.
void BooleanEvaluate::parce(unsigned int length, const char* text)
{
    bool operandPlaced = false;
    unsigned int start = 0;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned int operandLength = i - start;
        // Pairs are tried before single characters, so "<=" is never read as '<' followed by an
        // operand that starts with '='.
        if (i + 1 < length) {
            const std::string pair(text + i, 2);
            if (isDoubleSumbolZnak(pair)) {
                if (operandLength > 0) {
                    addValue(text + start, operandLength);
                    operandPlaced = true;
                }
                processDoubleSymbols(pair);
                m_afterClosing = false;
                ++i;
                start = i + 1;
                continue;
            }
        }
        const char c = text[i];
        if (!isSingleDelimiter(c))
            continue;
        // When endsOperand keeps the character in the operand, start does not move and the
        // character stays in the text read so far.
        if (!endsOperand(c, operandLength, operandPlaced))
            continue;
        if (operandLength > 0) {
            addValue(text + start, operandLength);
            operandPlaced = true;
        }
        const std::string op(1, c);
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
        case '+':
        case '-':
            addHightPriority(op);
            break;
        // Only '<' and '>' reach here, because every other single delimiter has its own case.
        default:
            addLowLowPriority(op);
            break;
        }
        m_afterClosing = c == ')';
        start = i + 1;
    }
    // An empty condition has no last operand to miss; it ends with nothing to read.
    if (length > 0)
        takeLastSymbols(text + start, int(length - start));
    addAllZnak();
    m_result = makeCalc();
}

void BooleanEvaluate::addValue(const char* text, unsigned int length)
{
    if (length > 0)
        m_postfix.emplace_back(text, length);
}

void BooleanEvaluate::addZnak(const std::string& op)
{
    m_postfix.push_back(op);
}

// Moves pending * / + - to the output and stops at "(" or at a comparison or logical operator.
// With "5-2+1" the '-' leaves before '+' is pushed, giving 5 2 - 1 + and 4. In "1<2+3" the '<'
// stays below the '+', so the sum is compared: 1<5.
void BooleanEvaluate::addHightPriority(const std::string& op)
{
    while (!m_operators.empty() && (level(m_operators.back()) == 1 || level(m_operators.back()) == 2)) {
        addZnak(m_operators.back());
        m_operators.pop_back();
    }
    m_operators.push_back(op);
}

void BooleanEvaluate::addLowLowPriority(const std::string& op)
{
    // The same as for + and -: leaving the comparison and logical operators
    // on the stack is what applies them from right to left.
    addHightPriority(op);
}

bool BooleanEvaluate::processDoubleSymbols(const std::string& text)
{
    if (!isDoubleSumbolZnak(text))
        return false;
    // With "false||true&&false" both operators stay on the stack and && is applied first:
    // false||(true&&false), which is 0.
    addLowLowPriority(text);
    return true;
}

void BooleanEvaluate::processNotSymbol()
{
    // Negation belongs to the operand; takeValue applies it.
}

// A tail of length 0 or less places nothing.
void BooleanEvaluate::takeLastSymbols(const char* text, int length)
{
    checkLastSymbols(length);
    addValue(text, unsigned(length > 0 ? length : 0));
}

// A lone element is read through takeValue, because the final read below uses
// EvaluateNumber::read, and takeValue is what turns true, false and a leading '!' into numbers.
double BooleanEvaluate::makeCalc()
{
    if (m_postfix.size() == 1)
        return takeValue(m_postfix.front());
    TextStack stack;
    for (std::string& element : m_postfix) {
        if (isZnak(element)) {
            // The top of the stack is the right operand: for 7 2 -, b is 2 and a is 7.
            const double b = takeLastValue(stack);
            const double a = takeLastValue(stack);
            // The text form keeps six significant digits of every computed value.
            stack.push(EvaluateNumber::formatG(calc(a, b, getZnak(element))));
        } else {
            stack.push(element);
        }
    }
    if (stack.empty())
        fail("takeLastValue stack is empty");
    return EvaluateNumber::read(stack.top());
}

double BooleanEvaluate::takeLastValue(TextStack& stack)
{
    if (stack.empty())
        fail("takeLastValue stack is empty");
    // Popped operands go through takeValue, so true, false and !operands also work inside longer
    // conditions.
    const double value = takeValue(stack.top());
    stack.pop();
    return value;
}

double BooleanEvaluate::takeValue(std::string& text)
{
    const bool negate = !text.empty() && text[0] == '!';
    const std::string operand = negate ? text.substr(1) : text;
    double value = 0.0;
    if (operand == "true")
        value = 1.0;
    else if (operand == "false")
        value = 0.0;
    else
        value = EvaluateNumber::read(operand);
    // Only a positive value negates to 0: !3 is 0, while !0 and !-1 are both 1.
    if (negate)
        value = value > 0.0 ? 0.0 : 1.0;
    return value;
}

// Comparisons and logical operators answer 1 or 0, so their results can feed arithmetic: (2<3)+1
// is 2.
double BooleanEvaluate::calc(double a, double b, const std::string& op)
{
    if (op == "*")
        return a * b;
    if (op == "+")
        return a + b;
    if (op == "-")
        return a - b;
    if (op == "/") {
        if (b == 0.0)
            fail("calc division by zero");
        return a / b;
    }
    if (op == "^")
        return std::pow(a, b);
    if (op == "<")
        return a < b ? 1.0 : 0.0;
    if (op == ">")
        return a > b ? 1.0 : 0.0;
    if (op == "<=")
        return a <= b ? 1.0 : 0.0;
    if (op == ">=")
        return a >= b ? 1.0 : 0.0;
    if (op == "==")
        return a == b ? 1.0 : 0.0;
    if (op == "!=")
        return a == b ? 0.0 : 1.0;
    // Both values are already computed when && or || is reached, and only zero versus non-zero
    // matters: 2&&-1 is 1.
    if (op == "&&") {
        if (a == 0.0)
            return 0.0;
        return b == 0.0 ? 0.0 : 1.0;
    }
    if (op == "||") {
        if (a != 0.0)
            return 1.0;
        return b == 0.0 ? 0.0 : 1.0;
    }
    return 0.0;
}

// A one-character text is an operator, a digit or an error, so a one-letter operand such as "x"
// fails. Longer text is an operator only when it is one of the pairs, so "true", "12" and "!1" are
// operands.
bool BooleanEvaluate::isZnak(const std::string& text)
{
    if (text.size() == 1) {
        const char c = text[0];
        if (c == '*' || c == '+' || c == '-' || c == '/' || c == '<' || c == '>' || c == '^')
            return true;
        if (c >= '0' && c <= '9')
            return false;
        fail("isZnak unknown symbols");
    }
    return isDoubleSumbolZnak(text);
}

// The size test keeps out '<' and '>', which also have level 3.
bool BooleanEvaluate::isDoubleSumbolZnak(const std::string& text)
{
    return text.size() == 2 && level(text) == 3;
}

std::string BooleanEvaluate::getZnak(const std::string& text)
{
    return text;
}

bool BooleanEvaluate::isLowZnak(const std::string& first, const std::string& second)
{
    return first != second;
}

bool testBooleanEvaluate()
{
    const QMap<QString, bool> conditions{
        {QStringLiteral("2>1"), true},
        {QStringLiteral("2<5"), true},
        {QStringLiteral("2==3.22"), false},
        {QStringLiteral("3>=3"), true},
        {QStringLiteral("4<2"), false},
        {QStringLiteral("5>10"), false},
        {QStringLiteral("4<=2"), false},
        {QStringLiteral("5>=10"), false},
        {QStringLiteral("(4>2)&&(3<5)"), true},
        {QStringLiteral("(7>1)&&true"), true},
        {QStringLiteral("(5>2)&&false"), false},
        {QStringLiteral("true||(8==8)"), true},
        {QStringLiteral("(7>=6) != false"), true},
        {QStringLiteral("(4==4)!=false"), true},
        {QStringLiteral("(2 > 2)!=true"), true},
        {QStringLiteral("(2 <= 2)!=1"), false},
        {QStringLiteral("false != (5 < 2)"), false},
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("1"), true},
        {QStringLiteral("!true"), false},
        {QStringLiteral("!false"), true},
        {QStringLiteral("true||0"), true},
        {QStringLiteral("1||true"), true},
        {QStringLiteral("false||false"), false},
        {QStringLiteral("false&&true"), false},
        {QStringLiteral("1&&1"), true},
        {QStringLiteral("1&&true"), true},
        {QStringLiteral("false||true||false"), true},
        {QStringLiteral("false||true&&false"), false},
        {QStringLiteral("true&&(true||false)"), true},
        {QStringLiteral("(true)"), true},
        {QStringLiteral("(true)||(false)"), true},
        {QStringLiteral("((true)&&(false))"), false},
        {QStringLiteral("true != false"), true},
        {QStringLiteral("(5+5)>7.9"), true},
        {QStringLiteral("(5*2)!=2"), true},
        {QStringLiteral("((false)||(5>2))&&(((7+3)==10)!=0)"), true},
    };
    // The map runs the conditions in the order of their text. A condition that cannot be computed
    // answers false, so it passes only where false is expected.
    bool allCorrect = true;
    BooleanEvaluate evaluate;
    for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it) {
        bool ok = false;
        const bool answer = evaluate.makeCalculate(it.key(), ok);
        qCDebug(lcCore) << (ok ? "CORRECT" : "BAD") << it.key() << "=" << it.value() << "->" << ok;
        if (answer != it.value())
            allCorrect = false;
    }
    return allCorrect;
}
