/*
 * Tests the boolean condition evaluator in two ways: fixed tables pin expected answers, quirks and
 * exact error texts, and a seeded random generator writes conditions whose answers are compared
 * with a recursive-descent reference built on the shared arithmetic. ConditionGenerator produces
 * the text and ReferenceCondition evaluates it independently. BooleanEvaluate must agree with it,
 * or fail exactly where the reference saw a division by zero. answerDigest renders fixed and
 * generated conditions into one text, which a child process under a Russian locale must reproduce,
 * so a decimal comma in the C library may change no answer.
 */
#include "core/evaluators/booleanevaluate.h"
#include "tests/core/evaluatereference.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <clocale>
#include <optional>
#include <string>

namespace {

// A recursive-descent evaluator of the conditions the generator writes:
// comparisons and logical operators on one level, right to left, below + and
// -, below * and /; every computed value keeps six significant digits.
class ReferenceCondition : public EvaluateReference::Arithmetic
{
public:
    // No answer when a division by zero happens anywhere.
    static std::optional<bool> evaluate(const QString& condition)
    {
        ReferenceCondition reference(condition);
        const double value = reference.comparison();
        // The flag is set even when the zero divisor sits on a side that cannot change the result,
        // such as the right of false&&, matching the evaluator's lack of short circuit.
        if (reference.m_divisionByZero)
            return std::nullopt;
        return value != 0.0;
    }

private:
    explicit ReferenceCondition(const QString& condition) : Arithmetic(condition) {}

    double comparison()
    {
        const double left = sum();
        // Two-character operators are tried before < and >, so <= is not read as < followed by an
        // operand starting with =.
        static const char* const operators[] = {"<=", ">=", "==", "!=", "&&", "||", "<", ">"};
        for (const char* op : operators) {
            if (!startsWith(op))
                continue;
            m_pos += std::strlen(op);
            // Recursing for the right side makes the chain associate to the right: 1<2<3 becomes
            // 1<(2<3), that is 1<1, which is false.
            const double right = comparison();
            const std::string o(op);
            // Each result is 0 or 1; && and || read any nonzero value, negative ones included, as
            // true.
            double value = 0.0;
            if (o == "<") value = left < right;
            else if (o == ">") value = left > right;
            else if (o == "<=") value = left <= right;
            else if (o == ">=") value = left >= right;
            else if (o == "==") value = left == right;
            else if (o == "!=") value = left != right;
            else if (o == "&&") value = left != 0.0 && right != 0.0;
            else value = left != 0.0 || right != 0.0;
            return EvaluateReference::roundToSix(value);
        }
        return left;
    }

    double operand() override
    {
        // Parentheses restart at comparison, so a group may hold a whole condition; the closing
        // ')' is stepped over without being looked at.
        if (peek() == '(') {
            ++m_pos;
            const double value = comparison();
            ++m_pos; // ")"
            return value;
        }
        // Here '!' only applies to a literal or a number, which is all the generator places after
        // it.
        const bool negate = peek() == '!';
        if (negate)
            ++m_pos;
        double value = 0.0;
        if (startsWith("true")) {
            m_pos += 4;
            value = 1.0;
        } else if (startsWith("false")) {
            m_pos += 5;
        } else {
            value = number();
        }
        // Negation treats only values above zero as true: !0 gives 1, while !2 gives 0.
        if (negate)
            value = value > 0.0 ? 0.0 : 1.0;
        return value;
    }
};

// Writes random conditions in the grammar the reference reads, with the same three levels of
// comparison, sum and product; a given seed yields the same sequence of texts on every run, which
// the digest and the random comparison rely on.
class ConditionGenerator
{
public:
    explicit ConditionGenerator(quint32 seed) : m_random(seed) {}

    QString next()
    {
        QString condition = comparison(0);
        EvaluateReference::insertBlanks(condition, m_random);
        return condition;
    }

private:
    QString pick(const QStringList& choices) { return choices.at(int(m_random.bounded(choices.size()))); }

    QString comparison(int depth)
    {
        QString text = sum(depth);
        // Up to two further operators join at most three sums, so chains such as a<b||c exercise
        // the right-to-left reading.
        for (int i = 0, more = int(m_random.bounded(3)); i < more; ++i)
            text += pick({"<", ">", "<=", ">=", "==", "!=", "&&", "||"}) + sum(depth);
        return text;
    }

    QString sum(int depth)
    {
        QString text = product(depth);
        // One sum in three gets a second product, and in product one in four gets a second
        // operand, which keeps most conditions short.
        if (m_random.bounded(3) == 0)
            text += pick({"+", "-"}) + product(depth);
        return text;
    }

    QString product(int depth)
    {
        QString text = operand(depth);
        if (m_random.bounded(4) == 0)
            text += pick({"*", "/"}) + operand(depth);
        return text;
    }

    // Every operand follows the start, "(" or an operator, where a minus sign
    // belongs to the number.
    QString operand(int depth)
    {
        // Groups nest at most three deep: from depth 3 on only plain operands are written, so the
        // recursion always ends.
        if (depth < 3 && m_random.bounded(4) == 0)
            return QLatin1Char('(') + comparison(depth + 1) + QLatin1Char(')');
        switch (m_random.bounded(6)) {
        case 0:
            return pick({"true", "false", "!true", "!false"});
        case 1:
            // Negated numbers 0 to 2 cover both results of '!': !0 is true, while !1 and !2 are
            // false.
            return QLatin1Char('!') + QString::number(m_random.bounded(3));
        case 2:
            // Only a minus sign is written, never a plus, which the evaluator rejects as a sign;
            // "-0" can come out and reads as zero.
            return QLatin1Char('-') + QString::number(m_random.bounded(10));
        case 3:
            // One-decimal values such as 2.5 make the answers depend on reading the '.' separator,
            // which is what the Russian-locale digest probes.
            return QString::number(m_random.bounded(10)) + QLatin1Char('.') + QString::number(m_random.bounded(10));
        default:
            return QString::number(m_random.bounded(10));
        }
    }

    QRandomGenerator m_random;
};

QString answerDigest()
{
    // These decimal conditions start the digest; a parse that stopped at the '.' would read 2.5 as
    // 2 and turn 2.5>2 false in the very first line.
    static const QStringList fixed{QStringLiteral("2.5>2"), QStringLiteral("2.5*2==5"), QStringLiteral("0.5"),
                                   QStringLiteral("1/3*3==0.999999"), QStringLiteral("-0.5<0")};
    QStringList lines;
    BooleanEvaluate evaluate;
    auto add = [&](const QString& condition) {
        bool ok = false;
        // Each line records the text, ok or the error string, and the answer, so a change in the
        // error path also alters the digest.
        const bool answer = evaluate.makeCalculate(condition, ok);
        lines << condition + QLatin1Char('\t') + (ok ? QStringLiteral("ok") : evaluate.getErrorString())
                + QLatin1Char('\t') + (answer ? QStringLiteral("true") : QStringLiteral("false"));
    };
    for (const QString& condition : fixed)
        add(condition);
    // With the seed fixed, the parent and the child, running the same code, generate the same 500
    // conditions.
    ConditionGenerator generator(20261214);
    for (int i = 0; i < 500; ++i)
        add(generator.next());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

VASOMER_SCENARIO(booleanDigest)
{
    // localeconv reports the decimal point of the C locale in effect while the scenario runs.
    return QString::fromLatin1(std::localeconv()->decimal_point) + QLatin1Char('\n') + answerDigest();
}

class TestBooleanEvaluate : public QObject
{
    Q_OBJECT

private:
    // Success is required before comparing, so a failed evaluation shows its error text instead of
    // a misleading wrong answer.
    static void check(const QString& condition, bool expected)
    {
        BooleanEvaluate evaluate;
        bool ok = false;
        const bool answer = evaluate.makeCalculate(condition, ok);
        QVERIFY2(ok, qPrintable(evaluate.getErrorString()));
        QCOMPARE(answer, expected);
    }

private slots:
    void selfTestConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("expected");
        const QList<QPair<const char*, bool>> table{
            {"2>1", true},
            {"2<5", true},
            {"2==3.22", false},
            {"3>=3", true},
            {"4<2", false},
            {"5>10", false},
            {"4<=2", false},
            {"5>=10", false},
            {"(4>2)&&(3<5)", true},
            {"(7>1)&&true", true},
            {"(5>2)&&false", false},
            {"true||(8==8)", true},
            {"(7>=6) != false", true},
            {"(4==4)!=false", true},
            {"(2 > 2)!=true", true},
            {"(2 <= 2)!=1", false},
            {"false != (5 < 2)", false},
            {"true", true},
            {"false", false},
            {"0", false},
            {"1", true},
            {"!true", false},
            {"!false", true},
            {"true||0", true},
            {"1||true", true},
            {"false||false", false},
            {"false&&true", false},
            {"1&&1", true},
            {"1&&true", true},
            {"false||true||false", true},
            {"false||true&&false", false},
            {"true&&(true||false)", true},
            {"(true)", true},
            {"(true)||(false)", true},
            {"((true)&&(false))", false},
            {"true != false", true},
            {"(5+5)>7.9", true},
            {"(5*2)!=2", true},
            {"((false)||(5>2))&&(((7+3)==10)!=0)", true},
        };
        // The count is pinned at 39, the number of log lines selfTestPasses expects from
        // testBooleanEvaluate.
        QCOMPARE(table.size(), 39);
        for (const auto& row : table)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
    }

    void selfTestConditions()
    {
        QFETCH(QString, condition);
        QFETCH(bool, expected);
        check(condition, expected);
    }

    void selfTestPasses()
    {
        // Static because a QtMessageHandler is a plain function pointer, so the lambda cannot
        // capture a local list; clearing it keeps a repeated run from counting earlier lines.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { lines << message; });
        const bool passed = testBooleanEvaluate();
        // The previous handler is restored before any check, since a failing QVERIFY returns at
        // once and would otherwise leave later output captured here.
        qInstallMessageHandler(previous);
        QVERIFY(passed);
        // One line per condition, in the order of the condition texts.
        QCOMPARE(lines.size(), 39);
        // "!false" comes first because '!' sorts below every other leading character in the table,
        // and "!false" sorts below "!true".
        QCOMPARE(lines.first(), QStringLiteral("CORRECT \"!false\" = true -> true"));
        for (const QString& line : std::as_const(lines))
            QVERIFY2(line.startsWith(QStringLiteral("CORRECT ")), qPrintable(line));
    }

    void quirks_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("expected");
        // arithmetic before comparison
        QTest::newRow("1+1==3") << QStringLiteral("1+1==3") << false;
        QTest::newRow("2*3>7") << QStringLiteral("2*3>7") << false;
        QTest::newRow("2>1+1") << QStringLiteral("2>1+1") << false;
        // Comparison results are numbers usable in arithmetic: 1+1 gives 2, which is nonzero and
        // so true.
        QTest::newRow("(2>1)+(3>1)") << QStringLiteral("(2>1)+(3>1)") << true;
        QTest::newRow("(2>1)+(3>1)==2") << QStringLiteral("(2>1)+(3>1)==2") << true;
        // one level for comparisons and logic, right to left
        QTest::newRow("1<2<3") << QStringLiteral("1<2<3") << false;
        QTest::newRow("3>2>1") << QStringLiteral("3>2>1") << true;
        // Read right to left, this is false&&(true||true), which is false, unlike the usual
        // grouping of && before ||.
        QTest::newRow("false&&true||true") << QStringLiteral("false&&true||true") << false;
        QTest::newRow("true||false&&false") << QStringLiteral("true||false&&false") << true;
        // 1==(1==0) becomes 1==0, which is false.
        QTest::newRow("1==1==0") << QStringLiteral("1==1==0") << false;
        // signs after operators, comparisons included
        QTest::newRow("2>-1") << QStringLiteral("2>-1") << true;
        QTest::newRow("2>=-1") << QStringLiteral("2>=-1") << true;
        QTest::newRow("-1==-1") << QStringLiteral("-1==-1") << true;
        QTest::newRow("0&&-1") << QStringLiteral("0||-1") << true;
        QTest::newRow("5-6<0") << QStringLiteral("5-6<0") << true;
        // After ')' a minus is subtraction, not a sign: 1-1 is 0, so false.
        QTest::newRow("(1)-1") << QStringLiteral("(1)-1") << false;
        QTest::newRow("-1") << QStringLiteral("-1") << true;
        // operands
        QTest::newRow("1&&!1") << QStringLiteral("1&&!1") << false;
        QTest::newRow("!0") << QStringLiteral("!0") << true;
        QTest::newRow("!5") << QStringLiteral("!5") << false;
        QTest::newRow("!1.5") << QStringLiteral("!1.5") << false;
        QTest::newRow("True") << QStringLiteral("True") << false;
        QTest::newRow("0.5") << QStringLiteral("0.5") << true;
        QTest::newRow("2=3") << QStringLiteral("2=3") << true;
        QTest::newRow("0=3") << QStringLiteral("0=3") << false;
        // six significant digits per computed value
        QTest::newRow("1/3*3==1") << QStringLiteral("1/3*3==1") << false;
        QTest::newRow("1/3*3==0.999999") << QStringLiteral("1/3*3==0.999999") << true;
        // Passing through the sum rounds 1234567 to 1.23457e6, that is 1234570.
        QTest::newRow("1234567+0==1234570") << QStringLiteral("1234567+0==1234570") << true;
        // blanks removed
        QTest::newRow("blanks") << QStringLiteral(" 1 0 > 9 ") << true;
        QTest::newRow("t r u e") << QStringLiteral("t r u e") << true;
        // juxtaposed groups: the last one is read as a number
        QTest::newRow("(0)(1)") << QStringLiteral("(0)(1)") << true;
        QTest::newRow("(1)(0)") << QStringLiteral("(1)(0)") << false;
        QTest::newRow("(1)(true)") << QStringLiteral("(1)(true)") << false;
    }

    void quirks()
    {
        QFETCH(QString, condition);
        QFETCH(bool, expected);
        check(condition, expected);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("message");
        const QString zero = QStringLiteral("BooleanEvaluate::calc division by zero");
        // A leading plus is not taken as a sign, unlike a leading minus.
        QTest::newRow("+1") << QStringLiteral("+1") << QStringLiteral("BooleanEvaluate::parce incorrect data");
        QTest::newRow("(+1)") << QStringLiteral("(+1)") << QStringLiteral("BooleanEvaluate::parce incorrect data");
        QTest::newRow("1&&") << QStringLiteral("1&&") << QStringLiteral("BooleanEvaluate::takeLastSymbols last symbols is empty");
        QTest::newRow("1<") << QStringLiteral("1<") << QStringLiteral("BooleanEvaluate::takeLastSymbols last symbols is empty");
        QTest::newRow("(1") << QStringLiteral("(1") << QStringLiteral("BooleanEvaluate::isZnak unknown symbols");
        QTest::newRow("x>1") << QStringLiteral("x>1") << QStringLiteral("BooleanEvaluate::isZnak unknown symbols");
        QTest::newRow("1)") << QStringLiteral("1)") << QStringLiteral("BooleanEvaluate::processBackBrace front brace not found");
        QTest::newRow("empty") << QString() << QStringLiteral("BooleanEvaluate::takeLastValue stack is empty");
        QTest::newRow("()") << QStringLiteral("()") << QStringLiteral("BooleanEvaluate::takeLastValue stack is empty");
        QTest::newRow("==1") << QStringLiteral("==1") << QStringLiteral("BooleanEvaluate::takeLastValue stack is empty");
        QTest::newRow("1/0") << QStringLiteral("1/0") << zero;
        // no short circuit: both sides are computed
        QTest::newRow("false&&1/0") << QStringLiteral("false&&(1/0)") << zero;
        QTest::newRow("true||1/0") << QStringLiteral("true||1/0>1") << zero;
    }

    void failures()
    {
        QFETCH(QString, condition);
        QFETCH(QString, message);
        BooleanEvaluate evaluate;
        // ok starts true so that the test shows makeCalculate itself sets it to false; the return
        // value must be false too.
        bool ok = true;
        QVERIFY(!evaluate.makeCalculate(condition, ok));
        QVERIFY(!ok);
        QCOMPARE(evaluate.getErrorString(), message);
    }

    void errorTextOutlivesLaterSuccess()
    {
        BooleanEvaluate evaluate;
        bool ok = true;
        // This pins that a successful call leaves the earlier error text in place and that a copy
        // keeps it; only ok tells the outcome of the latest call.
        evaluate.makeCalculate(QStringLiteral("1)"), ok);
        QVERIFY(evaluate.makeCalculate(QStringLiteral("1"), ok));
        QVERIFY(ok);
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("BooleanEvaluate::processBackBrace front brace not found"));
        const BooleanEvaluate copy(evaluate);
        QCOMPARE(copy.getErrorString(), evaluate.getErrorString());
    }

    void randomConditionsMatchReference()
    {
        ConditionGenerator generator(777);
        // One evaluator serves all 4000 conditions, so any state left by one call, a failure
        // included, would surface as a mismatch in a later one.
        BooleanEvaluate evaluate;
        int trueAnswers = 0;
        int falseAnswers = 0;
        int failures = 0;
        for (int i = 0; i < 4000; ++i) {
            const QString condition = generator.next();
            const std::optional<bool> expected = ReferenceCondition::evaluate(condition);
            bool ok = false;
            const bool answer = evaluate.makeCalculate(condition, ok);
            // No reference answer means a division by zero; the evaluator must then fail with that
            // exact message, and its answer is not compared.
            if (!expected) {
                QVERIFY2(!ok, qPrintable(condition));
                QCOMPARE(evaluate.getErrorString(), QStringLiteral("BooleanEvaluate::calc division by zero"));
                ++failures;
                continue;
            }
            QVERIFY2(ok, qPrintable(condition + QStringLiteral(": ") + evaluate.getErrorString()));
            QVERIFY2(answer == *expected, qPrintable(condition));
            ++(answer ? trueAnswers : falseAnswers);
        }
        // The counts guard the generator: more than 500 answers each way and at least one division
        // failure, so the match cannot pass on a one-sided mix.
        QVERIFY(trueAnswers > 500);
        QVERIFY(falseAnswers > 500);
        QVERIFY(failures > 0);
    }

    void sameAnswersUnderRussianLocale()
    {
        VASOMER_REQUIRE_LOCALE(QStringLiteral("ru_RU.UTF-8"));
        // The parent's digest, computed in its own locale, is the expected text; any line that a
        // decimal comma changes in the child makes the comparison fail.
        EvaluateReference::compareDigestUnderRussianLocale(QStringLiteral("booleanDigest"), answerDigest());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestBooleanEvaluate)
#include "tst_booleanevaluate.moc"
