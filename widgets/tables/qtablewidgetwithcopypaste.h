#pragma once

#include <QTableWidget>

class QKeyEvent;

// A table whose selection the copy keys put on the clipboard twice: as
// tab-separated text (cells that hold tabs, line breaks or a leading quote
// quoted as spreadsheets quote them) and as an HTML table that spreadsheet
// programs paste cell by cell, line breaks staying inside their cell.
//
// When pasting is allowed, the paste keys replace the whole table with
// tab-separated clipboard text of the table's column count; text of another
// shape is refused with a message and changes nothing. Clipboard content that
// carries HTML (a copy from this table among others) is not pasted.
class QTableWidgetWithCopyPaste : public QTableWidget
{
    Q_OBJECT

public:
    QTableWidgetWithCopyPaste(int rows, int columns, QWidget* parent = nullptr);
    explicit QTableWidgetWithCopyPaste(QWidget* parent = nullptr);
    ~QTableWidgetWithCopyPaste() override;

    void allowPaste(bool allowed);
    bool isPasteAllowed() const;

protected slots:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copySelection();
    void paste();

    bool m_pasteAllowed = false;
};
