/*
 * Copies a table selection to the clipboard as both HTML and tab-separated text, and pastes
 * tab-separated clipboard text over the whole table when pasting is allowed. keyPressEvent sends
 * the platform copy and paste shortcuts to copySelection() and paste(), and every other key to
 * QTableWidget. The only state is m_pasteAllowed, false until allowPaste(true), which gates
 * paste(). TabSeparatedText formats and parses the text, and AppHelper reports a refused paste.
 */
#include "widgets/tables/qtablewidgetwithcopypaste.h"

#include "core/helpers/apphelper.h"
#include "core/tables/tabseparatedtext.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

QTableWidgetWithCopyPaste::QTableWidgetWithCopyPaste(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
}

QTableWidgetWithCopyPaste::QTableWidgetWithCopyPaste(QWidget* parent) : QTableWidget(parent) {}

QTableWidgetWithCopyPaste::~QTableWidgetWithCopyPaste() = default;

void QTableWidgetWithCopyPaste::allowPaste(bool allowed)
{
    m_pasteAllowed = allowed;
}

bool QTableWidgetWithCopyPaste::isPasteAllowed() const
{
    return m_pasteAllowed;
}

void QTableWidgetWithCopyPaste::keyPressEvent(QKeyEvent* event)
{
    // Copy is matched whether or not pasting is allowed; a handled shortcut is accepted and
    // returns, so QTableWidget never sees it.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (m_pasteAllowed && event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    // Navigation and editing keys, and the paste shortcut while pasting is off, reach QTableWidget
    // unchanged.
    QTableWidget::keyPressEvent(event);
}

void QTableWidgetWithCopyPaste::copySelection()
{
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty())
        return;
    // The selected indexes are not in a guaranteed order, so they are sorted by row and then by
    // column. The grouping below relies on this and starts a new row each time the row number
    // changes: (1,0),(0,1),(0,0) becomes (0,0),(0,1),(1,0) and gives rows [[a,b],[c]].
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });

    QList<QStringList> rows;
    QString html = QStringLiteral("<html><style>br{mso-data-placement:same-cell;}</style><table><tr><td>");
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const QModelIndex& index = indexes.at(i);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (i == 0 || index.row() != indexes.at(i - 1).row())
            rows.append(QStringList());
        rows.last().append(text);

        QString cell = text.toHtmlEscaped();
        // "\r\n" is replaced before its single characters, so one Windows line break becomes one
        // <br> and not two.
        cell.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        cell.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        cell.replace(QLatin1Char('\r'), QLatin1String("<br>"));
        html += cell;
        if (i + 1 < indexes.size()) {
            // A following cell in the same row only closes this cell; a following cell in another
            // row also closes the table row.
            html += indexes.at(i + 1).row() == index.row() ? QStringLiteral("</td><td>")
                                                           : QStringLiteral("</td></tr><tr><td>");
        }
    }
    html += QStringLiteral("</td></tr>");

    // The clipboard takes ownership of the mime data it is given.
    auto* mime = new QMimeData;
    mime->setHtml(html);
    mime->setText(TabSeparatedText::format(rows));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void QTableWidgetWithCopyPaste::paste()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || mime->hasHtml())
        return;
    const QString text = mime->text();
    if (text.isEmpty())
        return;

    const QList<QStringList> rows = TabSeparatedText::parse(text);
    // The first row's width is the expected width. If the parsed rows are [[a,b],[c]], columns is
    // 2, the second row has 1 cell, and the paste is refused before the column count is checked.
    const qsizetype columns = rows.first().size();
    const bool rectangular = std::all_of(rows.cbegin(), rows.cend(),
                                         [columns](const QStringList& row) { return row.size() == columns; });
    if (!rectangular) {
        AppHelper::warningMessage(tr("Invalid clipboard data, unable to perform paste operation."), tr("Error"),
                                  QMessageBox::Critical);
        return;
    }
    if (columns != columnCount()) {
        AppHelper::warningMessage(tr("Invalid clipboard data, incorrect number of columns."), tr("Error"),
                                  QMessageBox::Critical);
        return;
    }

    // setRowCount makes the row count match the clipboard, so 3 pasted rows leave a 10-row table
    // with 3 rows. Each cell then gets a new item, which the table owns.
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c)
            setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    }
}
