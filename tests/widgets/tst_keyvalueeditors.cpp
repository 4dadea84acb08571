// The key-value editors driven as a person would: KeyValueTableWidget over a
// text file of alternating lines, KeyValueWidget over a KeyValueFile, and the
// in-memory MultilineKeyValueTable.

#include "testfiles.h"
#include "testsupport.h"

#include "core/files/keyvaluefile.h"
#include "core/helpers/apphelper.h"
#include "widgets/inputs/editadapters.h"
#include "widgets/tables/keyvaluetablewidget.h"
#include "widgets/tables/keyvaluewidget.h"
#include "widgets/tables/multilinekeyvaluetable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

using TestFiles::readAll;
using TestFiles::writeFile;

namespace {

using Map = QMap<QString, QString>;
using Rows = QList<QStringList>;

// The platform's line end, as the table writes its text file.
QByteArray lines(const QStringList& texts)
{
    // Every text, the last included, is followed by a line end, so a final empty value still ends
    // its own line.
    QByteArray bytes;
    for (const QString& text : texts) {
        bytes += text.toUtf8();
#ifdef Q_OS_WIN
        bytes += "\r\n";
#else
        bytes += "\n";
#endif
    }
    return bytes;
}

// Cells with no item read as empty strings, so a fresh empty last row compares as {"", ""}.
Rows tableCells(const QTableWidget* table)
{
    Rows rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

// Opens the cell's editor with F2, types the text over it and commits with Enter.
void editCell(QTableWidget* table, int row, int column, const QString& text)
{
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    // The editor that F2 opens is whatever has focus now. The QPointer turns null once the
    // delegate destroys the editor after committing.
    const QPointer<QWidget> editor = QApplication::focusWidget();
    QVERIFY(editor && editor != table);
    // Ctrl+A selects the cell's old text, so the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits through the event loop.
    QTRY_VERIFY(editor.isNull());
}

void retype(QTextEdit* editor, const QString& text)
{
    // Selects all and types, replacing the text. Nothing is committed explicitly, so any change
    // that follows comes from the widget itself.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

Map mapOf(const KeyValueFile& file)
{
    // Copies the file's keys and values into a map, so the whole contents compare in one QCOMPARE.
    Map map;
    for (const QString& key : file.keys())
        map.insert(key, file.getValue(key));
    return map;
}

struct KeyValueRows
{
    // Reads KeyValueWidget's table in the layout these tests expect. Each key row holds a key
    // editor in column 0, a value editor in column 1 and a delete button inside column 2's widget.
    // A final row holds the new-key editor in column 0 and the add button inside column 1's
    // widget.
    explicit KeyValueRows(KeyValueWidget& widget) : table(widget.findChild<QTableWidget*>()) {}

    QTableWidget* table;

    // The last row is the new-key row, so it is left out of the key rows.
    int keyRows() const { return table->rowCount() - 1; }
    TextEditAdapter* key(int row) const { return qobject_cast<TextEditAdapter*>(table->cellWidget(row, 0)); }
    TextEditAdapter* value(int row) const { return qobject_cast<TextEditAdapter*>(table->cellWidget(row, 1)); }
    QPushButton* remove(int row) const
    {
        QWidget* holder = table->cellWidget(row, 2);
        // Null when column 2 of that row has no widget.
        return holder ? holder->findChild<QPushButton*>() : nullptr;
    }
    TextEditAdapter* newKey() const { return key(table->rowCount() - 1); }
    QPushButton* add() const { return table->cellWidget(table->rowCount() - 1, 1)->findChild<QPushButton*>(); }
    int rowOf(const QString& text) const
    {
        for (int r = 0; r < keyRows(); ++r)
            if (key(r)->toPlainText() == text)
                return r;
        // -1 when no key row shows that text.
        return -1;
    }
    QStringList keys() const
    {
        QStringList texts;
        for (int r = 0; r < keyRows(); ++r)
            texts << key(r)->toPlainText();
        return texts;
    }
};

} // namespace

class TestKeyValueEditors : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole test case; freshPath numbers each file, so every
    // test and data row gets a file of its own.
    QTemporaryDir m_dir;
    int m_counter = 0;
    QStringList m_messages;

    QString freshPath(const QString& suffix = QStringLiteral(".txt"))
    {
        return m_dir.filePath(QStringLiteral("pairs%1%2").arg(++m_counter).arg(suffix));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        m_messages.clear();
        // Each message box that reaches the responder is recorded as "title: text", so tests can
        // compare the warnings a refused edit produces.
        AppHelper::setDialogResponder([this](QMessageBox& box) -> QAbstractButton* {
            m_messages << box.windowTitle() + QStringLiteral(": ") + box.text();
            return nullptr;
        });
    }

    // The responder captures this, so it is cleared after each test.
    void cleanup() { AppHelper::setDialogResponder({}); }

    // ---- KeyValueTableWidget ---------------------------------------------

    void tableLoadsSortedAndSavesOnClosing()
    {
        // With true as its second argument, the widget shows the pairs sorted by key with an empty
        // row last. It leaves the file untouched while open, and rewrites it sorted with platform
        // line ends when destroyed at the end of the block.
        const QString path = freshPath();
        QVERIFY(writeFile(path, "b\n2\na\n1\n"));
        {
            KeyValueTableWidget widget(path, true);
            auto* table = widget.findChild<QTableWidget*>();
            QCOMPARE(tableCells(table), (Rows{{"a", "1"}, {"b", "2"}, {"", ""}}));
            QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Key/Name"));
            QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
            QCOMPARE(widget.pairs(), (Map{{"a", "1"}, {"b", "2"}}));
            QCOMPARE(readAll(path), QByteArray("b\n2\na\n1\n"));
        }
        QCOMPARE(readAll(path), lines({"a", "1", "b", "2"}));
    }

    void tableReadsOddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Map>("pairs");

        // A last key with no value line gets an empty value, and a repeated key keeps the later
        // value. CRLF line ends and UTF-8 text read the same as plain LF text.
        QTest::newRow("key without value at the end") << QByteArray("a\n1\nb") << Map{{"a", "1"}, {"b", ""}};
        QTest::newRow("later pair wins") << QByteArray("a\n1\na\n2\n") << Map{{"a", "2"}};
        QTest::newRow("crlf") << QByteArray("a\r\n1\r\n") << Map{{"a", "1"}};
        QTest::newRow("empty") << QByteArray() << Map();
        QTest::newRow("utf-8") << QByteArray("крыса\n120\n") << Map{{QStringLiteral("крыса"), "120"}};
    }

    void tableReadsOddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Map, pairs);
        const QString path = freshPath();
        QVERIFY(writeFile(path, bytes));
        KeyValueTableWidget widget(path, false);
        QCOMPARE(widget.pairs(), pairs);
        // The row count is one per pair, plus the empty row kept at the end for a new key.
        QCOMPARE(widget.findChild<QTableWidget*>()->rowCount(), int(pairs.size()) + 1);
    }

    void tableWithoutFileHasOneEmptyRow()
    {
        // A path with no file gives just the empty row; with false as the second argument,
        // destroying the widget writes no file.
        const QString path = m_dir.filePath(QStringLiteral("missing.txt"));
        {
            KeyValueTableWidget widget(path, false);
            QCOMPARE(tableCells(widget.findChild<QTableWidget*>()), (Rows{{"", ""}}));
        }
        QVERIFY(!QFile::exists(path));
    }

    void tableEdits()
    {
        const QString path = freshPath();
        QVERIFY(writeFile(path, "a\n1\nb\n2\n"));
        KeyValueTableWidget widget(path, false);
        auto* table = widget.findChild<QTableWidget*>();
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy changed(&widget, &KeyValueTableWidget::dataChanged);
        // saveFailed is watched so the end can check that no edit here failed to save.
        QSignalSpy failed(&widget, &KeyValueTableWidget::saveFailed);

        // A key typed into the empty last row adds the pair and a new empty row.
        editCell(table, 2, 0, QStringLiteral("c"));
        // The edited row becomes pair c with an empty value and is saved at once; a new empty row
        // is appended.
        QCOMPARE(tableCells(table), (Rows{{"a", "1"}, {"b", "2"}, {"c", ""}, {"", ""}}));
        QCOMPARE(readAll(path), lines({"a", "1", "b", "2", "c", ""}));
        QVERIFY(changed.count() >= 1);

        int before = int(changed.count());
        editCell(table, 2, 1, QStringLiteral("3"));
        QCOMPARE(readAll(path), lines({"a", "1", "b", "2", "c", "3"}));
        QVERIFY(changed.count() > before);

        // Editing a key renames its entry.
        editCell(table, 0, 0, QStringLiteral("z"));
        // The pair moves from a to z with its value, and the file is rewritten sorted.
        QCOMPARE(widget.pairs(), (Map{{"b", "2"}, {"c", "3"}, {"z", "1"}}));
        QCOMPARE(readAll(path), lines({"b", "2", "c", "3", "z", "1"}));

        // A key another row holds is refused: the cell shows its key again and
        // neither value is touched.
        before = int(changed.count());
        editCell(table, 0, 0, QStringLiteral("b"));
        // (Only the Return key that the editor passes on reaches the widget.)
        QCOMPARE(changed.count(), before + 1);
        // The refusal goes through the dialog responder with this title and text.
        QCOMPARE(m_messages, QStringList{"Key already exists!: Define different key!"});
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("z"));
        QCOMPARE(widget.pairs(), (Map{{"b", "2"}, {"c", "3"}, {"z", "1"}}));
        // The empty row refuses an existing key the same way: a second message, the cell cleared,
        // and no row added.
        editCell(table, 3, 0, QStringLiteral("c"));
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(table->item(3, 0)->text(), QString());
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(readAll(path), lines({"b", "2", "c", "3", "z", "1"}));

        // The value then still belongs to its row's key.
        editCell(table, 0, 1, QStringLiteral("11"));
        QCOMPARE(widget.pairs(), (Map{{"b", "2"}, {"c", "3"}, {"z", "11"}}));

        // A value beside the empty row's missing key waits for the key.
        editCell(table, 3, 1, QStringLiteral("9"));
        // Still three pairs, b, c and z; the 9 is held in the row until it has a key.
        QCOMPARE(widget.pairs().size(), 3);
        editCell(table, 3, 0, QStringLiteral("d"));
        QCOMPARE(widget.pairs().value(QStringLiteral("d")), QStringLiteral("9"));
        // None of these edits failed to write the file.
        QCOMPARE(failed.count(), 0);
    }

    void tableDeleteKey()
    {
        const QString path = freshPath();
        QVERIFY(writeFile(path, "a\n1\nb\n2\n"));
        KeyValueTableWidget widget(path, false);
        auto* table = widget.findChild<QTableWidget*>();
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy changed(&widget, &KeyValueTableWidget::dataChanged);

        // Delete on a value empties it and saves.
        table->setFocus();
        table->setCurrentCell(1, 1);
        // Delete acts on the selected cell directly, without opening an editor.
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(table->item(1, 1)->text(), QString());
        QCOMPARE(readAll(path), lines({"a", "1", "b", ""}));
        QCOMPARE(changed.count(), 2); // the cell change and the key press

        // Delete on a key removes the row; the file follows at the next edit.
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(tableCells(table), (Rows{{"b", ""}, {"", ""}}));
        QCOMPARE(widget.pairs(), (Map{{"b", ""}}));
        QCOMPARE(readAll(path), lines({"a", "1", "b", ""}));
        // This Delete press adds exactly one dataChanged, which covers the row removal as well.
        QCOMPARE(changed.count(), 3);
        editCell(table, 0, 1, QStringLiteral("5"));
        QCOMPARE(readAll(path), lines({"b", "5"}));

        // Other keys the table leaves alone end with dataChanged as well.
        const int before = int(changed.count());
        QTest::keyClick(table, Qt::Key_F5);
        QCOMPARE(changed.count(), before + 1);

        // Delete on the empty row's key does nothing, and that row stays.
        table->setCurrentCell(1, 0);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(tableCells(table), (Rows{{"b", "5"}, {"", ""}}));
    }

    void tableLineBreaksCannotSplitPairs()
    {
        const QString path = freshPath();
        QVERIFY(writeFile(path, "a\n1\n"));
        KeyValueTableWidget widget(path, false);
        auto* table = widget.findChild<QTableWidget*>();
        // Setting the text directly triggers a save without an editor. The newline is written as a
        // space, so each pair stays on two lines, and a second widget reading the file sees "two
        // lines".
        table->item(0, 1)->setText(QStringLiteral("two\nlines"));
        QCOMPARE(readAll(path), lines({"a", "two lines"}));
        KeyValueTableWidget reread(path, false);
        QCOMPARE(reread.pairs(), (Map{{"a", "two lines"}}));
    }

    void tableReportsAFailedSave()
    {
        // The folder does not exist, so writing fails.
        const QString path = m_dir.filePath(QStringLiteral("no-such-folder/pairs.txt"));
        KeyValueTableWidget widget(path, false);
        auto* table = widget.findChild<QTableWidget*>();
        QSignalSpy failed(&widget, &KeyValueTableWidget::saveFailed);
        QSignalSpy changed(&widget, &KeyValueTableWidget::dataChanged);
        // Adding an item is a cell change that triggers a save. saveFailed carries a non-empty
        // message, and dataChanged still fires once.
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("k")));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QCOMPARE(changed.count(), 1);
        QString error;
        // save() reports the same failure through its return value and error string.
        QVERIFY(!widget.save(&error));
        QVERIFY(!error.isEmpty());
    }

    // A folder in the file's place cannot be replaced: the save fails and the
    // folder stays.
    void tableSaveNeverReplacesWhatItCannot()
    {
        const QString path = freshPath();
        // mkpath creates a directory at the path where the file would go.
        QVERIFY(QDir().mkpath(path));
        KeyValueTableWidget widget(path, false);
        QSignalSpy failed(&widget, &KeyValueTableWidget::saveFailed);
        // The save attempt fails once, and the directory is still there afterwards.
        widget.findChild<QTableWidget*>()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("k")));
        QCOMPARE(failed.count(), 1);
        QVERIFY(QFileInfo(path).isDir());
    }

    // ---- KeyValueWidget --------------------------------------------------

    void widgetShowsTheFile()
    {
        KeyValueFile file(freshPath(QStringLiteral(".xml")));
        // One value spans two lines, and the keys are given out of order.
        file.setMap(Map{{"b", "2"}, {"a", "first\nsecond"}});
        KeyValueWidget widget(&file, nullptr);
        KeyValueRows rows(widget);
        QCOMPARE(widget.getKeyValueFile(), &file);
        // Rows are sorted by key, and a value keeps its line break in the editor.
        QCOMPARE(rows.keys(), (QStringList{"a", "b"}));
        QCOMPARE(rows.value(0)->toPlainText(), QStringLiteral("first\nsecond"));
        QCOMPARE(rows.table->horizontalHeaderItem(0)->text(), QStringLiteral("Ключ"));
        QCOMPARE(rows.table->horizontalHeaderItem(1)->text(), QStringLiteral("Значение"));
        QCOMPARE(rows.newKey()->placeholderText(), QStringLiteral("Новый"));
        QVERIFY(rows.table->verticalHeader()->isHidden());
        QCOMPARE(rows.table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
        // Column 1 stretches to fill the width, while column 2, which holds the delete buttons, is
        // 30 pixels wide.
        QCOMPARE(rows.table->horizontalHeader()->sectionSize(2), 30);
        QCOMPARE(widget.getMapFromTable(), mapOf(file));
        // A two-line value makes its row taller than a one-line one.
        QVERIFY(rows.table->rowHeight(0) > rows.table->rowHeight(1));
        // A one-line row still gets at least 30 pixels.
        QVERIFY(rows.table->rowHeight(1) >= 30);
    }

    void widgetEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Map>("expected");
        QTest::addColumn<bool>("rebuilt");

        // Each edit is a list of steps split at '|'. "add:" types the rest into the new-key row
        // and clicks add, keeping blanks, so " c " is stored as is. "rename old new" and "value
        // key text" retype an editor, "delete key" clicks its delete button, and "reload" changes
        // the file on disk and reloads it. rebuilt says whether the rows are built anew
        // afterwards.
        QTest::newRow("new key with blanks") << "add: c " << Map{{"a", "1"}, {"b", "2"}, {" c ", ""}} << true;
        QTest::newRow("rename") << "rename a z" << Map{{"b", "2"}, {"z", "1"}} << false;
        QTest::newRow("value") << "value a 1x" << Map{{"a", "1x"}, {"b", "2"}} << false;
        // A rename to a key another row holds is not written, and the row keeps its stored key a.
        // A later value edit therefore still goes to a, and a later unique rename turns a into c,
        // not b into c.
        QTest::newRow("duplicate key is not written") << "rename a b" << Map{{"a", "1"}, {"b", "2"}} << false;
        QTest::newRow("value of a duplicate row stays its own")
            << "rename a b|value a 9" << Map{{"a", "9"}, {"b", "2"}} << false;
        QTest::newRow("duplicate then unique renames from the stored key")
            << "rename a b|rename a c" << Map{{"b", "2"}, {"c", "1"}} << false;
        // Adding, deleting and reloading rebuild the rows; typing in existing rows does not.
        QTest::newRow("delete") << "delete a" << Map{{"b", "2"}} << true;
        QTest::newRow("delete a duplicate row removes its own key")
            << "rename a b|delete a" << Map{{"b", "2"}} << true;
        QTest::newRow("reload from disk") << "reload" << Map{{"a", "1"}, {"b", "2"}, {"disk", "new"}} << true;
    }

    void widgetEdits()
    {
        QFETCH(QString, edit);
        QFETCH(Map, expected);
        QFETCH(bool, rebuilt);

        const QString path = freshPath(QStringLiteral(".xml"));
        KeyValueFile file(path);
        file.setMap(Map{{"a", "1"}, {"b", "2"}});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* widget = new KeyValueWidget(&file, nullptr);
        layout->addWidget(widget);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        KeyValueRows rows(*widget);
        QSignalSpy items(&file, &KeyValueFile::itemsChanged);
        // Held as a QPointer, so a rebuild that deletes the editor leaves it null instead of
        // dangling.
        const QPointer<TextEditAdapter> firstEditor = rows.key(0);

        // Rows are found by the key they were built with.
        const QStringList builtKeys = rows.keys();
        for (const QString& step : edit.split(QLatin1Char('|'))) {
            if (step.startsWith(QLatin1String("add:"))) {
                // mid(4) keeps everything after "add:", leading and trailing blanks included.
                const QString key = step.mid(4);
                retype(rows.newKey(), key);
                QVERIFY(rows.add()->isVisible());
                QTest::mouseClick(rows.add(), Qt::LeftButton);
            } else if (step.startsWith(QLatin1String("rename "))) {
                const QStringList parts = step.split(QLatin1Char(' '));
                // Splitting at spaces gives the command, the row's built key and the new text.
                retype(rows.key(int(builtKeys.indexOf(parts.at(1)))), parts.at(2));
            } else if (step.startsWith(QLatin1String("value "))) {
                const QStringList parts = step.split(QLatin1Char(' '));
                retype(rows.value(int(builtKeys.indexOf(parts.at(1)))), parts.at(2));
            } else if (step.startsWith(QLatin1String("delete "))) {
                const int row = int(builtKeys.indexOf(step.mid(7)));
                // A row's delete button shows only while that row is being edited, so the value
                // editor is focused first and the test waits until the button is visible.
                rows.value(row)->setFocus();
                QTRY_VERIFY(rows.remove(row)->isVisible());
                QTest::mouseClick(rows.remove(row), Qt::LeftButton);
            } else if (step == QLatin1String("reload")) {
                // A second KeyValueFile on the same path writes the new pair to disk. reload then
                // makes file pick it up, and the widget rebuilds.
                KeyValueFile other(path);
                other.setValue(QStringLiteral("disk"), QStringLiteral("new"));
                file.reload();
            }
        }

        QCOMPARE(mapOf(file), expected);
        // A fresh KeyValueFile read from the path must agree with the one in memory, so every edit
        // has also been written out.
        QCOMPARE(mapOf(KeyValueFile(path)), expected);
        if (rebuilt) {
            // After a rebuild, the first editor is either deleted or no longer shown, and the rows
            // list the expected keys in map order.
            QVERIFY(firstEditor.isNull() || !firstEditor->isVisibleTo(&window));
            QCOMPARE(rows.keys(), QStringList(expected.keys()));
        } else {
            // Typing never rebuilds the rows under the cursor.
            QCOMPARE(rows.key(0), firstEditor.data());
            // No typing step here emits itemsChanged on the file.
            QCOMPARE(items.count(), 0);
        }
    }

    void widgetMarksDuplicatesInRed()
    {
        KeyValueFile file(freshPath(QStringLiteral(".xml")));
        file.setMap(Map{{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file, nullptr);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        KeyValueRows rows(widget);

        retype(rows.key(0), QStringLiteral("b"));
        // Typing another row's key marks the editor red at once; returning to its own key clears
        // the style.
        QCOMPARE(rows.key(0)->styleSheet(), QStringLiteral("color: red"));
        retype(rows.key(0), QStringLiteral("a"));
        QCOMPARE(rows.key(0)->styleSheet(), QString());

        // The new-key row: an existing key is red and cannot be added; blank
        // text cannot be added either.
        retype(rows.newKey(), QStringLiteral("a"));
        QCOMPARE(rows.newKey()->styleSheet(), QStringLiteral("color: red"));
        QVERIFY(!rows.add()->isVisible());
        // Blanks around an existing key still count as that key, so " a " is red too; text made
        // only of blanks is not red but cannot be added.
        retype(rows.newKey(), QStringLiteral(" a "));
        QCOMPARE(rows.newKey()->styleSheet(), QStringLiteral("color: red"));
        QVERIFY(!rows.add()->isVisible());
        retype(rows.newKey(), QStringLiteral("   "));
        QCOMPARE(rows.newKey()->styleSheet(), QString());
        QVERIFY(!rows.add()->isVisible());
        retype(rows.newKey(), QStringLiteral("c"));
        QCOMPARE(rows.newKey()->styleSheet(), QString());
        QVERIFY(rows.add()->isVisible());
    }

    void widgetShowsOnlyTheEditedRowsDeleteButton()
    {
        KeyValueFile file(freshPath(QStringLiteral(".xml")));
        file.setMap(Map{{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file, nullptr);
        KeyValueRows rows(widget);
        // Hidden until a row is edited.
        QVERIFY(rows.remove(0)->isHidden() && rows.remove(1)->isHidden());
        widget.show();
        widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&widget));

        // Focusing an editor shows its row's delete button, hides the other row's button and
        // selects the focused row.
        rows.key(1)->setFocus();
        QTRY_VERIFY(rows.remove(1)->isVisible());
        QVERIFY(!rows.remove(0)->isVisible());
        QVERIFY(rows.table->selectionModel()->isRowSelected(1, QModelIndex()));
        rows.value(0)->setFocus();
        QTRY_VERIFY(rows.remove(0)->isVisible());
        QVERIFY(!rows.remove(1)->isVisible());
    }

    // The delete and add buttons show a picture and a sign: a screen reader
    // hears what they do, not "plus".
    void widgetButtonsSayWhatTheyDo()
    {
        KeyValueFile file(freshPath(QStringLiteral(".xml")));
        file.setMap(Map{{"a", "1"}});
        KeyValueWidget widget(&file, nullptr);
        KeyValueRows rows(widget);
        // The button's visible text stays "+" while its accessible name is "Add the key"; the
        // delete button's name is "Delete".
        QCOMPARE(rows.add()->text(), QStringLiteral("+"));
        QCOMPARE(QAccessible::queryAccessibleInterface(rows.add())->text(QAccessible::Name),
                 QStringLiteral("Add the key"));
        QCOMPARE(QAccessible::queryAccessibleInterface(rows.remove(0))->text(QAccessible::Name),
                 QStringLiteral("Delete"));
    }

    void widgetFollowsValueChangesOfTheFile()
    {
        KeyValueFile file(freshPath(QStringLiteral(".xml")));
        file.setMap(Map{{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file, nullptr);
        KeyValueRows rows(widget);
        // The editor pointer is taken before the change, so the check proves the file's new value
        // is written into the same editor rather than a rebuilt one; the other row stays as it
        // was.
        TextEditAdapter* value = rows.value(1);
        file.setValue(QStringLiteral("b"), QStringLiteral("from elsewhere"));
        QTRY_COMPARE(value->toPlainText(), QStringLiteral("from elsewhere"));
        QCOMPARE(rows.value(0)->toPlainText(), QStringLiteral("1"));
    }

    void widgetOutlivesItsFile()
    {
        auto* file = new KeyValueFile(freshPath(QStringLiteral(".xml")));
        file->setMap(Map{{"a", "1"}});
        KeyValueWidget widget(file, nullptr);
        KeyValueRows rows(widget);
        delete file;
        // Deleting the file resets getKeyValueFile() to null. Typing into the old editors
        // afterwards still runs, and rebuild with no file leaves no rows at all, not even the
        // new-key row.
        QCOMPARE(widget.getKeyValueFile(), nullptr);
        retype(rows.key(0), QStringLiteral("b"));
        retype(rows.value(0), QStringLiteral("2"));
        widget.rebuild();
        QCOMPARE(rows.table->rowCount(), 0);
    }

    // ---- MultilineKeyValueTable ------------------------------------------

    void multilineRows()
    {
        MultilineKeyValueTable table;
        table.addPair(QStringLiteral("a"), QStringLiteral("1"));
        table.addPair(QStringLiteral("c"), QStringLiteral("3\nthree"));
        // Inserting at 1 puts b between a and c. Indexes -1 and 4 are outside 0..3 and are
        // ignored, so the count stays 3.
        table.insertMultilineRow(1, QStringLiteral("b"), QStringLiteral("2"));
        table.insertMultilineRow(-1, QStringLiteral("x"), QStringLiteral("x"));
        table.insertMultilineRow(4, QStringLiteral("x"), QStringLiteral("x"));
        QCOMPARE(table.getKeys(), (QStringList{"a", "b", "c"}));
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.valueByKey(QStringLiteral("c")), QStringLiteral("3\nthree"));
        QCOMPARE(table.valueByKey(QStringLiteral("nothing")), QString());
        // Keys are edited in a LineEditAdapter, and values in a TextEditAdapter, which keeps line
        // breaks.
        QCOMPARE(qobject_cast<LineEditAdapter*>(table.cellWidget(1, 0))->text(), QStringLiteral("b"));
        QCOMPARE(qobject_cast<TextEditAdapter*>(table.cellWidget(2, 1))->toPlainText(), QStringLiteral("3\nthree"));
        QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("Key"));
        QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
        QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);

        // A key that is there already keeps its one row and takes the value.
        table.insertMultilineRow(0, QStringLiteral("c"), QStringLiteral("new"));
        QCOMPARE(table.getKeys(), (QStringList{"a", "b", "c"}));
        QCOMPARE(table.valueByKey(QStringLiteral("c")), QStringLiteral("new"));
        QCOMPARE(qobject_cast<TextEditAdapter*>(table.cellWidget(2, 1))->toPlainText(), QStringLiteral("new"));

        QSignalSpy changed(&table, &MultilineKeyValueTable::changed);
        // Removing at -1, or at 3 (one past the last row), does nothing; removing row 1 drops b.
        // None of these programmatic calls emits changed.
        table.removeMultilineRow(-1);
        table.removeMultilineRow(3);
        QCOMPARE(table.rowCount(), 3);
        table.removeMultilineRow(1);
        QCOMPARE(table.getKeys(), (QStringList{"a", "c"}));
        QCOMPARE(table.valueByKey(QStringLiteral("b")), QString());
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(changed.count(), 0);
    }

    void multilineRenameAndValues()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* table = new MultilineKeyValueTable;
        auto* other = new QLineEdit;
        layout->addWidget(table);
        layout->addWidget(other);
        table->addPair(QStringLiteral("a"), QStringLiteral("1"));
        table->addPair(QStringLiteral("b"), QStringLiteral("2"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy changed(table, &MultilineKeyValueTable::changed);
        auto* key = qobject_cast<LineEditAdapter*>(table->cellWidget(0, 0));
        auto* value = qobject_cast<TextEditAdapter*>(table->cellWidget(1, 1));

        // Focus makes the editor's cell current.
        value->setFocus();
        QTRY_COMPARE(table->currentRow(), 1);
        QCOMPARE(table->currentColumn(), 1);
        key->setFocus();
        QTRY_COMPARE(table->currentRow(), 0);
        QCOMPARE(table->currentColumn(), 0);
        QCOMPARE(changed.count(), 0); // leaving a value unchanged is no edit

        // Another row's key is refused; focus goes back to the key.
        QTest::keyClick(key, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(key, QStringLiteral("b"));
        other->setFocus();
        // The refusal goes through the dialog responder with the same title and text as the
        // text-file table uses.
        QCOMPARE(m_messages, QStringList{"Key already exists!: Define different key!"});
        QTRY_VERIFY(key->hasFocus());
        QCOMPARE(table->getKeys(), (QStringList{"a", "b"}));
        QCOMPARE(table->valueByKey(QStringLiteral("a")), QStringLiteral("1"));
        QCOMPARE(changed.count(), 0);

        // An unused key renames the row once.
        QTest::keyClick(key, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(key, QStringLiteral("z"));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // The rename from a to z emits changed once, and the value 1 moves with the key.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(table->getKeys(), (QStringList{"z", "b"}));
        QCOMPARE(table->valueByKey(QStringLiteral("z")), QStringLiteral("1"));
        QCOMPARE(table->valueByKey(QStringLiteral("a")), QString());

        // A value is taken when its editor loses focus.
        value->setFocus();
        // Ctrl+End puts the cursor after "2", so Return and typing make "2\nmore".
        QTest::keyClick(value, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(value, Qt::Key_Return);
        QTest::keyClicks(value, QStringLiteral("more"));
        // Typing alone does not store the value, though the row already grows to fit the new line.
        QCOMPARE(table->valueByKey(QStringLiteral("b")), QStringLiteral("2"));
        const int shortHeight = table->rowHeight(0);
        QVERIFY(table->rowHeight(1) > shortHeight);
        other->setFocus();
        // Losing focus stores the value and emits changed a second time.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(table->valueByKey(QStringLiteral("b")), QStringLiteral("2\nmore"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestKeyValueEditors)
#include "tst_keyvalueeditors.moc"
