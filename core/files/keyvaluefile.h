#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// A map of text keys to text values mirrored in a small XML file:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <items>
//       <item>
//           <key>name</key>
//           <value>text</value>
//       </item>
//   </items>
//
// The map in memory is the master copy. The file is read on construction (and
// on reload) and written after changes: setValue and setMap write it when the
// save-at-once flag is set, removeKey always does. Values are written without
// their surrounding white space; keys are written unchanged.
class KeyValueFile : public QObject
{
    Q_OBJECT

public:
    explicit KeyValueFile(const QString& path = QString(), bool load = true, bool saveAtOnce = true,
                          QObject* parent = nullptr);
    ~KeyValueFile() override;

    QString filename() const;
    bool saveAtOnce() const;

    bool containsKey(const QString& key) const;
    bool containsKeyCaseInsensitive(const QString& key) const;
    // A null text when the key is absent.
    QString getValue(const QString& key, bool* found = nullptr) const;
    QString getValueCaseInsensitive(const QString& key, bool* found = nullptr) const;
    // Position in keys() of the first key equal to the given one regardless of
    // letter case, or -1.
    int indexOfKey(const QString& key) const;
    QList<QString> keys() const;
    QList<QString> values() const;
    int size() const;

    void setValue(const QString& key, const QString& value);
    // Changes the entry of a key that differs only in letter case, if any.
    void setValueCaseInsensitive(const QString& key, const QString& value);
    void removeKey(const QString& key);
    void setMap(QMap<QString, QString> map);
    // Takes another path (without reading it); writes the map there when save is true.
    void setFilename(const QString& path, bool save);

public slots:
    // Adds the file's entries to the map (entries missing from the file stay).
    void reload();
    bool save();
    // Writes the map to the path; false when nothing could be written, in
    // which case an existing file there is left as it was.
    bool saveAs(QString path);

signals:
    // After reload has read the file.
    void loaded();
    void valueChanged(QString key);
    void itemsChanged();

private:
    void saveQuietly();

    QString m_path;
    bool m_saveAtOnce = true;
    QMap<QString, QString> m_map;
};
