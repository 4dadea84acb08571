// TabSeparatedText: spreadsheet clipboard text read into rows and written
// back, checked against hand-made cases and random tables.

#include "testsupport.h"

#include "core/tables/tabseparatedtext.h"

#include <QRandomGenerator>

using Rows = QList<QStringList>;

// Qt Test cases checking TabSeparatedText::parse and format against fixed rows and, in
// randomRoundTrip, against each other.
class TestTabSeparatedText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");

        // Empty text gives no rows at all, while the single line end further down gives one row
        // with one empty cell.
        QTest::newRow("empty") << QString() << Rows();
        QTest::newRow("one cell, no line end") << QStringLiteral("a") << Rows{{"a"}};
        // A final line end does not start another row.
        QTest::newRow("trailing line end") << QStringLiteral("a\tb\n") << Rows{{"a", "b"}};
        QTest::newRow("crlf rows") << QStringLiteral("a\tb\r\nc\td\r\n") << Rows{{"a", "b"}, {"c", "d"}};
        // A lone CR ends a row, just as LF and CR LF do.
        QTest::newRow("lone cr") << QStringLiteral("a\rb") << Rows{{"a"}, {"b"}};
        QTest::newRow("empty last cell kept") << QStringLiteral("a\t\n") << Rows{{"a", ""}};
        QTest::newRow("empty cells everywhere") << QStringLiteral("\t\n\t\n") << Rows{{"", ""}, {"", ""}};
        QTest::newRow("one line end") << QStringLiteral("\n") << Rows{{""}};
        QTest::newRow("blank line in the middle") << QStringLiteral("a\n\nb") << Rows{{"a"}, {""}, {"b"}};
        // Each line end closes a row, so the second one closes an empty row. No row follows the
        // final line end.
        QTest::newRow("second line end is an empty row") << QStringLiteral("a\n\n") << Rows{{"a"}, {""}};
        QTest::newRow("quoted line break")
            << QStringLiteral("\"two\nlines\"\tx\r\n") << Rows{{"two\nlines", "x"}};
        // Inside quotes, CR LF is kept as cell text and does not end the row.
        QTest::newRow("quoted crlf kept inside") << QStringLiteral("\"a\r\nb\"") << Rows{{"a\r\nb"}};
        QTest::newRow("quoted tab") << QStringLiteral("\"a\tb\"\tc") << Rows{{"a\tb", "c"}};
        // A doubled quote inside quotes stands for one quote. A quote in the middle of an unquoted
        // cell, as in 5", is plain text.
        QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\"\t5\"") << Rows{{"say \"hi\"", "5\""}};
        QTest::newRow("empty quoted cell") << QStringLiteral("\"\"") << Rows{{""}};
        QTest::newRow("quote inside an unquoted cell") << QStringLiteral("12\" pipe\tb") << Rows{{"12\" pipe", "b"}};
        // A quoted cell with text after its closing quote is taken literally, quotes included, up
        // to the tab.
        QTest::newRow("text after the closing quote is literal")
            << QStringLiteral("\"a\"b\tc") << Rows{{"\"a\"b", "c"}};
        // Without a closing quote, the quote is literal, and the tab and line end still split
        // cells and rows.
        QTest::newRow("unclosed quote is literal up to the tab")
            << QStringLiteral("\"abc\tdef\nx\ty") << Rows{{"\"abc", "def"}, {"x", "y"}};
        // Rows keep their own lengths; parse does not pad them.
        QTest::newRow("ragged rows stay ragged") << QStringLiteral("a\tb\nc") << Rows{{"a", "b"}, {"c"}};
        QTest::newRow("unicode") << QStringLiteral("Крыса\t120\n") << Rows{{"Крыса", "120"}};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(TabSeparatedText::parse(text), rows);
    }

    void format_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("text");

        // Rows are joined with LF, with no final line end.
        QTest::newRow("plain") << Rows{{"a", "b"}, {"c", "d"}} << QStringLiteral("a\tb\nc\td");
        QTest::newRow("line break quoted") << Rows{{"two\nlines"}} << QStringLiteral("\"two\nlines\"");
        QTest::newRow("tab quoted") << Rows{{"a\tb", "c"}} << QStringLiteral("\"a\tb\"\tc");
        // A cell starting with a quote is quoted and its quotes are doubled, so parse does not
        // read it back as a quoted cell.
        QTest::newRow("leading quote quoted") << Rows{{"\"x\""}} << QStringLiteral("\"\"\"x\"\"\"");
        // A quote that is not at the start needs no quoting, which matches how parse reads it.
        QTest::newRow("inner quote left alone") << Rows{{"5\""}} << QStringLiteral("5\"");
        // An empty last row is written as "", so it does not vanish the way a trailing line end
        // would.
        QTest::newRow("empty last row kept") << Rows{{"a"}, {""}} << QStringLiteral("a\n\"\"");
        QTest::newRow("nothing") << Rows() << QString();
    }

    void format()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, text);
        QCOMPARE(TabSeparatedText::format(rows), text);
        // Each formatted text must also parse back to the same rows.
        QCOMPARE(TabSeparatedText::parse(text), rows);
    }

    // Random tables made of the characters that matter go through format and
    // back unchanged.
    void randomRoundTrip()
    {
        // The fixed seed makes the 2000 rounds repeatable.
        QRandomGenerator random(29);
        // The characters parse treats specially (quote, tab, CR, LF), plus a space, a semicolon
        // and a Cyrillic letter.
        const QString alphabet = QStringLiteral("ab \"\t\n\r;Ж");
        for (int round = 0; round < 2000; ++round) {
            // bounded(n) gives 0 to n-1, so tables have 1 to 4 rows and columns, and cells have 0
            // to 4 characters.
            const int rowCount = 1 + int(random.bounded(4));
            const int columnCount = 1 + int(random.bounded(4));
            Rows rows;
            for (int r = 0; r < rowCount; ++r) {
                QStringList row;
                for (int c = 0; c < columnCount; ++c) {
                    QString cell;
                    const int length = int(random.bounded(5));
                    for (int i = 0; i < length; ++i)
                        cell.append(alphabet.at(int(random.bounded(int(alphabet.size())))));
                    row.append(cell);
                }
                rows.append(row);
            }
            const QString text = TabSeparatedText::format(rows);
            QCOMPARE(TabSeparatedText::parse(text), rows);
            // A spreadsheet ends its copy with a line end; that reads the same.
            QCOMPARE(TabSeparatedText::parse(text + QStringLiteral("\r\n")), rows);
        }
    }
};

VASOMER_TEST_GUILESS_MAIN(TestTabSeparatedText)
#include "tst_tabseparatedtext.moc"
