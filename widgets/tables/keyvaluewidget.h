#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class KeyValueFile;

// Edits the pairs of a KeyValueFile in place: one row per key with a key
// editor, a value editor and a delete button (shown for the row being
// edited), and a last row whose "+" adds the key typed there.
//
// Edits are written to the file as they are typed, without rebuilding the
// rows; the rows are rebuilt when the file reports added or removed keys or a
// reload. A key row whose text is another row's key is shown in red and
// keeps its entry under its former key: nothing is written under the typed
// key, and no other row's value is touched.
class KeyValueWidget : public QWidget
{
    Q_OBJECT

public:
    // The file is not owned and may go away first.
    explicit KeyValueWidget(KeyValueFile* file, QWidget* parent = nullptr);
    ~KeyValueWidget() override;

    // Key editor text to value editor text, row by row (a later row wins
    // when two rows show the same key).
    QMap<QString, QString> getMapFromTable() const;
    KeyValueFile* getKeyValueFile() const;

public slots:
    void rebuild();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
