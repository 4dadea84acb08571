#pragma once

// Shared by the tests of the arithmetic and the boolean evaluator: the
// independent reference they compare with, random blanks, and the check that
// a calculation digest does not change under a locale with a decimal comma.

#include "testsupport.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <charconv>
#include <cstring>
#include <string>

namespace EvaluateReference {

// Six significant digits, as the evaluators keep them for every computed value.
inline double roundToSix(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, 5);
    double rounded = 0.0;
    std::from_chars(buffer, written.ptr, rounded, std::chars_format::scientific);
    return rounded;
}

// The arithmetic of a recursive-descent reference evaluator: + and - below *
// and /, left to right, every computed value rounded to six digits. The
// derived evaluator reads the operands, parentheses included.
class Arithmetic
{
public:
    virtual ~Arithmetic() = default;

protected:
    explicit Arithmetic(const QString& text) : m_text(QString(text).remove(QLatin1Char(' ')).toStdString()) {}

    virtual double operand() = 0;

    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool startsWith(const char* token) const { return m_text.compare(m_pos, std::strlen(token), token) == 0; }

    double sum()
    {
        double value = product();
        while (peek() == '+' || peek() == '-') {
            const char op = m_text[m_pos++];
            const double right = product();
            value = roundToSix(op == '+' ? value + right : value - right);
        }
        return value;
    }

    double product()
    {
        double value = operand();
        while (peek() == '*' || peek() == '/') {
            const char op = m_text[m_pos++];
            const double right = operand();
            if (op == '/' && right == 0.0)
                m_divisionByZero = true;
            value = roundToSix(op == '*' ? value * right : (right == 0.0 ? 0.0 : value / right));
        }
        return value;
    }

    // A number with an optional minus sign.
    double number()
    {
        const size_t begin = m_pos;
        if (peek() == '-')
            ++m_pos;
        while ((peek() >= '0' && peek() <= '9') || peek() == '.')
            ++m_pos;
        return QByteArray::fromStdString(m_text.substr(begin, m_pos - begin)).toDouble();
    }

    std::string m_text;
    size_t m_pos = 0;
    bool m_divisionByZero = false;
};

// Blanks anywhere are ignored by the evaluators.
inline void insertBlanks(QString& text, QRandomGenerator& random)
{
    for (int i = 0, blanks = int(random.bounded(3)); i < blanks; ++i)
        text.insert(int(random.bounded(text.size() + 1)), QLatin1Char(' '));
}

// The scenario writes the C library's decimal point, a newline and its digest.
inline void compareDigestUnderRussianLocale(const QString& scenario, const QString& digest)
{
    const TestSupport::ChildResult child =
        TestSupport::runScenario(scenario, {{QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8")}});
    QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
    const qsizetype newline = child.output.indexOf(QLatin1Char('\n'));
    // The C library in the child really uses a decimal comma.
    QCOMPARE(child.output.left(newline), QStringLiteral(","));
    QCOMPARE(child.output.mid(newline + 1), digest);
}

} // namespace EvaluateReference
