// QTableWidgetWithCopyPaste: the copy keys put the selection on the clipboard
// as tab-separated text and as an HTML table; the paste keys (when allowed)
// replace the table with clipboard text of its shape, and refuse anything
// else with a message.

#include "testsupport.h"

#include "core/helpers/apphelper.h"
#include "widgets/tables/qtablewidgetwithcopypaste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

namespace {

using Rows = QList<QStringList>;

// Every HTML copy starts with this prefix; the style rule is a spreadsheet hint that keeps a <br>
// inside its cell, and the expected HTML ends after the last </tr>.
const QString HtmlStart = QStringLiteral("<html><style>br{mso-data-placement:same-cell;}</style><table><tr><td>");

Rows cells(const QTableWidget& table)
{
    Rows rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            // Marks a missing item so it is not mistaken for an empty text.
            row << (item ? item->text() : QStringLiteral("<none>"));
        }
        rows << row;
    }
    return rows;
}

void fill(QTableWidget& table, const Rows& rows)
{
    // Sets only the row count; each test creates the table with its columns already set.
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table.setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

void putText(const QString& text)
{
    // The clipboard carries text alone, with no HTML, and QClipboard takes ownership of the mime
    // data.
    auto* mime = new QMimeData;
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void pressCopy(QWidget* table)
{
    // Uses the platform's standard copy keys instead of a fixed key combination.
    QTest::keySequence(table, QKeySequence::Copy);
}

void pressPaste(QWidget* table)
{
    QTest::keySequence(table, QKeySequence::Paste);
}

// The cells that data/spreadsheet-copy.tsv must paste to: commas, quotes, a line break, a tab and
// empty trailing cells.
const Rows FixtureRows = {
    {"Rodent", "SBP", "Comment"},
    {"Rat 1", "120", "Calm, \"good\" tail"},
    {"Rat 2", "98", "two\nlines"},
    {"tab\there", "101", "\"quoted\" start"},
    {"Rat 3", "", ""},
};

} // namespace

class TestCopyPasteTable : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_messages.clear();
        // Answers every message box with OK and records "title: text", so paste errors are checked
        // without a dialog blocking the test.
        AppHelper::setDialogResponder([this](QMessageBox& box) -> QAbstractButton* {
            m_messages << box.windowTitle() + QStringLiteral(": ") + box.text();
            return box.button(QMessageBox::Ok);
        });
        // Each test starts with an empty clipboard.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        AppHelper::setDialogResponder({});
    }

    void copiesTwoByTwoAsTextAndHtml()
    {
        QTableWidgetWithCopyPaste table(3, 3);
        fill(table, {{"a", "b", "x"}, {"c", "d", "y"}, {"z", "z", "z"}});
        // Selects the top-left two by two block, leaving the third row and column out.
        table.setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
        pressCopy(&table);

        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        // Cells are joined by tabs and rows by \n, with no line end after the last row.
        QCOMPARE(mime->text(), QStringLiteral("a\tb\nc\td"));
        QCOMPARE(mime->html(), HtmlStart + QStringLiteral("a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"));
    }

    void copyKeepsLineBreaksInTheirCell()
    {
        QTableWidgetWithCopyPaste table(1, 2);
        fill(table, {{"one", "first\nsecond"}});
        table.selectAll();
        pressCopy(&table);

        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // Two lines in the text, quoted as a spreadsheet quotes them so that
        // the text reads back as one cell.
        QCOMPARE(mime->text(), QStringLiteral("one\t\"first\nsecond\""));
        // In the HTML, the cell's line break becomes <br> instead of being quoted.
        QCOMPARE(mime->html(), HtmlStart + QStringLiteral("one</td><td>first<br>second</td></tr>"));
    }

    void copyEscapesHtml()
    {
        QTableWidgetWithCopyPaste table(1, 2);
        fill(table, {{"<b>bold</b>", "R&D \"lab\""}});
        table.selectAll();
        pressCopy(&table);

        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(mime->html(),
                 HtmlStart + QStringLiteral("&lt;b&gt;bold&lt;/b&gt;</td><td>R&amp;D &quot;lab&quot;</td></tr>"));
        // The plain text is copied as it stands, without escaping.
        QCOMPARE(mime->text(), QStringLiteral("<b>bold</b>\tR&D \"lab\""));
    }

    void copyWithoutSelectionLeavesTheClipboard()
    {
        QTableWidgetWithCopyPaste table(2, 2);
        fill(table, {{"a", "b"}, {"c", "d"}});
        table.clearSelection();
        putText(QStringLiteral("before"));
        pressCopy(&table);
        // With nothing selected, copy leaves the earlier clipboard text in place.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // A spreadsheet's copy (CR LF row ends, quoted cells with tabs, quotes
    // and line breaks) pasted, copied again and pasted into another table.
    void spreadsheetTextRoundTrip()
    {
        QFile fixture(QFINDTESTDATA("data/spreadsheet-copy.tsv"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(fixture.readAll());

        // The table starts with one row; the paste sets the row count from the text, here to five.
        QTableWidgetWithCopyPaste table(1, 3);
        table.allowPaste(true);
        putText(text);
        pressPaste(&table);
        QCOMPARE(cells(table), FixtureRows);
        QVERIFY(m_messages.isEmpty());

        table.selectAll();
        pressCopy(&table);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // The copy uses \n and drops the last line end, so the fixture text becomes the expected
        // text once CR LF turns into \n and the final \n is chopped; this requires the fixture to
        // end with CR LF.
        QString expected = text;
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        expected.chop(1);
        QCOMPARE(mime->text(), expected);
        // In the HTML the cells are escaped and use <br>, not spreadsheet quoting.
        QVERIFY(mime->html().contains(QLatin1String("<td>two<br>lines</td>")));
        QVERIFY(mime->html().contains(QLatin1String("<td>&quot;quoted&quot; start</td>")));

        // The copy carries HTML, which is not pasted.
        QTableWidgetWithCopyPaste other(1, 3);
        other.allowPaste(true);
        fill(other, {{"keep", "this", "row"}});
        pressPaste(&other);
        QCOMPARE(cells(other), (Rows{{"keep", "this", "row"}}));

        // Its text alone pastes back to the same cells.
        putText(mime->text());
        pressPaste(&other);
        // The quoted cells, holding tabs, quotes and line breaks, read back into the same cells.
        QCOMPARE(cells(other), FixtureRows);
        QVERIFY(m_messages.isEmpty());
    }

    void paste_data()
    {
        // An empty result means the table must stay as it was, and an empty message means no
        // dialog may appear.
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("result");
        QTest::addColumn<QString>("message");

        const Rows before = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
        const QString wrongShape = QStringLiteral("Error: Invalid clipboard data, unable to perform paste operation.");
        const QString wrongColumns = QStringLiteral("Error: Invalid clipboard data, incorrect number of columns.");

        // The final \n adds no empty row, and the two pasted rows replace all three.
        QTest::newRow("two rows replace three") << 3 << QStringLiteral("a\tb\tc\nd\te\tf\n")
                                                << Rows{{"a", "b", "c"}, {"d", "e", "f"}} << QString();
        // A two-column table cannot take three-column text, so the table stays as it was.
        QTest::newRow("wrong column count") << 2 << QStringLiteral("a\tb\tc\nd\te\tf\n") << Rows() << wrongColumns;
        // The second row has only two cells, which is a shape error, not a column error.
        QTest::newRow("ragged rows") << 3 << QStringLiteral("a\tb\tc\nd\te\n") << before << wrongShape;
        QTest::newRow("one line without line end") << 3 << QStringLiteral("x\ty\tz") << Rows{{"x", "y", "z"}}
                                                   << QString();
        // A row ending in CR LF keeps its two empty cells, giving one row of three.
        QTest::newRow("empty last cells kept") << 3 << QStringLiteral("x\t\t\r\n") << Rows{{"x", "", ""}}
                                               << QString();
        QTest::newRow("more columns than the table") << 3 << QStringLiteral("a\tb\tc\td\n") << before
                                                     << wrongColumns;
        // An empty clipboard changes nothing and shows no message.
        QTest::newRow("empty clipboard") << 3 << QString() << before << QString();
    }

    void paste()
    {
        QFETCH(int, columns);
        QFETCH(QString, text);
        QFETCH(Rows, result);
        QFETCH(QString, message);

        QTableWidgetWithCopyPaste table(3, columns);
        Rows before;
        for (int r = 0; r < 3; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << QString::number(r * 3 + c + 1);
            before << row;
        }
        fill(table, before);
        table.allowPaste(true);
        // Where the cursor stands plays no part.
        table.setCurrentCell(2, columns - 1);
        putText(text);
        pressPaste(&table);

        QCOMPARE(cells(table), result.isEmpty() ? before : result);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void pasteNotAllowedIsTheTablesOwnKey()
    {
        QTableWidgetWithCopyPaste table(2, 2);
        fill(table, {{"a", "b"}, {"c", "d"}});
        // Paste is off until allowPaste is called.
        QVERIFY(!table.isPasteAllowed());
        table.setCurrentCell(0, 0);
        putText(QStringLiteral("x\ty\n"));
        // With paste off, the paste key changes nothing and shows no message.
        pressPaste(&table);
        QCOMPARE(cells(table), (Rows{{"a", "b"}, {"c", "d"}}));
        QVERIFY(m_messages.isEmpty());

        table.allowPaste(true);
        pressPaste(&table);
        // The one-row text replaces the whole two by two table.
        QCOMPARE(cells(table), (Rows{{"x", "y"}}));
        table.allowPaste(false);
        putText(QStringLiteral("p\tq\n"));
        pressPaste(&table);
        // Turning paste off again ignores the new clipboard text.
        QCOMPARE(cells(table), (Rows{{"x", "y"}}));
    }

    void otherKeysStillMoveTheCursor()
    {
        QTableWidgetWithCopyPaste table(2, 2);
        fill(table, {{"a", "b"}, {"c", "d"}});
        table.setCurrentCell(0, 0);
        // Keys other than copy and paste keep the table's normal cursor movement.
        QTest::keyClick(&table, Qt::Key_Down);
        QCOMPARE(table.currentRow(), 1);
        QTest::keyClick(&table, Qt::Key_Right);
        QCOMPARE(table.currentColumn(), 1);
    }

private:
    QStringList m_messages;
};

VASOMER_TEST_WIDGETS_MAIN(TestCopyPasteTable)
#include "tst_copypastetable.moc"
