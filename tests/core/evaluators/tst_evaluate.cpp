/*
 * Tests the arithmetic formula evaluator against fixed tables of formulas with exact values and
 * exact error messages. It also covers variable analysis and binding, element listing, copies, and
 * the number reading and %g formatting helpers in EvaluateNumber. A seeded FormulaGenerator writes
 * random formulas that are checked against ReferenceEvaluator, a recursive-descent reader built on
 * EvaluateReference::Arithmetic; whenever the reference meets a division by zero, Evaluate must
 * fail with the matching message. calculationDigest runs fixed and generated formulas through
 * Evaluate into one text, and the Russian-locale test hands it to EvaluateReference together with
 * the evaluateDigest scenario's name. Two probe subclasses expose the protected calc step, so the
 * exception type of each evaluator can be checked.
 */
#include "core/evaluators/booleanevaluate.h"
#include "core/evaluators/evaluate.h"
#include "core/evaluators/evaluatenumber.h"
#include "tests/core/evaluatereference.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <clocale>
#include <limits>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// Reaches the protected steps, where the evaluators' exceptions are seen.
class EvaluateProbe : public Evaluate
{
public:
    // Forwards to the protected calc with the operator as a char.
    // eachEvaluatorThrowsItsOwnException calls it with a zero divisor to get Evaluate's exception.
    double divide(double a, double b) { return calc(a, b, '/'); }
};

// Same probe for BooleanEvaluate, whose calc takes the operator as a string, not a char.
class BooleanEvaluateProbe : public BooleanEvaluate
{
public:
    double divide(double a, double b) { return calc(a, b, "/"); }
};

// A small recursive-descent evaluator of the formulas the generator below
// writes: numbers with an optional minus sign, + - * / and parentheses.
class ReferenceEvaluator : public EvaluateReference::Arithmetic
{
public:
    // No value when a division by zero happens anywhere in the formula.
    static std::optional<double> evaluate(const QString& formula)
    {
        ReferenceEvaluator reference(formula);
        // sum() still returns a number when some division had a zero divisor, so the inherited
        // flag is checked afterwards. This yields no value even when the zero divisor sits deep
        // inside nested groups.
        const double value = reference.sum();
        if (reference.m_divisionByZero)
            return std::nullopt;
        return value;
    }

private:
    explicit ReferenceEvaluator(const QString& formula) : Arithmetic(formula) {}

    // Adds parenthesised groups to the base grammar by recursing into sum. Plain, possibly signed,
    // numbers are left to the base's number().
    double operand() override
    {
        if (peek() == '(') {
            ++m_pos;
            const double value = sum();
            // The closing parenthesis is stepped over without being checked. The formulas come
            // from FormulaGenerator, which closes every group it opens.
            ++m_pos; // ")"
            return value;
        }
        return number();
    }
};

// Grammar mirrored by the three methods: an expression is terms joined by + or -, a term is
// factors joined by * or /, and a factor is a group or a number. Every choice draws from one
// seeded QRandomGenerator, so a seed always gives the same formula sequence.
class FormulaGenerator
{
public:
    explicit FormulaGenerator(quint32 seed) : m_random(seed) {}

    QString next()
    {
        QString formula = expression(0);
        // Blanks are added after the text is built, drawing from the same generator, so where they
        // land is also fixed by the seed.
        EvaluateReference::insertBlanks(formula, m_random);
        return formula;
    }

private:
    QString expression(int depth)
    {
        QString text = term(depth);
        // bounded(3) yields 0 to 2 extra terms, so an expression has one to three terms, each
        // joined by + or - with even odds.
        for (int i = 0, more = int(m_random.bounded(3)); i < more; ++i)
            text += (m_random.bounded(2) ? QStringLiteral("+") : QStringLiteral("-")) + term(depth);
        return text;
    }

    QString term(int depth)
    {
        QString text = factor(depth);
        // Also one to three factors. A '/' before a factor that is zero, such as "0" or "0.0", or
        // before a group summing to zero, is what gives the reference its division-by-zero cases.
        for (int i = 0, more = int(m_random.bounded(3)); i < more; ++i)
            text += (m_random.bounded(2) ? QStringLiteral("*") : QStringLiteral("/")) + factor(depth);
        return text;
    }

    // Every factor follows the start, "(" or an operator, where a minus sign
    // belongs to the number.
    QString factor(int depth)
    {
        // Groups open only at depths 0 to 2, so formulas nest at most three parentheses deep and
        // the recursion ends. Above that depth, one factor in four is a group.
        if (depth < 3 && m_random.bounded(4) == 0)
            return QLatin1Char('(') + expression(depth + 1) + QLatin1Char(')');
        QString number;
        // Four equally likely number shapes: one digit, up to three digits, "a.b" with both parts
        // below 100, and "0." followed by up to three digits. The fraction loses leading zeros:
        // drawing 12 and 7 gives "12.7", never "12.07".
        switch (m_random.bounded(4)) {
        case 0:
            number = QString::number(m_random.bounded(10));
            break;
        case 1:
            number = QString::number(m_random.bounded(1000));
            break;
        case 2:
            number = QString::number(m_random.bounded(100)) + QLatin1Char('.') + QString::number(m_random.bounded(100));
            break;
        default:
            number = QStringLiteral("0.") + QString::number(m_random.bounded(1000));
            break;
        }
        // One number in five gets a leading minus. This produces texts such as "2*-3" and "2--3",
        // which values_data shows Evaluate reads as signed numbers.
        return m_random.bounded(5) == 0 ? QLatin1Char('-') + number : number;
    }

    // Changing any bounded() call, or the order of the calls, changes every later formula for a
    // given seed, and with it the digest.
    QRandomGenerator m_random;
};

// One line per formula: the formula, the success flag and the value in full.
QString calculationDigest()
{
    // These cover rounding to six digits ("1/3*3", "1234567+0"), a second decimal point, division
    // of negatives and a product past six digits, matching rows in values_data.
    static const QStringList fixed{
        QStringLiteral("2.5*2"),   QStringLiteral("0.1+0.2"),   QStringLiteral("1/3*3"),
        QStringLiteral("1.5"),     QStringLiteral("-2.25/-0.5"), QStringLiteral("1234567+0"),
        QStringLiteral("1.2.3"),   QStringLiteral("100000*100000")};
    QStringList lines;
    // One Evaluate serves all 508 formulas, 8 fixed and 500 generated, one after another.
    Evaluate evaluate;
    auto add = [&](const QString& formula) {
        bool ok = false;
        const double value = evaluate.makeCalculate(formula, ok);
        // Success is written as "ok", not as getErrorString, because the error text survives later
        // successes (see errorTextOutlivesLaterSuccess). Seventeen significant digits expose any
        // difference in the double.
        lines << formula + QLatin1Char('\t') + (ok ? QStringLiteral("ok") : evaluate.getErrorString())
                + QLatin1Char('\t') + QString::number(value, 'g', 17);
    };
    for (const QString& formula : fixed)
        add(formula);
    // A fixed seed makes the digest the same on every run. It differs from the seed
    // randomFormulasMatchReference uses.
    FormulaGenerator generator(20261214);
    for (int i = 0; i < 500; ++i)
        add(generator.next());

    QList<QString> names;
    Evaluate withVariables;
    // The last digest line exercises the variable path: x*y with x=2.5 and y=-0.5 gives -1.25.
    withVariables.makeAnalyzeFormula(QStringLiteral("x*y"), names);
    withVariables.setVariablesValue(QStringLiteral("x"), QStringLiteral("2.5"));
    withVariables.setVariablesValue(QStringLiteral("y"), QStringLiteral("-0.5"));
    bool ok = false;
    lines << QString::number(withVariables.makeCalculate(ok), 'g', 17);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

VASOMER_SCENARIO(evaluateDigest)
{
    // The C library's current decimal point is written as the first line, ahead of the results.
    const char* point = std::localeconv()->decimal_point;
    return QString::fromLatin1(point) + QLatin1Char('\n') + calculationDigest();
}

class TestEvaluate : public QObject
{
    Q_OBJECT

private slots:
    // Exact-value rows, for example (8+2*5)/(1+3*2-4) = 18/3 = 6 and 11*6-(-10+4)*2 = 66+12 = 78.
    void selfTestFormulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("expected");
        QTest::newRow("0*100/2") << QStringLiteral("0*100/2") << 0.0;
        QTest::newRow("-2/-2") << QStringLiteral("-2/-2") << 1.0;
        QTest::newRow("4") << QStringLiteral("4") << 4.0;
        QTest::newRow("(8+2*5)/(1+3*2-4)") << QStringLiteral("(8+2*5)/(1+3*2-4)") << 6.0;
        QTest::newRow("(3+7)*9-(3+7)*8") << QStringLiteral("(3+7)*9-(3+7)*8") << 10.0;
        QTest::newRow("((1+2)*4)+3") << QStringLiteral("((1+2)*4)+3") << 15.0;
        QTest::newRow("11*6-(-10+4)*2") << QStringLiteral("11*6-(-10+4)*2") << 78.0;
        QTest::newRow("3+7*9-3+7*8") << QStringLiteral("3+7*9-3+7*8") << 119.0;
    }

    void selfTestFormulas()
    {
        QFETCH(QString, formula);
        QFETCH(double, expected);
        Evaluate evaluate;
        bool ok = false;
        const double value = evaluate.makeCalculate(formula, ok);
        QVERIFY(ok);
        // exactly, not within QCOMPARE's tolerance
        QVERIFY2(value == expected, qPrintable(QString::number(value, 'g', 17)));
    }

    // Only the boolean result of testEvaluate is checked here.
    void selfTestPasses() { QVERIFY(testEvaluate()); }

    // Left-to-right grouping: 2-3-4-5 is ((2-3)-4)-5 = -10, where grouping from the right would
    // give 2-(3-(4-5)) = -2.
    void values_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("expected");
        // left to right within a priority
        QTest::newRow("2-3-4-5") << QStringLiteral("2-3-4-5") << -10.0;
        QTest::newRow("8/4/2/2") << QStringLiteral("8/4/2/2") << 0.5;
        QTest::newRow("10-2-3-4") << QStringLiteral("10-2-3-4") << 1.0;
        QTest::newRow("(2*3*4)") << QStringLiteral("(2*3*4)") << 24.0;
        QTest::newRow("2+3*4*5") << QStringLiteral("2+3*4*5") << 62.0;
        QTest::newRow("7-(2-1)") << QStringLiteral("7-(2-1)") << 6.0;
        // minus signs
        QTest::newRow("2--3") << QStringLiteral("2--3") << 5.0;
        QTest::newRow("2*-3") << QStringLiteral("2*-3") << -6.0;
        QTest::newRow("(1)*-2") << QStringLiteral("(1)*-2") << -2.0;
        QTest::newRow("(1+2)-3") << QStringLiteral("(1+2)-3") << 0.0;
        QTest::newRow("(-3)") << QStringLiteral("(-3)") << -3.0;
        QTest::newRow("-2") << QStringLiteral("-2") << -2.0;
        // six significant digits per computed value
        QTest::newRow("1/3*3") << QStringLiteral("1/3*3") << 0.999999;
        QTest::newRow("2/3") << QStringLiteral("2/3") << 0.666667;
        QTest::newRow("100000*100000") << QStringLiteral("100000*100000") << 1e10;
        // The sum equals 1.23457e+06, the %g text numberFormats_data expects for 1234567. The lone
        // "1234567" is not computed, so it keeps all seven digits.
        QTest::newRow("1234567+0") << QStringLiteral("1234567+0") << 1234570.0;
        QTest::newRow("1234567") << QStringLiteral("1234567") << 1234567.0;
        QTest::newRow("0.1+0.2") << QStringLiteral("0.1+0.2") << 0.3;
        // The second point ends the number, as the "second point" row of numberTexts_data shows
        // for reading.
        QTest::newRow("1.2.3") << QStringLiteral("1.2.3") << 1.2;
        // blanks removed
        QTest::newRow("2 + 3") << QStringLiteral("2 + 3") << 5.0;
        // Spaces are removed before reading, so "1 2 3" joins into the single number 123.
        QTest::newRow("1 2 3") << QStringLiteral("1 2 3") << 123.0;
        QTest::newRow(" ( 2 . 5 ) * 2 ") << QStringLiteral(" ( 2 . 5 ) * 2 ") << 5.0;
        // juxtaposed groups: the last value is taken
        QTest::newRow("(2)(3)") << QStringLiteral("(2)(3)") << 3.0;
        QTest::newRow("2(3)") << QStringLiteral("2(3)") << 3.0;
        QTest::newRow("(2)3") << QStringLiteral("(2)3") << 3.0;
    }

    void values()
    {
        QFETCH(QString, formula);
        QFETCH(double, expected);
        Evaluate evaluate;
        bool ok = false;
        const double value = evaluate.makeCalculate(formula, ok);
        QVERIFY2(ok, qPrintable(evaluate.getErrorString()));
        QVERIFY2(value == expected, qPrintable(QString::number(value, 'g', 17)));
    }

    // Each row pins the exact message. "+2" fails in parce, but "2*+3" fails on an empty stack, so
    // a plus is never taken as a sign. Exponents, commas, '^' and tabs all end with the
    // unknown-variable message; only spaces are removed.
    void failures_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        const QString parce = QStringLiteral("Evaluate::parce incorrect data");
        const QString stack = QStringLiteral("Evaluate::takeLastValue stack is empty");
        const QString last = QStringLiteral("Evaluate::takeLastSymbols last symbols is empty");
        const QString unknown = QStringLiteral("Evaluate::addValue Unknown variable");
        const QString zero = QStringLiteral("Evaluate::calc division by zero");
        QTest::newRow("+2") << QStringLiteral("+2") << parce;
        QTest::newRow("(+2)") << QStringLiteral("(+2)") << parce;
        QTest::newRow("2*+3") << QStringLiteral("2*+3") << stack;
        QTest::newRow("2+") << QStringLiteral("2+") << last;
        QTest::newRow("2*(") << QStringLiteral("2*(") << last;
        QTest::newRow("(2") << QStringLiteral("(2") << QStringLiteral("Evaluate::isZnak unknown symbols");
        QTest::newRow("2)") << QStringLiteral("2)") << QStringLiteral("Evaluate::processBackBrace front brace not found");
        QTest::newRow("empty") << QString() << stack;
        QTest::newRow("blanks only") << QStringLiteral("   ") << stack;
        QTest::newRow("()") << QStringLiteral("()") << stack;
        QTest::newRow("1/0") << QStringLiteral("1/0") << zero;
        QTest::newRow("1/(2-2)") << QStringLiteral("1/(2-2)") << zero;
        // A negative zero divisor is caught as well.
        QTest::newRow("1/-0") << QStringLiteral("1/-0") << zero;
        QTest::newRow("a+1") << QStringLiteral("a+1") << unknown;
        QTest::newRow("2^3") << QStringLiteral("2^3") << unknown;
        QTest::newRow("1e3") << QStringLiteral("1e3") << unknown;
        QTest::newRow("2,5") << QStringLiteral("2,5") << unknown;
        QTest::newRow("tab") << QStringLiteral("2\t+1") << unknown;
    }

    void failures()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        Evaluate evaluate;
        // ok starts true, so the test proves that a failure sets it false; the returned value is
        // 0.0.
        bool ok = true;
        QCOMPARE(evaluate.makeCalculate(formula, ok), 0.0);
        QVERIFY(!ok);
        QCOMPARE(evaluate.getErrorString(), message);
    }

    // The error text is not cleared by a later success, so callers have to judge a result by ok,
    // never by an empty getErrorString.
    void errorTextOutlivesLaterSuccess()
    {
        Evaluate evaluate;
        bool ok = true;
        evaluate.makeCalculate(QStringLiteral("1/0"), ok);
        QVERIFY(!ok);
        QCOMPARE(evaluate.makeCalculate(QStringLiteral("1+1"), ok), 2.0);
        QVERIFY(ok);
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::calc division by zero"));
    }

    void variables()
    {
        Evaluate evaluate;
        QList<QString> names;
        // Names come back in formula order. isReady stays false until every name has a value, and
        // setVariablesValue refuses a name that is not in the formula.
        QVERIFY(evaluate.makeAnalyzeFormula(QStringLiteral("x*y+z"), names));
        QCOMPARE(names, (QList<QString>{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
        QVERIFY(!evaluate.isReady());
        QVERIFY(!evaluate.setVariablesValue(QStringLiteral("w"), QStringLiteral("1")));
        QVERIFY(evaluate.setVariablesValue(QStringLiteral("x"), QStringLiteral("2")));
        QVERIFY(evaluate.setVariablesValue(QStringLiteral("y"), QStringLiteral("3")));
        QVERIFY(!evaluate.isReady());

        bool ok = true;
        QCOMPARE(evaluate.makeCalculate(ok), 0.0);
        QVERIFY(!ok);
        // The message names the first unbound variable.
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::addValue uninitialized variable z"));

        QVERIFY(evaluate.setVariablesValue(QStringLiteral("z"), QStringLiteral("4")));
        QVERIFY(evaluate.isReady());
        QCOMPARE(evaluate.makeCalculate(ok), 10.0);
        QVERIFY(ok);

        // Values are texts read as numbers when they are used.
        QVERIFY(evaluate.setVariablesValue(QStringLiteral("x"), QStringLiteral("2.5")));
        QVERIFY(evaluate.setVariablesValue(QStringLiteral("z"), QStringLiteral("-3")));
        // x*y+z = 2.5*3 + -3 = 4.5.
        QCOMPARE(evaluate.makeCalculate(ok), 4.5);
        QVERIFY(evaluate.setVariablesValue(QStringLiteral("x"), QStringLiteral("abc")));
        // "abc" reads as 0, as in numberTexts_data, so 0*3 + -3 = -3, and ok stays true.
        QCOMPARE(evaluate.makeCalculate(ok), -3.0);
        QVERIFY(ok);

        // The same formula again is not analysed again.
        names.clear();
        QVERIFY(evaluate.makeAnalyzeFormula(QStringLiteral("x*y+z"), names));
        // The list is not refilled and the bound values are kept, so isReady stays true.
        QVERIFY(names.isEmpty());
        QVERIFY(evaluate.isReady());
    }

    void variableNames_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("names");
        // Byte order puts uppercase before lowercase and Cyrillic after Latin. A leading minus
        // stays part of the name, and '_' and '^' do not split names.
        QTest::newRow("sorted by bytes") << QStringLiteral("b+a*я+B") << QStringList{"B", "a", "b", "я"};
        QTest::newRow("numbers are no names") << QStringLiteral("1.5*x-2") << QStringList{"x"};
        QTest::newRow("a sign belongs to the name") << QStringLiteral("-x*(-y)") << QStringList{"-x", "-y"};
        QTest::newRow("once per name") << QStringLiteral("x+x*x") << QStringList{"x"};
        QTest::newRow("operand characters") << QStringLiteral("a_1+b^2") << QStringList{"a_1", "b^2"};
        QTest::newRow("none") << QStringLiteral("(1+2)") << QStringList{};
    }

    void variableNames()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, names);
        Evaluate evaluate;
        QList<QString> found;
        QVERIFY(evaluate.makeAnalyzeFormula(formula, found));
        QCOMPARE(QStringList(found), names);
    }

    void cyrillicVariable()
    {
        Evaluate evaluate;
        QList<QString> names;
        // The spaces are stripped, so the name is exactly "длина", and 3.5*2 = 7.
        QVERIFY(evaluate.makeAnalyzeFormula(QStringLiteral("длина * 2"), names));
        QCOMPARE(names, QList<QString>{QStringLiteral("длина")});
        QVERIFY(evaluate.setVariablesValue(QStringLiteral("длина"), QStringLiteral("3.5")));
        bool ok = false;
        QCOMPARE(evaluate.makeCalculate(ok), 7.0);
        QVERIFY(ok);
    }

    void powerOnlyThroughAValue()
    {
        // The scan never cuts at "^", but a value text "^" is an operator.
        Evaluate evaluate;
        QList<QString> names;
        QVERIFY(evaluate.makeAnalyzeFormula(QStringLiteral("(2)(3)p"), names));
        QCOMPARE(names, QList<QString>{QStringLiteral("p")});
        // With p bound to "^", the elements read as the two group values with "^" between them,
        // 2^3 = 8, rather than the last value alone.
        evaluate.setVariablesValue(QStringLiteral("p"), QStringLiteral("^"));
        bool ok = false;
        QCOMPARE(evaluate.makeCalculate(ok), 8.0);
        QVERIFY(ok);
    }

    void analysisFailures_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("+x") << QStringLiteral("+x") << QStringLiteral("Evaluate::parce incorrect data");
        QTest::newRow("x*") << QStringLiteral("x*") << QStringLiteral("Evaluate::takeLastSymbols last symbols is empty");
    }

    void analysisFailures()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        Evaluate evaluate;
        QList<QString> names;
        // A failed analysis reports no names and leaves its message in getErrorString.
        QVERIFY(!evaluate.makeAnalyzeFormula(formula, names));
        QVERIFY(names.isEmpty());
        QCOMPARE(evaluate.getErrorString(), message);
        // The failed formula is forgotten, so it fails again.
        QVERIFY(!evaluate.makeAnalyzeFormula(formula, names));
    }

    void elements_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("elements");
        // An empty element follows each "(" and ")". A leading minus appears as an empty element
        // before "-" in "-2/-2". Spaces vanish, so " x " becomes "x".
        QTest::newRow("2*(3+4)") << QStringLiteral("2*(3+4)")
                                 << QStringList{"2", "*", "(", "", "3", "+", "4", ")", ""};
        QTest::newRow("-2/-2") << QStringLiteral("-2/-2") << QStringList{"", "-", "2", "/", "", "-", "2"};
        QTest::newRow("x") << QStringLiteral(" x ") << QStringList{"x"};
    }

    void elements()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, elements);
        Evaluate evaluate;
        // Before any analysis, getAllElements returns false and leaves the list as it was.
        // Analysing "9-8" first shows that only the last formula's elements are returned.
        QList<QString> found{QStringLiteral("kept")};
        QVERIFY(!evaluate.getAllElements(found));
        QCOMPARE(found, QList<QString>{QStringLiteral("kept")});
        QList<QString> names;
        // Elements describe the formula analysed last, not the ones before.
        QVERIFY(evaluate.makeAnalyzeFormula(QStringLiteral("9-8"), names));
        QVERIFY(evaluate.makeAnalyzeFormula(formula, names));
        found.clear();
        QVERIFY(evaluate.getAllElements(found));
        QCOMPARE(QStringList(found), elements);
    }

    void copiesAreIndependent()
    {
        Evaluate original;
        QList<QString> names;
        original.makeAnalyzeFormula(QStringLiteral("x+1"), names);
        original.setVariablesValue(QStringLiteral("x"), QStringLiteral("1"));
        // The copy constructor and assignment each keep their own values: 1+1=2, 10+1=11 and
        // 100+1=101.
        Evaluate copy(original);
        copy.setVariablesValue(QStringLiteral("x"), QStringLiteral("10"));
        Evaluate assigned;
        assigned = copy;
        assigned.setVariablesValue(QStringLiteral("x"), QStringLiteral("100"));
        bool ok = false;
        QCOMPARE(original.makeCalculate(ok), 2.0);
        QCOMPARE(copy.makeCalculate(ok), 11.0);
        QCOMPARE(assigned.makeCalculate(ok), 101.0);
    }

    void tableOfAnotherFormulaIsUsed()
    {
        Evaluate evaluate;
        QList<QString> names;
        evaluate.makeAnalyzeFormula(QStringLiteral("x"), names);
        evaluate.setVariablesValue(QStringLiteral("x"), QStringLiteral("5"));
        bool ok = false;
        // A formula passed directly is calculated with the variables of the last analysed formula:
        // x=5, so x*x=25.
        QCOMPARE(evaluate.makeCalculate(QStringLiteral("x*x"), ok), 25.0);
        QVERIFY(ok);
    }

    // Numbers are read as atof and written as printf("%g") do in the C locale.
    void numberTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("decimal") << "2.5" << 2.5;
        QTest::newRow("comma stops") << "2,5" << 2.0;
        QTest::newRow("trailing text") << " 7x" << 7.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("two signs") << "--3" << 0.0;
        QTest::newRow("plus and point") << "+.5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("bare exponent") << "1e" << 1.0;
        QTest::newRow("second point") << "1.2.3" << 1.2;
        QTest::newRow("hexadecimal") << "0x10" << 16.0;
        QTest::newRow("hex without digits") << "0x" << 0.0;
        QTest::newRow("hex fraction") << "0x.8" << 0.5;
        QTest::newRow("overflow") << "1e400" << inf;
        QTest::newRow("negative overflow") << "-1e400" << -inf;
        QTest::newRow("underflow") << "1e-400" << 0.0;
        QTest::newRow("infinity") << "inf" << inf;
        QTest::newRow("smallest") << "4.9e-324" << 4.9e-324;
        // The sign of zero, as atof gives it: only a number read carries one.
        QTest::newRow("sign, point") << "-." << 0.0;
        QTest::newRow("sign, letters") << "-abc" << 0.0;
        QTest::newRow("sign, exponent") << "-e5" << 0.0;
        QTest::newRow("sign, blank, number") << "- 1" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("negative zero") << "-0" << -0.0;
        QTest::newRow("negative zero, hex prefix") << "-0x" << -0.0;
        QTest::newRow("negative underflow") << "-1e-400" << -0.0;
    }

    void numberTexts()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // Comparing signbit as well as value is needed because -0.0 == 0.0 would let a wrong sign
        // pass.
        const double read = EvaluateNumber::read(text.toStdString());
        QVERIFY2(read == value && std::signbit(read) == std::signbit(value),
                 qPrintable(QString::number(read, 'g', 17) + (std::signbit(read) ? " (negative)" : "")));
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("six digits") << 123456.0 << "123456";
        // Six significant digits, with exponent notation once the exponent reaches 6. 1234565 lies
        // exactly halfway and rounds to the even digit, 1.23456e+06.
        QTest::newRow("seven digits") << 1234567.0 << "1.23457e+06";
        QTest::newRow("ten billion") << 1e10 << "1e+10";
        QTest::newRow("tie to even") << 1234565.0 << "1.23456e+06";
        QTest::newRow("small") << 0.00001 << "1e-05";
        QTest::newRow("third") << 1.0 / 3.0 << "0.333333";
        QTest::newRow("sum") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative zero") << -0.0 << "-0";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }

    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(EvaluateNumber::formatG(value)), text);
    }

    // Runs 4000 formulas from seed 4242. Each must match the reference exactly, or fail with the
    // division-by-zero message where the reference has no value.
    void randomFormulasMatchReference()
    {
        FormulaGenerator generator(4242);
        Evaluate evaluate;
        int failures = 0;
        for (int i = 0; i < 4000; ++i) {
            const QString formula = generator.next();
            const std::optional<double> expected = ReferenceEvaluator::evaluate(formula);
            bool ok = false;
            const double value = evaluate.makeCalculate(formula, ok);
            if (!expected) {
                QVERIFY2(!ok, qPrintable(formula));
                QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::calc division by zero"));
                ++failures;
                continue;
            }
            QVERIFY2(ok, qPrintable(formula + QStringLiteral(": ") + evaluate.getErrorString()));
            if (value != *expected) {
                QFAIL(qPrintable(QStringLiteral("%1 gives %2, expected %3")
                                     .arg(formula, QString::number(value, 'g', 17),
                                          QString::number(*expected, 'g', 17))));
            }
        }
        // The generator makes both outcomes.
        QVERIFY(failures > 0);
        // The failures must stay under half, so most generated formulas are still checked by
        // value.
        QVERIFY(failures < 2000);
    }

    void eachEvaluatorThrowsItsOwnException()
    {
        // The two exception types must differ, and the arithmetic one must derive from
        // std::exception.
        static_assert(!std::is_same_v<Evaluate::EvaluateException, BooleanEvaluate::EvaluateException>);
        static_assert(std::is_base_of_v<std::exception, Evaluate::EvaluateException>);
        EvaluateProbe arithmetic;
        BooleanEvaluateProbe boolean;
        QString caught;
        try {
            // The inner catch of the other evaluator's type must not match, so the outer catch is
            // the one that receives the exception.
            try {
                arithmetic.divide(1, 0);
            } catch (const BooleanEvaluate::EvaluateException&) {
                QFAIL("the arithmetic evaluator threw the boolean evaluator's exception");
            }
        } catch (const Evaluate::EvaluateException& e) {
            caught = e.message();
        }
        QCOMPARE(caught, QStringLiteral("Evaluate::calc division by zero"));
        try {
            try {
                boolean.divide(1, 0);
            } catch (const Evaluate::EvaluateException&) {
                QFAIL("the boolean evaluator threw the arithmetic evaluator's exception");
            }
        } catch (const BooleanEvaluate::EvaluateException& e) {
            caught = e.message();
        }
        QCOMPARE(caught, QStringLiteral("BooleanEvaluate::calc division by zero"));
    }

    void sameResultsUnderRussianLocale()
    {
        VASOMER_REQUIRE_LOCALE(QStringLiteral("ru_RU.UTF-8"));
        // The fixed seed in calculationDigest means both the scenario and this process generate
        // the same formulas.
        EvaluateReference::compareDigestUnderRussianLocale(QStringLiteral("evaluateDigest"), calculationDigest());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestEvaluate)
#include "tst_evaluate.moc"
