/*
 * Checks TextHelper's text utilities with Qt Test: file stamps, number and time formatting, path
 * line breaking, string and list helpers, transliteration, Windows-1251 decoding, Russian age
 * words and edit distance. Most checks are data-driven, with a _data slot filling rows that its
 * paired slot reads back through QFETCH. Behaviour that depends on the process environment (time
 * zone, locale) runs through TestSupport::runScenario, which starts a child with the given
 * variables and returns its output, exit code and error text. The child side of those runs is the
 * VASOMER_SCENARIO bodies at the top, named by the same strings the parent passes. Several checks
 * compare against Qt's own number formatting or codec, so the helper's text must match Qt's byte
 * for byte.
 */
#include "core/text/texthelper.h"
#include "testsupport.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QTextCodec>
#include <QVariant>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

// Runs in a child process whose locale comes from the environment.
VASOMER_SCENARIO(decimalSeparator)
{
    // Four results are joined by '|' so the parent can compare one line: the separator itself, 2.5
    // with one fixed decimal, 2.50 with three decimals trimmed, and 1234567 in the general form
    // (decimals -1) that needs an exponent. Each field shows whether the locale's separator
    // reaches the text.
    return TextHelper::numDecimalSeparator() + QLatin1Char('|') + TextHelper::numToStr(2.5, 1, false)
           + QLatin1Char('|') + TextHelper::numToStr(2.50, 3, true) + QLatin1Char('|')
           + TextHelper::numToStr(1234567.0, -1, false);
}

// Child-side body for the time-zone test: it formats one fixed instant as local time in whatever
// zone the child's environment gives.
VASOMER_SCENARIO(fileStampInZone)
{
    // The instant is fixed in UTC, and toLocalTime moves it into the zone set by the parent's TZ,
    // so the stamp carries that zone's offset: 12:05 UTC becomes 15.05 with a three-hour offset.
    const QDateTime utc(QDate(2026, 3, 13), QTime(12, 5, 9, 42), Qt::UTC);
    return TextHelper::DateTimeFileString(utc.toLocalTime(), true);
}

// Qt Test case whose private slots run in declaration order; a slot named X_data fills the table
// of rows that X then reads with QFETCH, running X once per row.
class TestTextHelper : public QObject
{
    Q_OBJECT

private slots:
    void dateTimeFileString()
    {
        // Without milliseconds the stamp is the date and the time, each part joined by dots, with
        // one hyphen between them; with milliseconds three zero-padded digits follow, so 42 ms
        // becomes .042.
        const QDateTime when(QDate(2026, 3, 13), QTime(14, 5, 9, 42));
        QCOMPARE(TextHelper::DateTimeFileString(when, false), QStringLiteral("2026.03.13-14.05.09"));
        QCOMPARE(TextHelper::DateTimeFileString(when, true), QStringLiteral("2026.03.13-14.05.09.042"));

        // An invalid date-time stands for now.
        const QDateTime before = QDateTime::currentDateTime();
        // QDateTime() is invalid, which the helper takes as the current moment.
        const QString stamp = TextHelper::DateTimeFileString(QDateTime(), true);
        const QDateTime after = QDateTime::currentDateTime();
        const QDateTime parsed = QDateTime::fromString(stamp, QStringLiteral("yyyy.MM.dd-hh.mm.ss.zzz"));
        QVERIFY(parsed.isValid());
        // The parsed stamp must fall between clock readings taken just before and after the call,
        // with one millisecond of slack on either side.
        QVERIFY(parsed >= before.addMSecs(-1) && parsed <= after.addMSecs(1));
    }

    void dateTimeFileStringFollowsTheTimeZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("expected");
        // The same UTC instant in each zone: Moscow is three hours ahead, and New York is four
        // hours behind at that instant, giving 08.05.
        QTest::newRow("UTC") << "UTC" << "2026.03.13-12.05.09.042";
        QTest::newRow("Moscow") << "Europe/Moscow" << "2026.03.13-15.05.09.042";
        QTest::newRow("New York") << "America/New_York" << "2026.03.13-08.05.09.042";
    }

    void dateTimeFileStringFollowsTheTimeZone()
    {
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        // TZ is handed to the child's environment because the parent's own zone can't be switched
        // for this one call; the output is the child's stamp.
        const auto result = TestSupport::runScenario(QStringLiteral("fileStampInZone"), {{"TZ", zone}});
        // If the child did not finish or exited non-zero, its error text becomes the failure
        // message instead of a bare mismatch.
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // A path breaks only after a separator: a word joiner stands at every
    // other break (after the root, a hyphen, a space), and the rest of the
    // text is left as it was.
    void pathsBreakingAtSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("expected");
        // U+2060 WORD JOINER forbids a line break at its position and has no visible glyph.
        const QString joiner(QChar(0x2060));
        // Joiners follow the leading slash, the hyphen in a-b and the space in my data, but never
        // a slash inside the path; the '.' after the path is left untouched.
        QTest::newRow("root, hyphen, space")
            << "in /tmp/a-b/my data/x." << QStringList{"/tmp/a-b/my data/x"}
            << "in /" + joiner + "tmp/a-" + joiner + "b/my " + joiner + "data/x.";
        // The A-B before the path keeps its breakable hyphen because it lies outside the listed
        // path; inside it a joiner follows the drive colon and the hyphen.
        QTest::newRow("Windows") << "A-B in C:\\R-D\\" << QStringList{"C:\\R-D\\"}
                                 << "A-B in C:" + joiner + "\\R-" + joiner + "D\\";
        // The shorter path is a prefix of the longer one, yet each break gets exactly one joiner,
        // not two, in both places where they occur.
        QTest::newRow("a path and its start")
            << "stay in /r/s-t: not moved to /r/s-t/D/" << QStringList{"/r/s-t", "/r/s-t/D/"}
            << "stay in /" + joiner + "r/s-" + joiner + "t: not moved to /" + joiner + "r/s-" + joiner + "t/D/";
    }

    void pathsBreakingAtSeparators()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::pathsBreakingAtSeparators(text, paths), expected);
    }

    void timeToText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("milliseconds");
        QTest::addColumn<QString>("expected");
        // Hours appear only from one hour up and have no upper cap, as the 100-hour row shows;
        // milliseconds appear only when asked for.
        QTest::newRow("zero") << 0.0 << false << "00:00";
        QTest::newRow("75.25") << 75.25 << false << "01:15";
        QTest::newRow("75.25 ms") << 75.25 << true << "01:15.250";
        QTest::newRow("hour") << 3600.0 << false << "01:00:00";
        QTest::newRow("3723") << 3723.0 << false << "01:02:03";
        QTest::newRow("100 hours") << 360000.0 << false << "100:00:00";
        QTest::newRow("59.999 ms") << 59.999 << true << "00:59.999";
        QTest::newRow("3599.5 ms") << 3599.5 << true << "59:59.500";
        // Milliseconds are cut, not rounded: 1.001 is stored as slightly less than 1.001, so it
        // gives .000, and 1.9999 gives .999 rather than 00:02.000.
        QTest::newRow("1.001 truncated") << 1.001 << true << "00:01.000";
        QTest::newRow("1.9999 truncated") << 1.9999 << true << "00:01.999";
        // A negative time puts its sign in front of the whole text, and NaN falls back to zero.
        QTest::newRow("negative") << -75.25 << true << "-01:15.250";
        QTest::newRow("not a number") << qQNaN() << false << "00:00";
    }

    void timeToText()
    {
        QFETCH(double, seconds);
        QFETCH(bool, milliseconds);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::TimeToText(seconds, milliseconds), expected);
    }

    void numToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("expected");
        // Trimming drops trailing fraction zeros and then a bare point, so 2.0 gives 2 and 100.00
        // gives 100 while integer zeros stay; decimals -1 selects the general form, which takes an
        // exponent for 1234567.
        QTest::newRow("pi") << 3.14159 << 2 << false << "3.14";
        QTest::newRow("2.5 three") << 2.5 << 3 << false << "2.500";
        QTest::newRow("2.5 trimmed") << 2.5 << 3 << true << "2.5";
        QTest::newRow("2.0 trimmed") << 2.0 << 2 << true << "2";
        QTest::newRow("g form") << 1234567.0 << -1 << false << "1.23457e+06";
        QTest::newRow("g form not trimmed") << 2.5 << -1 << true << "2.5";
        QTest::newRow("zero trimmed") << 0.0 << 2 << true << "0";
        QTest::newRow("no decimals") << 10.0 << 0 << true << "10";
        QTest::newRow("only fraction zeros") << 100.0 << 2 << true << "100";
        QTest::newRow("negative") << -1.50 << 2 << true << "-1.5";
    }

    void numToStr()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, trim);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::numToStr(value, decimals, trim), expected);
    }

    // Exports write doubles through shortestNumber; a spreadsheet made before
    // must read the same, so its text is Qt's own, byte for byte.
    void shortestNumberIsQtsText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The tie rows pin how Qt picks between plain and exponent form by length. 1e4 is 10000 or
        // 1e+04, five characters each, and the plain form wins; 1e5 is 100000 against 1e+05, so
        // the shorter exponent wins. 0.000123 and 1.23e-04 both have eight characters and stay
        // plain, while 0.0001 loses to 1e-04.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const struct {
            const char* name;
            double value;
            const char* text;
        } rows[] = {
            {"zero", 0.0, "0"},
            {"negative zero", -0.0, "0"},
            {"sample", 120.5, "120.5"},
            {"negative", -3.25, "-3.25"},
            {"ten thousand, plain at a tie", 1e4, "10000"},
            {"hundred thousand, exponent shorter", 1e5, "1e+05"},
            {"tie keeps the plain form", 2.5e6, "2500000"},
            {"exponent shorter", 2.5e7, "2.5e+07"},
            {"long integer", 12345678901234567890.0, "12345678901234567000"},
            {"small, plain at a tie", 0.000123, "0.000123"},
            {"small, exponent shorter", 1e-4, "1e-04"},
            {"thousandth", 0.001, "0.001"},
            {"three-digit exponent", 1.7976931348623157e308, "1.7976931348623157e+308"},
            {"smallest subnormal", 5e-324, "5e-324"},
            {"a tenth", 0.1, "0.1"},
            {"not quite a tenth", 0.30000000000000004, "0.30000000000000004"},
            {"infinity", inf, "inf"},
            {"negative infinity", -inf, "-inf"},
            {"not a number", nan, "nan"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.value << QString::fromLatin1(row.text);
    }

    void shortestNumberIsQtsText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TextHelper::shortestNumber(value), text);
        // The value must also match QString::number with shortest precision and QVariant's string
        // conversion, so all three routes give one text for every row.
        QCOMPARE(TextHelper::shortestNumber(value), QString::number(value, 'g', QLocale::FloatingPointShortest));
        QCOMPARE(TextHelper::shortestNumber(value), QVariant(value).toString());
    }

    // Every kind of double, against Qt's own text: random bit patterns, short
    // decimals at every magnitude, and the neighbours of round numbers.
    void shortestNumberMatchesQtEverywhere()
    {
        // A fixed seed makes every run draw the same values, so a failure repeats exactly.
        QRandomGenerator random(20261215);
        QStringList differing;
        // Keeps at most ten mismatches as expected-then-produced pairs, so one report shows
        // several cases without growing without limit.
        const auto check = [&](double value) {
            const QString expected = QString::number(value, 'g', QLocale::FloatingPointShortest);
            const QString made = TextHelper::shortestNumber(value);
            if (made != expected && differing.size() < 10)
                differing << QStringLiteral("%1 gave %2").arg(expected, made);
        };
        for (int i = 0; i < 200000; ++i) {
            const quint64 bits = random.generate64();
            double value;
            // Any 64-bit pattern read as a double, which reaches subnormals, both infinities and
            // NaNs with any payload as well as ordinary values.
            std::memcpy(&value, &bits, sizeof value);
            check(value);
            // Up to six significant digits times a power of ten from 1e-330 to 1e309 (bounded's
            // upper end is exclusive), so the ends underflow to subnormals or zero and overflow to
            // infinity.
            const double decimal = random.bounded(1, 1000000) * std::pow(10.0, random.bounded(-330, 310));
            check(decimal);
            check(-decimal);
            // Numbers with at most three decimals between -1000 and 1000, like 12.345, built by
            // dividing a rounded integer by 1000.
            check(std::round(random.bounded(2000000.0) - 1000000.0) / 1000.0);
        }
        // Round numbers at every decimal exponent together with the doubles one step toward zero
        // and one step up, where the shortest digits change most sharply.
        for (int exponent = -324; exponent <= 308; ++exponent) {
            for (int mantissa : {1, 2, 5, 9, 10, 11, 15, 99, 101, 12345}) {
                const double round = mantissa * std::pow(10.0, exponent);
                check(round);
                check(std::nextafter(round, 0.0));
                check(std::nextafter(round, std::numeric_limits<double>::max()));
            }
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral("; "))));
    }

    void decimalSeparatorFollowsTheSystemLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Each expected value is the scenario's four '|' fields; in comma locales the separator
        // changes in all three numbers, the exponent form included.
        QTest::newRow("C") << "C" << ".|2.5|2.5|1.23457e+06";
        QTest::newRow("en_US") << "en_US.UTF-8" << ".|2.5|2.5|1.23457e+06";
        QTest::newRow("ru_RU") << "ru_RU.UTF-8" << ",|2,5|2,5|1,23457e+06";
        QTest::newRow("de_DE") << "de_DE.UTF-8" << ",|2,5|2,5|1,23457e+06";
    }

    void decimalSeparatorFollowsTheSystemLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The C locale is always available, so only named locales go through
        // VASOMER_REQUIRE_LOCALE.
        if (locale != QLatin1String("C"))
            VASOMER_REQUIRE_LOCALE(locale);
        // LC_ALL and LANG are both set and LC_NUMERIC is passed empty, so the child's numeric
        // locale comes only from the row.
        const auto result = TestSupport::runScenario(
            QStringLiteral("decimalSeparator"), {{"LC_ALL", locale}, {"LANG", locale}, {"LC_NUMERIC", ""}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    void pointLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QPoint>>("points");
        // Points are x,y pairs split by ';'. A trailing ';' and empty entries are ignored, entries
        // without exactly two fields are skipped, fields that are not numbers read as 0, and
        // blanks around numbers are accepted.
        QTest::newRow("trailing ;") << "10,20;30,40;" << QList<QPoint>{{10, 20}, {30, 40}};
        QTest::newRow("no trailing ;") << "10,20;30,40" << QList<QPoint>{{10, 20}, {30, 40}};
        QTest::newRow("one") << "1,2" << QList<QPoint>{{1, 2}};
        QTest::newRow("letters") << "a,b" << QList<QPoint>{{0, 0}};
        QTest::newRow("empty part") << "1,2;;3,4" << QList<QPoint>{{1, 2}, {3, 4}};
        QTest::newRow("three pieces skipped") << "1,2,3;4,5" << QList<QPoint>{{4, 5}};
        QTest::newRow("blanks") << " 7, 8 ;" << QList<QPoint>{{7, 8}};
        // A text as short as 1, gives no points at all rather than a point with a zero.
        QTest::newRow("too short") << "1," << QList<QPoint>{};
    }

    void pointLists()
    {
        QFETCH(QString, text);
        QFETCH(QList<QPoint>, points);
        QCOMPARE(TextHelper::QListPointsFromString(text), points);
    }

    void pointListRoundTrip()
    {
        const QList<QPoint> points{{10, 20}, {-3, 4}};
        // Writing puts ';' after every point, the last one included, and an empty list writes an
        // empty string; the written text reads back to the same list.
        QCOMPARE(TextHelper::QListPointsToString(points), QStringLiteral("10,20;-3,4;"));
        QCOMPARE(TextHelper::QListPointsFromString(TextHelper::QListPointsToString(points)), points);
        QCOMPARE(TextHelper::QListPointsToString({}), QString());
    }

    void rectangles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        // Only exactly four ';'-separated integers, x;y;width;height, give a rectangle; three or
        // five fields, or three followed by a ';', give the null QRect.
        QTest::newRow("round") << "10;20;300;200" << QRect(10, 20, 300, 200);
        QTest::newRow("seven characters") << "1;2;3;4" << QRect(1, 2, 3, 4);
        QTest::newRow("three fields") << "1;2;3" << QRect();
        QTest::newRow("five fields") << "10;20;30;40;50" << QRect();
        QTest::newRow("short") << "1;2;3;" << QRect();
    }

    void rectangles()
    {
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QCOMPARE(TextHelper::QRectFromString(text), rect);
        // The writing direction is checked in every row, in the same x;y;width;height order the
        // reader takes.
        QCOMPARE(TextHelper::QRectToString(QRect(10, 20, 300, 200)), QStringLiteral("10;20;300;200"));
    }

    void valueMaps()
    {
        const QMap<QString, QVariant> map{{"a", 1}, {"b", "x"}};
        // Pairs are written in QMap's sorted key order, each one followed by the entry separator,
        // the last one included.
        const QString text = TextHelper::StringifyTextValueMap(map, ";", "=");
        QCOMPARE(text, QStringLiteral("a=1;b=x;"));
        const auto parsed = TextHelper::ParseTextValueMap(text, ";", "=");
        // Parsed values come back as strings, so 1 reads as the text "1" rather than an int.
        QCOMPARE(parsed.value("a"), QVariant(QStringLiteral("1")));
        QCOMPARE(parsed.value("b").typeId(), QMetaType::QString);
        QCOMPARE(parsed.keys(), (QStringList{"a", "b"}));

        // Keys are not trimmed: the space after ';' stays in " b", which sorts before "a" in the
        // map.
        QCOMPARE(TextHelper::ParseTextValueMap("a=1; b=2", ";", "=").keys(), (QStringList{" b", "a"}));
        QVERIFY(TextHelper::ParseTextValueMap(QString(), ";", "=").isEmpty());
        // An entry with an empty value or with more than one '=' is dropped; spaces around a value
        // don't drop it, so e= 5 keeps key e.
        QCOMPARE(TextHelper::ParseTextValueMap("a=;b=c=d;e= 5 ", ";", "=").keys(), QStringList{"e"});
        // A repeated key keeps its last value.
        QCOMPARE(TextHelper::ParseTextValueMap("a=1;a=2", ";", "=").value("a").toString(), QStringLiteral("2"));
        QCOMPARE(TextHelper::StringifyTextValueMap({}, ";", "="), QString());
    }

    void printLikeTable()
    {
        // Keys are padded with spaces to the longest key's length, followed by the separator and
        // one space, and lines are joined by CRLF with none after the last.
        QCOMPARE(TextHelper::printLikeTable({{"a", "1"}, {"long", "2"}}, ":"),
                 QStringLiteral("a:    1\r\nlong: 2"));
        QCOMPARE(TextHelper::printLikeTable({{"k", "v"}}, ":"), QStringLiteral("k: v"));
        QCOMPARE(TextHelper::printLikeTable({}, ":"), QString());
    }

    void padding()
    {
        // The fill is repeated width minus length times, here 3 - 1 = 2, so a two-character fill
        // gives five characters; an empty fill changes nothing.
        QCOMPARE(TextHelper::pad("7", "ab", 3), QStringLiteral("abab7"));
        QCOMPARE(TextHelper::pad("7", "", 3), QStringLiteral("7"));
        QCOMPARE(TextHelper::zeroPad(QStringLiteral("7"), 3), QStringLiteral("007"));
        // The integer form counts the minus sign toward the width and puts zeros before it: -5 is
        // two characters, and one zero brings it to three. Text already longer than the width,
        // like 1234 or INT_MIN, comes back unchanged.
        QCOMPARE(TextHelper::zeroPad(-5, 3), QStringLiteral("0-5"));
        QCOMPARE(TextHelper::zeroPad(1234, 3), QStringLiteral("1234"));
        QCOMPARE(TextHelper::zeroPad(INT_MIN, 3), QStringLiteral("-2147483648"));
    }

    void smallForms()
    {
        QCOMPARE(boolify(true), QStringLiteral("1"));
        QCOMPARE(boolify(false), QStringLiteral("0"));
        QCOMPARE(TextHelper::FileName("C:/rec/a.b.edf"), QStringLiteral("a.b.edf"));
        QCOMPARE(TextHelper::FileExtension("C:/rec/a.b.edf"), QStringLiteral("edf"));
        // The flags convert to 1 for skipping empty parts and 0 for keeping them.
        QCOMPARE(int(TextHelper::SkipEmptyParts()), 1);
        QCOMPARE(int(TextHelper::KeepEmptyParts()), 0);
        QJsonObject object{{"a", 1}};
        QCOMPARE(TextHelper::toJsonString(object, QJsonDocument::Compact), QStringLiteral("{\"a\":1}"));
        QCOMPARE(TextHelper::toJsonString(QJsonObject{{"п", "ё"}}, QJsonDocument::Compact),
                 QStringLiteral("{\"п\":\"ё\"}"));
    }

    // --- strings and lists ---------------------------------------------

    void multisplit()
    {
        // Every separator in the list splits, the two-character && as well, and the flag decides
        // whether the empty piece between adjacent separators is kept.
        QCOMPARE(TextHelper::multisplit(QStringLiteral("a|b&&c"), {"|", "&&"}, Qt::SkipEmptyParts),
                 (QStringList{"a", "b", "c"}));
        QCOMPARE(TextHelper::multisplit(QStringLiteral("a||b"), {"|"}, Qt::KeepEmptyParts),
                 (QStringList{"a", "", "b"}));
        // An empty text with no separators gives a one-item list holding an empty string, even
        // when empty parts are skipped.
        QCOMPARE(TextHelper::multisplit(QString(), {}, Qt::SkipEmptyParts), QStringList{QString()});
        // The list form splits each item and concatenates the pieces in item order.
        QCOMPARE(TextHelper::multisplit(QStringList{"a,b", "c;d"}, {",", ";"}, Qt::SkipEmptyParts),
                 (QStringList{"a", "b", "c", "d"}));
    }

    void splitAndTrim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        // Each piece is trimmed and empty pieces are dropped, so a blank text gives an empty list.
        QTest::newRow("blanks and empty entry") << " a , b ,, c " << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blank") << "   " << QStringList{};
    }

    void splitAndTrim()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(TextHelper::splitAndTrim(text, ","), parts);
    }

    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::addColumn<QString>("expected");
        // The stripped text is removed again and again from both ends, matching case exactly; an
        // empty one leaves the text as it is.
        QTest::newRow("both ends") << "abXab" << "ab" << "X";
        QTest::newRow("repeated") << "ababX" << "ab" << "X";
        QTest::newRow("all of it") << "abab" << "ab" << "";
        QTest::newRow("case-sensitive") << "ABxab" << "ab" << "ABx";
        QTest::newRow("empty stripped") << "abc" << "" << "abc";
    }

    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::trim(text, stripped), expected);
    }

    void trimCharacter()
    {
        QCOMPARE(TextHelper::trim(QStringLiteral("--a-b--"), QChar(u'-')), QStringLiteral("a-b"));
        // A text made only of the character trims to an empty string.
        QCOMPARE(TextHelper::trim(QStringLiteral("---"), QChar(u'-')), QString());
    }

    void replacing()
    {
        QCOMPARE(TextHelper::replaceAll("aXbYc", {"X", "Y"}, "-"), QStringLiteral("a-b-c"));
        // Items are replaced in list order on the running result, so after a becomes -, the item
        // -b matches the new text: ab → -b → -.
        QCOMPARE(TextHelper::replaceAll("ab", {"a", "-b"}, "-"), QStringLiteral("-"));
        QCOMPARE(TextHelper::replaceAll("AxA", {"a"}, "b", Qt::CaseInsensitive), QStringLiteral("bxb"));
        // The replacement repeats until no match is left: five spaces shrink step by step until
        // one remains.
        QCOMPARE(TextHelper::replaceAllContinuous("a     b  c", "  ", " "), QStringLiteral("a b c"));
        // Arguments that would never stop leave the text as it is.
        QCOMPARE(TextHelper::replaceAllContinuous("abc", "", "x"), QStringLiteral("abc"));
        QCOMPARE(TextHelper::replaceAllContinuous("abc", "a", "aa"), QStringLiteral("abc"));
        // Cycles are caught as well: aaba becomes abaab, which holds aba again and keeps growing,
        // and ab → bbaa on aab keeps finding ab; both come back as given.
        QCOMPARE(TextHelper::replaceAllContinuous("aaba", "aba", "baab"), QStringLiteral("aaba"));
        QCOMPARE(TextHelper::replaceAllContinuous("aab", "ab", "bbaa"), QStringLiteral("aab"));
        // A rewrite that ends is carried out: aab → aba → baa, where no ab is left.
        QCOMPARE(TextHelper::replaceAllContinuous("aab", "ab", "ba"), QStringLiteral("baa"));
        QCOMPARE(TextHelper::replaceAllContinuous(QString(64, u' '), "  ", " "), QStringLiteral(" "));
        // Growth is bounded by the length too: this one terminates only after
        // its text has doubled about 59 times.
        const QString growing = QString(59, u'a') + QLatin1Char('b');
        // The expected text equals the input, so a run that passes the length bound is dropped as
        // a whole rather than left partly rewritten.
        QCOMPARE(TextHelper::replaceAllContinuous(growing, "ab", "bbaa"), growing);
        // A replacement that grows and then stops is still carried out.
        QCOMPARE(TextHelper::replaceAllContinuous("xabab", "ab", "bcca"), QStringLiteral("xbccbccacca"));
    }

    void textBetween_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        // The text is taken after the start marker up to the end marker; a missing start or a
        // missing end gives an empty string.
        QTest::newRow("inside") << "key=(42);" << "(" << ")" << "42";
        QTest::newRow("at start") << "(42)" << "(" << ")" << "42";
        QTest::newRow("same markers") << "|x|" << "|" << "|" << "";
        QTest::newRow("end inside start") << "abcabd" << "abc" << "bc" << "abd";
        QTest::newRow("no start") << "xyz" << "(" << ")" << "";
        QTest::newRow("no end") << "(xyz" << "(" << ")" << "";
    }

    void textBetween()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::textBetween(text, start, end), expected);
    }

    void xmlTagContent()
    {
        const QString text = QStringLiteral("<r><b>x</b></r>");
        // Tag names follow the case flag, and the content runs from the first opening tag to the
        // first closing tag, so an inner <a> stays in the result.
        QCOMPARE(TextHelper::XMLTagContent(text, "B", Qt::CaseInsensitive), QStringLiteral("x"));
        QCOMPARE(TextHelper::XMLTagContent(text, "B", Qt::CaseSensitive), QString());
        QCOMPARE(TextHelper::XMLTagContent("<a><a>x</a>y</a>", "a"), QStringLiteral("<a>x"));
    }

    void listSearches()
    {
        // An empty text contains nothing, not even the empty item, while any non-empty text
        // contains it.
        QVERIFY(!TextHelper::stringContainsListItem(QString(), {""}));
        QVERIFY(TextHelper::stringContainsListItem("abc", {""}));
        QVERIFY(TextHelper::stringContainsListItem("Hello", {"x", "ELL"}, Qt::CaseInsensitive));
        QVERIFY(!TextHelper::stringContainsListItem("Hello", {"x", "ELL"}, Qt::CaseSensitive));

        const QStringList list{"Alpha", "beta"};
        // caseInsensitiveIndex gives the list position of the match, or -1 when none matches.
        QCOMPARE(TextHelper::caseInsensitiveIndex(list, "BETA"), 1);
        QCOMPARE(TextHelper::caseInsensitiveIndex(list, "gamma"), -1);
        QVERIFY(TextHelper::listContainsAll(list, {"alpha"}, Qt::CaseInsensitive));
        QVERIFY(!TextHelper::listContainsAll(list, {"alpha"}, Qt::CaseSensitive));
        // An empty wanted list counts as contained in any list.
        QVERIFY(TextHelper::listContainsAll(list, {}, Qt::CaseSensitive));
    }

    void listsMatch()
    {
        // With order ignored, counts still matter: a,a,b and a,b,b hold the same distinct items
        // but do not match.
        QVERIFY(TextHelper::listsMatch({"a", "b"}, {"b", "a"}, false));
        QVERIFY(!TextHelper::listsMatch({"a", "b"}, {"b", "a"}, true));
        QVERIFY(!TextHelper::listsMatch({"a", "a", "b"}, {"a", "b", "b"}, false));
        QVERIFY(!TextHelper::listsMatch({"a", "a", "b"}, {"a", "b", "b"}, true));
        QVERIFY(TextHelper::listsMatch({}, {}, true));
    }

    void joiningAndOrdering()
    {
        const QStringList list{"a", "b"};
        // Prefix and suffix wrap each item, not the whole result; an empty list gives an empty
        // string.
        QCOMPARE(TextHelper::join(list, ", ", "[", "]"), QStringLiteral("[a], [b]"));
        QCOMPARE(TextHelper::join({}, ", ", "[", "]"), QString());
        QCOMPARE(TextHelper::reverse({"a", "b", "c"}), (QStringList{"c", "b", "a"}));
        // Items named in the major list come first in its order, and the rest, x here, follow
        // after them.
        QCOMPARE(TextHelper::sortListAccordingToMajor({"c", "x", "a", "b"}, {"a", "b", "c"}),
                 (QStringList{"a", "b", "c", "x"}));
        // A text named twice in the major list takes its last place.
        QCOMPARE(TextHelper::sortListAccordingToMajor({"a", "b"}, {"a", "b", "a"}), (QStringList{"b", "a"}));
    }

    void randomChoice()
    {
        // An empty list gives an empty string; 300 draws from three items should reach each of
        // them at least once.
        QCOMPARE(TextHelper::randomString({}), QString());
        QCOMPARE(TextHelper::randomString({"only"}), QStringLiteral("only"));
        const QStringList three{"a", "b", "c"};
        QSet<QString> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(TextHelper::randomString(three));
        QCOMPARE(seen.size(), 3);
    }

    void randomizeListReachesEveryOrder()
    {
        QMap<QString, int> orders;
        // 3000 shuffles over 6 possible orders give about 500 each, so the floor of 350 per order
        // fails a shuffle that is far from uniform.
        for (int i = 0; i < 3000; ++i) {
            QStringList list{"a", "b", "c"};
            TextHelper::randomizeList(list);
            QCOMPARE(list.size(), 3);
            ++orders[list.join(QString())];
        }
        QCOMPARE(orders.size(), 6);
        for (int count : std::as_const(orders))
            QVERIFY2(count > 350, "a shuffle that is far from uniform");
        QStringList empty;
        TextHelper::randomizeList(empty);
        QVERIFY(empty.isEmpty());
    }

    void translit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("latin");
        // Letters such as Щ and Ж become several Latin letters, hard and soft signs vanish and Ё
        // becomes E, as the capitals row shows; anything outside Cyrillic passes through
        // unchanged.
        QTest::newRow("pike") << "Щука" << "Schuka";
        QTest::newRow("volume") << "Объём" << "Obem";
        QTest::newRow("capitals") << "ЖЦЮЯЙЫЁЭЬЪ" << "ZhTsYuYaYYEE";
        QTest::newRow("alphabet") << "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                                  << "abvgdeezhziyklmnoprstufhtschshschyeyuya";
        QTest::newRow("mixed") << "Rat № 5, крыса" << "Rat № 5, krysa";
    }

    void translit()
    {
        QFETCH(QString, text);
        QFETCH(QString, latin);
        QCOMPARE(TextHelper::translit(text), latin);
    }

    void fromWindows1251_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // ASCII bytes map to themselves, and an embedded NUL survives with the length kept; each
        // row's expected text is written out in full.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ASCII") << QByteArray("Subject 7, ~{}|") << QStringLiteral("Subject 7, ~{}|");
        QTest::newRow("Russian name") << QByteArray("\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2")
                                      << QStringLiteral("Иван Петров");
        QTest::newRow("first and last letters") << QByteArray("\xC0\xDF\xE0\xFF") << QStringLiteral("АЯая");
        QTest::newRow("yo outside the alphabet's run") << QByteArray("\xA8\xB8") << QStringLiteral("Ёё");
        QTest::newRow("Ukrainian and Belarusian letters")
            << QByteArray("\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3\xA1\xA2") << QStringLiteral("ҐґЄєЇїІіЎў");
        QTest::newRow("Serbian and Macedonian letters")
            << QByteArray("\x80\x90\x81\x83\x8A\x9A\x8C\x9C\x8D\x9D\x8E\x9E\x8F\x9F\xA3\xBC\xBD\xBE")
            << QStringLiteral("ЂђЃѓЉљЊњЌќЋћЏџЈјЅѕ");
        QTest::newRow("punctuation and signs") << QByteArray("\x82\x84\x85\x86\x87\x88\x89\x8B\x91\x92\x93\x94\x95"
                                                              "\x96\x97\x99\x9B\xAB\xBB\xB9\xB0\xB1\xB5")
                                               << QStringLiteral("‚„…†‡€‰‹‘’“”•–—™›«»№°±µ");
        QTest::newRow("no-break and soft hyphen") << QByteArray("a\xA0" "b\xAD") << QStringLiteral("a\u00A0b\u00AD");
        // Undefined in the code page; kept as the C1 control of the same number.
        QTest::newRow("0x98") << QByteArray("a\x98" "b") << QStringLiteral("a\u0098b");
        QTest::newRow("NUL inside") << QByteArray("a\0\xE1", 3) << QString::fromUtf16(u"a\0б", 3);
    }

    void fromWindows1251()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextHelper::fromWindows1251(bytes), text);
    }

    // The program used to read these names through Qt's codec: every byte must
    // read as it did.
    void fromWindows1251MatchesQtCodec()
    {
        // Each of the 256 byte values is decoded alone by Qt's CP1251 codec and by
        // fromWindows1251; the codec must give exactly one character per byte for the comparison
        // to hold.
        QTextCodec* const codec = QTextCodec::codecForName("CP1251");
        QVERIFY(codec);
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte) {
            const QByteArray one(1, char(byte));
            const QString expected = codec->toUnicode(one);
            QCOMPARE(expected.size(), 1);
            const QString decoded = TextHelper::fromWindows1251(one);
            // The failure message names the byte and both code points in hex, showing an empty
            // result as 0000.
            if (decoded != expected)
                QFAIL(qPrintable(QStringLiteral("byte 0x%1: U+%2, expected U+%3")
                                     .arg(byte, 2, 16, QLatin1Char('0'))
                                     .arg(decoded.isEmpty() ? 0 : decoded.at(0).unicode(), 4, 16, QLatin1Char('0'))
                                     .arg(expected.at(0).unicode(), 4, 16, QLatin1Char('0'))));
            all += one;
        }
        // All 256 bytes in one array, so decoding a longer buffer must agree with decoding byte by
        // byte.
        QCOMPARE(TextHelper::fromWindows1251(all), codec->toUnicode(all));
    }

    void russianAgeSuffix_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("word");
        // Rows are grouped by expected word and named by their number through addRow's %d; the
        // negative rows expect the same word as their absolute value.
        for (int n : {1, 21, 101, -21, 1001})
            QTest::addRow("%d", n) << n << "год";
        for (int n : {2, 3, 4, 22, 104, 1003, -34})
            QTest::addRow("%d", n) << n << "года";
        for (int n : {0, 5, 11, 12, 14, 111, 112, 25, 1000, INT_MAX, INT_MIN})
            QTest::addRow("%d", n) << n << "лет";
    }

    void russianAgeSuffix()
    {
        QFETCH(int, number);
        QFETCH(QString, word);
        QCOMPARE(TextHelper::russianAgeSuffix(number), word);
    }

    void russianAgeSuffixOverAWideRange()
    {
        // An independent statement of the rule, checked on every number from -3000 to 3000.
        for (int n = -3000; n <= 3000; ++n) {
            const int a = std::abs(n);
            QString expected = QStringLiteral("лет");
            if (a % 10 == 1 && a % 100 != 11)
                expected = QStringLiteral("год");
            else if (a % 10 >= 2 && a % 10 <= 4 && (a % 100 < 12 || a % 100 > 14))
                expected = QStringLiteral("года");
            QCOMPARE(TextHelper::russianAgeSuffix(n), expected);
        }
    }

    void levenshtein_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("distance");
        const QString a99 = QString(99, QLatin1Char('a'));
        // The rows show that only the first 99 characters of each text count: texts that differ
        // only after 99 a's score 0, and 300 b's against one b score 99 - 1 = 98; an empty text
        // still scores the other's full length, 150.
        QTest::newRow("kitten") << "kitten" << "sitting" << 3;
        QTest::newRow("empty vs 150") << "" << QString(150, QLatin1Char('x')) << 150;
        QTest::newRow("same") << "abc" << "abc" << 0;
        QTest::newRow("case") << "abc" << "ABC" << 3;
        QTest::newRow("differ after 99") << a99 + "xyz" << a99 + "qq" << 0;
        QTest::newRow("long vs short") << QString(300, QLatin1Char('b')) << "b" << 98;
    }

    void levenshtein()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, distance);
        QCOMPARE(TextHelper::LevenshteinDistance(first, second), distance);
        // Each row is checked again with the arguments swapped, so the distance must be symmetric.
        QCOMPARE(TextHelper::LevenshteinDistance(second, first), distance);
    }

    void levenshteinWithoutMarks()
    {
        // Case and punctuation don't count, and blanks at the ends are dropped, while a run of
        // inner spaces still differs from a single space by 1.
        QCOMPARE(TextHelper::LevenshteinDistanceNoMarksAndCases("Hello, World!", "hello world"), 0);
        QCOMPARE(TextHelper::LevenshteinDistanceNoMarksAndCases(" A-b?  ", "ab"), 0);
        QCOMPARE(TextHelper::LevenshteinDistanceNoMarksAndCases("a   b", "a b"), 1);
    }
};

// Entry point for TestTextHelper; the .moc include that follows carries the meta-object code
// Q_OBJECT needs for a class declared in this .cpp.
VASOMER_TEST_GUILESS_MAIN(TestTextHelper)
#include "tst_texthelper.moc"
