/*
 * Keeps a QMap<QString, QString> in memory and mirrors it to an XML file through QXmlStreamReader
 * and QSaveFile. The setters change the map, write the file through saveQuietly when they must,
 * and then emit their signals, so connected slots see the file already written. reload merges the
 * file's items into the map and emits loaded; saveAs writes the whole map and hands the commit to
 * FileUtilities::commitSaveFile. The map iterates in key order, and indexOfKey's positions and
 * keys() both follow that order.
 */
#include "core/files/keyvaluefile.h"

#include "core/files/fileutilities.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

KeyValueFile::KeyValueFile(const QString& path, bool load, bool saveAtOnce, QObject* parent)
    : QObject(parent), m_path(path), m_saveAtOnce(saveAtOnce)
{
    // Reading happens during construction, so loaded is emitted before any caller could have
    // connected to it.
    if (load)
        reload();
}

KeyValueFile::~KeyValueFile() = default;

QString KeyValueFile::filename() const
{
    return m_path;
}

bool KeyValueFile::saveAtOnce() const
{
    return m_saveAtOnce;
}

bool KeyValueFile::containsKey(const QString& key) const
{
    return m_map.contains(key);
}

bool KeyValueFile::containsKeyCaseInsensitive(const QString& key) const
{
    return indexOfKey(key) >= 0;
}

QString KeyValueFile::getValue(const QString& key, bool* found) const
{
    const auto it = m_map.constFind(key);
    const bool present = it != m_map.constEnd();
    if (found)
        *found = present;
    return present ? it.value() : QString();
}

QString KeyValueFile::getValueCaseInsensitive(const QString& key, bool* found) const
{
    const int index = indexOfKey(key);
    if (index < 0) {
        if (found)
            *found = false;
        return QString();
    }
    // keys() lists the map in the order indexOfKey walked it, so the index names the stored
    // spelling; the exact lookup then also sets found to true.
    return getValue(keys().at(index), found);
}

int KeyValueFile::indexOfKey(const QString& key) const
{
    int index = 0;
    // A linear scan in QMap's case-sensitive key order, so with "Name" and "name" both stored,
    // "Name" comes first and is the one found.
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it, ++index) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

QList<QString> KeyValueFile::keys() const
{
    return m_map.keys();
}

QList<QString> KeyValueFile::values() const
{
    return m_map.values();
}

int KeyValueFile::size() const
{
    return int(m_map.size());
}

void KeyValueFile::setValue(const QString& key, const QString& value)
{
    const auto before = m_map.size();
    m_map.insert(key, value);
    if (m_saveAtOnce)
        saveQuietly();
    // valueChanged is emitted even when the value stays the same; itemsChanged only when the key
    // was new and the map grew.
    emit valueChanged(key);
    if (m_map.size() != before)
        emit itemsChanged();
}

void KeyValueFile::setValueCaseInsensitive(const QString& key, const QString& value)
{
    const int index = indexOfKey(key);
    // With "Name" stored, setting "NAME" changes the value of "Name"; with no such key, "NAME" is
    // added as given.
    setValue(index >= 0 ? keys().at(index) : key, value);
}

void KeyValueFile::removeKey(const QString& key)
{
    // A key that is absent changes nothing: no file write and no signal.
    if (m_map.remove(key) == 0)
        return;
    saveQuietly();
    emit itemsChanged();
}

void KeyValueFile::setMap(QMap<QString, QString> map)
{
    m_map = std::move(map);
    if (m_saveAtOnce)
        saveQuietly();
    // Only itemsChanged is emitted, never valueChanged for each key.
    emit itemsChanged();
}

void KeyValueFile::setFilename(const QString& path, bool save)
{
    // The same path returns at once, so no save is made even when save is true.
    if (path == m_path)
        return;
    m_path = path;
    if (save)
        saveQuietly();
}

void KeyValueFile::reload()
{
    // Without a path or a readable file, nothing is merged and loaded is not emitted.
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;

    // Tolerant on purpose: every <item> counts wherever it stands, and what
    // was read before a syntax error is kept.
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("item"))
            continue;
        QString key;
        // readElementText consumes the closing tags of key and value, so the first end tag seen
        // here is the item's own; an unknown child element ends the item at its own closing tag
        // instead.
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement())
                break;
            if (!reader.isStartElement())
                continue;
            // A text cut short by a syntax error is not taken.
            if (reader.name() == QLatin1String("key")) {
                key = reader.readElementText();
            } else if (reader.name() == QLatin1String("value")) {
                const QString value = reader.readElementText();
                // A value with no key before it in the item goes in under an empty key; a key
                // found again in a later item takes that item's value.
                if (!reader.hasError())
                    m_map.insert(key, value);
            }
        }
    }
    file.close();
    emit loaded();
}

bool KeyValueFile::save()
{
    return saveAs(m_path);
}

bool KeyValueFile::saveAs(QString path)
{
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a separate file; the target is replaced only at the commit, and m_path
    // itself stays unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("items"));
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it) {
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeTextElement(QStringLiteral("key"), it.key());
        writer.writeTextElement(QStringLiteral("value"), it.value().trimmed());
        writer.writeEndElement();
    }
    // No writeEndDocument: the file ends with the closing tag, without a line break.
    writer.writeEndElement();

    // The writer also fails on characters XML cannot hold; the old file stays then.
    if (writer.hasError()) {
        file.cancelWriting();
        return false;
    }
    return FileUtilities::commitSaveFile(file);
}

void KeyValueFile::saveQuietly()
{
    // The implicit writes report nothing, not even a debug line; callers that
    // care call save() and look at its result.
    save();
}
