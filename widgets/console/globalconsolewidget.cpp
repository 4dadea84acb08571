/*
 * Shows the global console's entries in a read-only plain-text editor with the newest on top. The
 * constructor reads the console's text and connects newEntry as one step. The initial text and
 * every later entry then go through prependLines, which inserts them at the top of the document.
 * Alongside the document, m_chunks keeps the markup oldest first. plainText reverses it, turns
 * breaks into CR LF and strips tags, and both the clipboard copy and saveToFile use that text.
 * clearAll empties the view, the chunks and the console itself.
 */
#include "widgets/console/globalconsolewidget.h"

#include "core/files/filedialogs.h"
#include "core/files/fileutilities.h"
#include "core/logging/globalconsole.h"
#include "core/text/texthelper.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>

GlobalConsoleWidget::GlobalConsoleWidget(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setStyleSheet(QStringLiteral("font-family: Consolas, 'Courier New', monospace"));
    setReadOnly(true);
    setUndoRedoEnabled(false);

    // Connected and read as one step, so that an entry written meanwhile on
    // another thread is neither lost nor shown twice.
    QString text = GlobalConsole::currentTextAttaching([this] {
        m_connections << connect(GlobalConsole::Instance(), &GlobalConsole::newEntry, this,
                                 &GlobalConsoleWidget::newEntry, Qt::QueuedConnection);
    });
    // The double break is replaced first, so a blank line between entries collapses: "a\r\n\r\nb"
    // becomes "a\nb". Replacing the single form first would leave "a\n\nb".
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a break makes split return an empty last piece, which would otherwise become
    // an empty row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!text.isEmpty())
        m_chunks.append(QString(text).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    prependLines(lines);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &GlobalConsoleWidget::showContextMenu);
}

GlobalConsoleWidget::~GlobalConsoleWidget()
{
    m_connections.clear();
}

void GlobalConsoleWidget::newEntry(QString text)
{
    if (text.isEmpty())
        return;
    // The trailing "<br>" makes plainText end this entry with CR LF.
    m_chunks.append(text + QStringLiteral("<br>"));
    prependLines({text});
}

void GlobalConsoleWidget::prependLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    QScrollBar* scrollBar = verticalScrollBar();
    const int scrolledTo = scrollBar->value();
    // A plain-text edit's scroll bar counts lines, so the added block count is the shift. At 10
    // with 3 blocks added, the view moves to 13; at 0 it stays on top, showing the new lines.
    const int blocksBefore = document()->blockCount();

    QTextCursor cursor(document());
    // All inserts form one document change.
    cursor.beginEditBlock();
    // Oldest first, each above the one before, so the newest ends on top.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        cursor.movePosition(QTextCursor::Start);
        // The format is reset so the new line does not take the character format of the markup it
        // is inserted in front of.
        cursor.setCharFormat(QTextCharFormat());
        cursor.insertHtml(*it);
        // The new block ends this line, pushing everything shown before it down.
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.endEditBlock();

    // Someone reading older entries further down keeps them in view.
    if (scrolledTo > 0)
        scrollBar->setValue(scrolledTo + document()->blockCount() - blocksBefore);
}

QString GlobalConsoleWidget::plainText() const
{
    QString text;
    // Chunks are read newest first, matching the order in the view.
    for (auto it = m_chunks.crbegin(); it != m_chunks.crend(); ++it)
        text += *it;
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Both self-closing forms become "<br>" first; otherwise the tag removal below would drop them
    // without a line break.
    text.replace(QStringLiteral("<br />"), QStringLiteral("<br>"));
    text.replace(QStringLiteral("<br/>"), QStringLiteral("<br>"));
    text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
    text.remove(tags);
    return text;
}

bool GlobalConsoleWidget::saveToFile(const QString& path)
{
    // Appending through a whole new copy: a failed write leaves the old file.
    QByteArray previous;
    // An empty path fails at once and gets the error entry.
    bool ok = !path.isEmpty();
    if (ok && QFile::exists(path)) {
        QFile existing(path);
        ok = existing.open(QIODevice::ReadOnly);
        if (ok)
            previous = existing.readAll();
        // A read error after a successful open also fails the save.
        ok = ok && existing.error() == QFileDevice::NoError;
    }
    if (ok) {
        // QSaveFile writes to a temporary file and replaces the target only on commit.
        QSaveFile file(path);
        ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            // The old content is written first and the new text after it, so the result is an
            // append.
            ok = file.write(previous) == previous.size();
            const QByteArray added = plainText().toUtf8();
            ok = ok && file.write(added) == added.size();
            ok = ok && file.flush();
            // On any failed step cancelWriting discards the temporary file, leaving the target as
            // it was.
            if (ok)
                ok = file.commit();
            else
                file.cancelWriting();
        }
    }
    if (!ok)
        GlobalConsole::writeItem(QCoreApplication::translate("Generic", "Cannot save to") + QStringLiteral(": ") + path, QString(),
                                 QDateTime::currentDateTime());
    return ok;
}

void GlobalConsoleWidget::clearAll()
{
    // The chunks, the document and the console's store are all emptied, so later copies, saves and
    // newly made views start empty.
    m_chunks.clear();
    clear();
    GlobalConsole::ClearText();
}

QString GlobalConsoleWidget::standardFilePath()
{
    const QString folder =
        FileUtilities::FolderSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The folder exists before the path reaches the dialog or saveToFile.
    FileUtilities::createIfNotExists(folder);
    return folder + QCoreApplication::applicationName() + QLatin1Char('_') + QCoreApplication::translate("Generic", "Console") + QLatin1Char('_')
        + TextHelper::DateTimeFileString(QDateTime::currentDateTime(), true) + QStringLiteral(".txt");
}

void GlobalConsoleWidget::closeEvent(QCloseEvent* event)
{
    emit closing();
    QPlainTextEdit::closeEvent(event);
}

void GlobalConsoleWidget::showContextMenu(const QPoint&)
{
    // The menu lives on the stack; exec blocks, the chosen action runs during it, and the menu is
    // destroyed on return.
    QMenu menu(this);
    connect(menu.addAction(QCoreApplication::translate("Generic", "Copy all to clipboard")), &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(plainText()); });
    menu.addSeparator();
    connect(menu.addAction(QCoreApplication::translate("Generic", "Select all")), &QAction::triggered, this, &QPlainTextEdit::selectAll);
    connect(menu.addAction(QCoreApplication::translate("Generic", "Copy selected")), &QAction::triggered, this, &QPlainTextEdit::copy);
    menu.addSeparator();
    connect(menu.addAction(QCoreApplication::translate("Generic", "Clear")), &QAction::triggered, this, &GlobalConsoleWidget::clearAll);
    menu.addSeparator();
    connect(menu.addAction(QCoreApplication::translate("Generic", "Save to file")), &QAction::triggered, this, [this] {
        const QString path = FileDialogs::getSaveFileName(this, QCoreApplication::translate("Generic", "Save to file"), standardFilePath(),
                                                          QStringLiteral("*.txt"));
        // A cancelled dialog gives an empty path, and nothing is saved or reported.
        if (!path.isEmpty())
            saveToFile(path);
    });
    connect(menu.addAction(QCoreApplication::translate("Generic", "Quick save to file (Documents)")), &QAction::triggered, this,
            [this] { saveToFile(standardFilePath()); });
    menu.exec(QCursor::pos());
}
