#include "widgets/tables/keyvaluetablewidget.h"

#include "core/files/fileutilities.h"
#include "core/helpers/apphelper.h"
#include "widgets/logcategories.h"

#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextStream>

namespace {

// The key a key cell was last stored under; absent for the empty last row.
constexpr int StoredKeyRole = Qt::UserRole + 1;

// The file holds one line per key and per value: a line break in a cell would
// turn the rest of the file into other pairs, so it becomes a blank.
QString cellText(QTableWidget* table, QTableWidgetItem* item)
{
    if (!item)
        return QString();
    QString text = item->text();
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QSignalBlocker blocker(table);
    item->setText(text);
    return text;
}

} // namespace

KeyValueTableWidget::KeyValueTableWidget(QString filePath, bool saveOnClose, QWidget* parent)
    : QWidget(parent), m_filePath(std::move(filePath)), m_saveOnClose(saveOnClose)
{
    m_table = new QTableWidget(0, 2);
    m_table->setHorizontalHeaderLabels({tr("Key/Name"), tr("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_table, 0, 0);

    load();
    // Connected only now, so that loading reports no edits.
    connect(m_table, &QTableWidget::cellChanged, this, &KeyValueTableWidget::onCellChanged);
}

KeyValueTableWidget::~KeyValueTableWidget()
{
    // An editor still open commits when the children go, after this object's
    // own part is gone: its edit must not reach onCellChanged then.
    disconnect(m_table, nullptr, this, nullptr);
    if (!m_saveOnClose)
        return;
    QString error;
    if (!save(&error))
        qCWarning(lcWidgets).noquote() << "Key-value table not saved on closing:" << error;
}

QMap<QString, QString> KeyValueTableWidget::pairs() const
{
    return m_pairs;
}

void KeyValueTableWidget::load()
{
    QFile file(m_filePath);
    if (!m_filePath.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        while (!stream.atEnd()) {
            const QString key = stream.readLine();
            const QString value = stream.atEnd() ? QString() : stream.readLine();
            m_pairs.insert(key, value);
        }
    }

    const QSignalBlocker blocker(m_table);
    for (auto it = m_pairs.constBegin(); it != m_pairs.constEnd(); ++it) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* keyItem = new QTableWidgetItem(it.key());
        keyItem->setData(StoredKeyRole, it.key());
        m_table->setItem(row, 0, keyItem);
        m_table->setItem(row, 1, new QTableWidgetItem(it.value()));
    }
    appendEmptyRow();
}

void KeyValueTableWidget::appendEmptyRow()
{
    const QSignalBlocker blocker(m_table);
    m_table->insertRow(m_table->rowCount());
}

void KeyValueTableWidget::onCellChanged(int row, int col)
{
    QTableWidgetItem* keyItem = m_table->item(row, 0);
    QTableWidgetItem* valueItem = m_table->item(row, 1);

    if (col == 1) {
        if (!keyItem)
            return;
        const QVariant stored = keyItem->data(StoredKeyRole);
        // A value typed beside a key that was never stored waits for the key.
        if (!stored.isValid())
            return;
        m_pairs.insert(stored.toString(), cellText(m_table, valueItem));
        saveAfterEdit();
        return;
    }
    if (col != 0 || !keyItem)
        return;

    const QString key = cellText(m_table, keyItem);
    const QVariant stored = keyItem->data(StoredKeyRole);
    const bool known = stored.isValid();
    if (known && stored.toString() == key)
        return;
    // An empty key in the new row is nothing typed yet.
    if (!known && key.isEmpty())
        return;
    if (m_pairs.contains(key)) {
        // Taking the key would overwrite the other row's value.
        {
            const QSignalBlocker blocker(m_table);
            keyItem->setText(known ? stored.toString() : QString());
        }
        AppHelper::warningMessage(tr("Define different key!"), tr("Key already exists!"));
        return;
    }

    if (known)
        m_pairs.remove(stored.toString());
    {
        const QSignalBlocker blocker(m_table);
        keyItem->setData(StoredKeyRole, key);
    }
    m_pairs.insert(key, cellText(m_table, valueItem));
    if (row == m_table->rowCount() - 1)
        appendEmptyRow();
    saveAfterEdit();
}

void KeyValueTableWidget::keyPressEvent(QKeyEvent* event)
{
    QTableWidgetItem* current = m_table->currentItem();
    if (event->key() == Qt::Key_Delete && current) {
        if (current->column() == 1) {
            // Reported by the table as a cell change, which saves.
            current->setText(QString());
        } else {
            const QVariant stored = current->data(StoredKeyRole);
            if (stored.isValid())
                m_pairs.remove(stored.toString());
            m_table->removeRow(current->row());
            // The empty row for a new entry stays last.
            const int last = m_table->rowCount() - 1;
            QTableWidgetItem* lastKey = last >= 0 ? m_table->item(last, 0) : nullptr;
            if (last < 0 || (lastKey && lastKey->data(StoredKeyRole).isValid()))
                appendEmptyRow();
        }
    }
    event->accept();
    emit dataChanged();
}

bool KeyValueTableWidget::save(QString* error)
{
    QSaveFile file(m_filePath);
    if (m_filePath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = m_filePath.isEmpty() ? QStringLiteral("No file name") : file.errorString();
        return false;
    }
    QTextStream stream(&file);
    for (auto it = m_pairs.constBegin(); it != m_pairs.constEnd(); ++it)
        stream << it.key() << '\n' << it.value() << '\n';
    stream.flush();
    return FileUtilities::commitSaveFile(file, error);
}

void KeyValueTableWidget::saveAfterEdit()
{
    QString error;
    if (!save(&error)) {
        qCWarning(lcWidgets).noquote() << "Key-value table not saved:" << error;
        emit saveFailed(error);
    }
    emit dataChanged();
}
