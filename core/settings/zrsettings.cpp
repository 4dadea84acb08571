/*
 * Implements a settings object whose values live in its own Q_PROPERTYs and are read, written,
 * loaded and saved through a MetaDescriptor that the object creates lazily and deletes. Nearly
 * every method forwards to that descriptor, and the file methods pick JSON or XML by format.
 * Subclass setters end in changedProperty, which saves the whole file when autoSave is on, except
 * while reload runs. The static helpers put several settings objects into one "Component" XML
 * document, and the two that write a file refuse to write when a value could not be included.
 */
#include "core/settings/zrsettings.h"

#include "core/files/fileutilities.h"
#include "core/logcategories.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamWriter>

ZRSettings::ZRSettings(QString filepath, bool autoSave, QObject* parent, ZRSettingsFormat format)
    : AbstractSettings(parent)
{
    // Goes through setFilepath so the folder of a given path exists before the first save.
    setFilepath(filepath);
    this->autoSave = autoSave;
    this->format = format;
}

ZRSettings::~ZRSettings()
{
    // Deleting a null pointer (never made, or dropped) does nothing.
    delete descriptor;
}

QString ZRSettings::getFilepath() const
{
    return filepath;
}

void ZRSettings::setFilepath(QString path)
{
    // An empty path means no file: nothing is created, and save and reload then write or read
    // nothing.
    if (!path.isEmpty())
        FileUtilities::createIfNotExists(QFileInfo(path).absoluteDir().absolutePath());
    filepath = path;
    emit filePathChanged();
}

void ZRSettings::setListedFilepath(QString path)
{
    filepath = path;
    emit filePathChanged();
}

bool ZRSettings::getAutoSave() const
{
    return autoSave;
}

void ZRSettings::setAutoSave(bool autoSave)
{
    this->autoSave = autoSave;
}

ZRSettings::ZRSettingsFormat ZRSettings::getFormat() const
{
    return format;
}

void ZRSettings::setFormat(ZRSettingsFormat format)
{
    this->format = format;
}

QString ZRSettings::getClassName()
{
    return descriptorOf()->getClassName();
}

MetaDescriptor* ZRSettings::descriptorOf()
{
    // Made on first use, when the object is complete, so that it describes the
    // properties of the most derived class.
    if (!descriptor) {
        descriptor = new MetaDescriptor(nullptr);
        descriptor->set(this);
    }
    return descriptor;
}

AbstractMetaDescriptor* ZRSettings::metaDescriptor()
{
    return descriptorOf();
}

void ZRSettings::dropMetaDescriptor()
{
    delete descriptor;
    descriptor = nullptr;
}

void ZRSettings::updateMetaDescriptor()
{
    // Unlike descriptorOf, this runs set(this) again even when a descriptor already exists.
    if (!descriptor) {
        descriptor = new MetaDescriptor(nullptr);
    }
    descriptor->set(this);
}

QVariant ZRSettings::getValue(QString name, QVariant defaultValue)
{
    AbstractMetaDescription* description = descriptorOf()->propertyByName(name);
    return description ? description->getValue() : defaultValue;
}

QString ZRSettings::getTextValue(QString name)
{
    AbstractMetaDescription* description = descriptorOf()->propertyByName(name);
    return description ? description->getValue().toString() : QStringLiteral("");
}

bool ZRSettings::containsProperty(QString name)
{
    return descriptorOf()->propertyByName(name) != nullptr;
}

bool ZRSettings::setValue(QString name, QVariant value)
{
    return descriptorOf()->setValue(name, value);
}

bool ZRSettings::setTextValue(QString name, QString text)
{
    return descriptorOf()->setTextValue(name, text);
}

QStringList ZRSettings::getPropertiesNames()
{
    QStringList names;
    for (AbstractMetaDescription* description : descriptorOf()->getProperties())
        names.append(description->name);
    return names;
}

MetaDescription* ZRSettings::getPropertyByName(QString name)
{
    // Unlike containsProperty and getValue, which use propertyByName, this ignores case, so
    // "language" finds "Language". A description that is not a MetaDescription gives nullptr.
    for (AbstractMetaDescription* description : descriptorOf()->getProperties()) {
        if (description->name.compare(name, Qt::CaseInsensitive) == 0)
            return qobject_cast<MetaDescription*>(description);
    }
    return nullptr;
}

QMap<QString, QVariant> ZRSettings::getQVariantMap()
{
    return descriptorOf()->getQVariantMap();
}

void ZRSettings::changedProperty(QString name)
{
    // Emitted on every change, whether or not a save follows.
    emit propertyChanged(name);
    // Setters called while reload is reading the file do not write it back.
    if (!autoSave || loading)
        return;
    if (!filepath.isEmpty())
        saveAs(filepath);
    // saved is emitted even with no path or a failed write, because the result of saveAs is not
    // kept here.
    emit saved();
}

bool ZRSettings::reload()
{
    if (filepath.isEmpty())
        return false;
    // Only reload sets this flag. The other load methods leave it false.
    loading = true;
    if (format == JSON)
        descriptorOf()->loadFromJsonFile(filepath);
    else
        descriptorOf()->load(filepath);
    loading = false;
    // Emitted after the flag is cleared, so a handler that changes a value, such as the first-load
    // language setup, autosaves as usual.
    emit reloaded();
    return true;
}

bool ZRSettings::save()
{
    // ok starts true, so with no path save reports success without writing anything.
    bool ok = true;
    if (!filepath.isEmpty())
        ok = saveAs(filepath);
    emit saved();
    return ok;
}

bool ZRSettings::saveAs(QString path)
{
    return saveAs(path, nullptr);
}

bool ZRSettings::saveAs(const QString& path, QString* error)
{
    if (path.isEmpty())
        return false;
    if (format == JSON)
        return descriptorOf()->saveToJsonFile(path);
    // Only the XML route can fill error. With JSON it is left untouched.
    return descriptorOf()->save(path, error);
}

void ZRSettings::loadDefaults()
{
    descriptorOf()->defaults();
    emit reloaded();
}

QString ZRSettings::saveToString()
{
    return descriptorOf()->saveAsXmlString();
}

QJsonObject ZRSettings::saveToJson()
{
    return descriptorOf()->saveToJson();
}

QString ZRSettings::saveToJsonString(QJsonDocument::JsonFormat format)
{
    return descriptorOf()->saveToJsonString(format);
}

QString ZRSettings::saveToJsonByteArray()
{
    return QString::fromUtf8(descriptorOf()->saveToJsonByteArray(QJsonDocument::Compact));
}

bool ZRSettings::loadFromXMLString(QString xml)
{
    descriptorOf()->loadFromXmlString(xml);
    emit reloaded();
    return true;
}

bool ZRSettings::loadFromJson(QByteArray json)
{
    // None of the JSON loads emits reloaded. The XML string load does.
    return descriptorOf()->loadFromJson(json);
}

bool ZRSettings::loadFromJson(QJsonDocument document)
{
    return descriptorOf()->loadFromJson(document);
}

bool ZRSettings::loadFromJson(QJsonObject object)
{
    return descriptorOf()->loadFromJson(object);
}

bool ZRSettings::loadFromJson(QString json)
{
    return descriptorOf()->loadFromJson(json);
}

bool ZRSettings::loadFromQVariantMap(const QMap<QString, QVariant>& map)
{
    return descriptorOf()->loadFromQVariantMap(map);
}

QString ZRSettings::writeComponentsToString(QList<ZRSettings*>& list)
{
    return componentsText(list, nullptr);
}

QString ZRSettings::componentsText(QList<ZRSettings*>& list, bool* complete)
{
    bool good = true;
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Component"));
    // Null entries are skipped. One object that fails marks the document incomplete, but the
    // others are still written.
    for (ZRSettings* settings : std::as_const(list)) {
        if (settings && !settings->descriptorOf()->saveXmlContent(writer))
            good = false;
    }
    // writeEndDocument also closes the still-open Component element.
    writer.writeEndDocument();
    if (complete)
        *complete = good;
    return xml;
}

void ZRSettings::writeComponentsToFile(QIODevice& device, QList<ZRSettings*>& list)
{
    // A device someone else already opened is not ours to write into, and a
    // document that would lose values is not written at all.
    bool complete = false;
    const QByteArray bytes = componentsText(list, &complete).toUtf8();
    // The text is built before the device is touched. A device that is already open is left open
    // and unwritten, and the caller is not told which case stopped the write.
    if (!complete || device.isOpen() || !device.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    device.write(bytes);
    device.close();
}

bool ZRSettings::saveListFromString(QList<ZRSettings*>& list, QString filePath)
{
    bool complete = false;
    const QByteArray bytes = componentsText(list, &complete).toUtf8();
    if (!complete) {
        qCDebug(lcSettings).noquote() << "Settings not saved to" << filePath << "- a value cannot be written as XML";
        return false;
    }
    return AbstractMetaDescriptor::writeFileAtomically(filePath, bytes, true);
}

bool ZRSettings::toogleItemInStringList(QStringList& list, QString item, bool add)
{
    // Entries are compared trimmed. Adding "  a " to {"a"} returns false, and removing " a" from
    // {"a"} leaves {}. The result says whether the list changed.
    const QString trimmed = item.trimmed();
    if (trimmed.isEmpty())
        return false;
    const int index = list.indexOf(trimmed);
    if (add) {
        if (index >= 0)
            return false;
        list.append(trimmed);
        return true;
    }
    if (index < 0)
        return false;
    // Only the first equal entry is removed.
    list.removeAt(index);
    return true;
}
