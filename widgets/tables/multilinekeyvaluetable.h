#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTableWidget>

// A table of one-line keys and multi-line values kept in memory. Keys are
// renamed in place; a name another row already has is refused with a
// message. changed() reports every edit a person commits (leaving an editor);
// the functions below emit nothing.
class MultilineKeyValueTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit MultilineKeyValueTable(QWidget* parent = nullptr);
    ~MultilineKeyValueTable() override;

    void addPair(const QString& key, const QString& value);
    // A position outside 0 ... rowCount() does nothing. A key that is already
    // in the table gets the value in its own row; no second row is added.
    void insertMultilineRow(int row, const QString& key, const QString& value);
    // An index out of range is ignored.
    void removeMultilineRow(int row);

    QList<QString> getKeys() const;
    // Empty for an unknown key.
    QString valueByKey(const QString& key) const;

signals:
    void changed();

private:
    int rowOf(const QWidget* editor) const;
    void keyEditingFinished(QWidget* editor);
    void valueEditingFinished(QWidget* editor);
    void fitValueEditor(QWidget* editor);

    QList<QString> m_keys;
    QHash<QString, QString> m_values;
};
