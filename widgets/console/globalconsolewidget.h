#pragma once

#include "core/helpers/connectionhelper.h"

#include <QPlainTextEdit>
#include <QStringList>

// A read-only view of the diagnostic console's entries, newest on top, with a
// context menu to copy, clear and save them. Entries written on any thread
// arrive through the GUI thread's event loop.
//
// Each new entry is inserted above the others as a block of its own, so a
// long session costs the same per entry at its end as at its start (the
// plain-text layout lays out only changed and visible blocks). Entries may
// carry markup; it is shown rendered, and copies and saved files carry the
// text without tags.
class GlobalConsoleWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GlobalConsoleWidget(QWidget* parent = nullptr);
    ~GlobalConsoleWidget() override;

    // Every entry shown, newest first, each followed by CR LF, without tags.
    QString plainText() const;
    // Appends the plain text to the file as UTF-8: the file then holds either
    // its old content or the old content followed by the whole text. On
    // failure a console entry "Cannot save to: <path>" is written and false
    // returned.
    bool saveToFile(const QString& path);
    // Empties the view and the console's entries.
    void clearAll();

    // The documents folder (created when missing), then the application
    // name, "_Console_", the time with milliseconds and ".txt".
    static QString standardFilePath();

signals:
    void closing();

public slots:
    void newEntry(QString text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showContextMenu(const QPoint& position);
    // Inserts the lines (markup, newest first) above everything shown.
    void prependLines(const QStringList& lines);

    // The markup as it came, oldest first: an entry each, preceded by the
    // text the console held when the view was made.
    QStringList m_chunks;
    ConnectionHelper m_connections;
};
