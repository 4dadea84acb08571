#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QTableWidget;

// A two-column table of keys and values that mirrors a plain text file of
// alternating key and value lines (keys in sorted order) and rewrites the
// file after every edit. The last row is always empty: a key typed there adds
// an entry and a new empty row.
//
// Editing a key cell renames its entry; a key that another row holds is
// refused with a message and the cell shows its former key again. Delete
// empties a value cell (and saves) or removes the row of a key cell (saved
// with the next edit, or on destruction when asked for).
//
// Files are replaced whole or not at all; a write that fails leaves the old
// file and is reported through saveFailed().
class KeyValueTableWidget : public QWidget
{
    Q_OBJECT

public:
    KeyValueTableWidget(QString filePath, bool saveOnClose, QWidget* parent = nullptr);
    ~KeyValueTableWidget() override;

    QMap<QString, QString> pairs() const;
    // Writes the file now; false (with the reason in *error) when it could
    // not be written.
    bool save(QString* error = nullptr);

signals:
    void dataChanged();
    void saveFailed(const QString& error);

public slots:
    void onCellChanged(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void appendEmptyRow();
    void saveAfterEdit();

    QTableWidget* m_table = nullptr;
    QMap<QString, QString> m_pairs;
    QString m_filePath;
    bool m_saveOnClose = false;
};
