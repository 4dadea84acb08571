#include "widgets/tables/multilinekeyvaluetable.h"

#include "core/helpers/apphelper.h"
#include "widgets/inputs/editadapters.h"

#include <QHeaderView>
#include <QScrollBar>

MultilineKeyValueTable::MultilineKeyValueTable(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({tr("Key"), tr("Value")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

MultilineKeyValueTable::~MultilineKeyValueTable()
{
    // The editors go with the base class, after this part: an editor that
    // loses focus on its way out must not reach the slots here.
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            if (QWidget* editor = cellWidget(row, column))
                editor->disconnect(this);
        }
    }
}

void MultilineKeyValueTable::addPair(const QString& key, const QString& value)
{
    insertMultilineRow(rowCount(), key, value);
}

void MultilineKeyValueTable::insertMultilineRow(int row, const QString& key, const QString& value)
{
    if (row < 0 || row > rowCount())
        return;
    // Two rows under one key would share one value, and removing either
    // would take it from both.
    const int existing = int(m_keys.indexOf(key));
    if (existing >= 0) {
        m_values.insert(key, value);
        if (auto* editor = qobject_cast<TextEditAdapter*>(cellWidget(existing, 1)))
            editor->setPlainText(value);
        return;
    }

    insertRow(row);
    m_keys.insert(row, key);
    m_values.insert(key, value);

    auto* keyEditor = new LineEditAdapter;
    keyEditor->setText(key);
    auto* valueEditor = new TextEditAdapter;
    valueEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    valueEditor->setLineWrapMode(QTextEdit::NoWrap);
    valueEditor->setWordWrapMode(QTextOption::NoWrap);

    connect(keyEditor, &LineEditAdapter::focusGained, this, [this, keyEditor] {
        setCurrentCell(rowOf(keyEditor), 0);
    });
    connect(valueEditor, &TextEditAdapter::focusGained, this, [this, valueEditor] {
        setCurrentCell(rowOf(valueEditor), 1);
    });
    connect(keyEditor, &LineEditAdapter::focusLost, this, [this, keyEditor] { keyEditingFinished(keyEditor); });
    connect(valueEditor, &TextEditAdapter::focusLost, this,
            [this, valueEditor] { valueEditingFinished(valueEditor); });
    connect(valueEditor, &QTextEdit::textChanged, this, [this, valueEditor] { fitValueEditor(valueEditor); });

    setCellWidget(row, 0, keyEditor);
    setCellWidget(row, 1, valueEditor);
    valueEditor->setPlainText(value);
}

void MultilineKeyValueTable::removeMultilineRow(int row)
{
    if (row < 0 || row >= m_keys.size())
        return;
    removeRow(row);
    m_values.remove(m_keys.takeAt(row));
}

QList<QString> MultilineKeyValueTable::getKeys() const
{
    return m_keys;
}

QString MultilineKeyValueTable::valueByKey(const QString& key) const
{
    return m_values.value(key);
}

int MultilineKeyValueTable::rowOf(const QWidget* editor) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (cellWidget(row, 0) == editor || cellWidget(row, 1) == editor)
            return row;
    }
    return -1;
}

void MultilineKeyValueTable::keyEditingFinished(QWidget* editor)
{
    auto* keyEditor = static_cast<LineEditAdapter*>(editor);
    const int row = rowOf(editor);
    if (row < 0 || row >= m_keys.size())
        return;
    const QString oldKey = m_keys.at(row);
    const QString newKey = keyEditor->text();
    if (newKey == oldKey)
        return;
    if (m_keys.contains(newKey)) {
        AppHelper::warningMessage(tr("Define different key!"), tr("Key already exists!"));
        keyEditor->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_values.insert(newKey, m_values.take(oldKey));
    m_keys[row] = newKey;
    emit changed();
}

void MultilineKeyValueTable::valueEditingFinished(QWidget* editor)
{
    const int row = rowOf(editor);
    if (row < 0 || row >= m_keys.size())
        return;
    const QString text = static_cast<TextEditAdapter*>(editor)->toPlainText();
    const QString& key = m_keys.at(row);
    if (m_values.value(key) == text && m_values.contains(key))
        return;
    m_values.insert(key, text);
    emit changed();
}

void MultilineKeyValueTable::fitValueEditor(QWidget* editor)
{
    auto* valueEditor = static_cast<TextEditAdapter*>(editor);
    const QScrollBar* bar = valueEditor->horizontalScrollBar();
    valueEditor->setFixedHeight(
        int(valueEditor->document()->size().height() + (bar->isVisible() ? bar->height() : 0)));
    const int row = rowOf(editor);
    if (row >= 0)
        resizeRowToContents(row);
}
