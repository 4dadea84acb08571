#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Tab-separated text as spreadsheet programs put it on the clipboard: cells
// separated by tabs, rows ended by a line end ("\n", "\r\n" or "\r"; the last
// row's line end is optional), and a cell that holds a tab, a line end or
// starts with a quote written in double quotes with its quotes doubled.
namespace TabSeparatedText {

// The rows of the text, each a list of its cells; no rows for an empty text.
// Rows may differ in length; the caller decides what shape it accepts. A cell
// that starts with a quote but is not closed by a quote right before a tab, a
// line end or the end of the text is taken literally up to the next tab or
// line end, as spreadsheets do.
QList<QStringList> parse(const QString& text);

// The cell as it goes into the text: unchanged, or quoted when it must be.
QString quoteCell(const QString& cell);

// The rows joined with tabs and line ends ("\n"), without a line end after
// the last row, such that parse() gives the same rows back.
QString format(const QList<QStringList>& rows);

} // namespace TabSeparatedText
