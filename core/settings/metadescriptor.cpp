/*
 * Converts a set of property descriptions to and from XML, JSON and value maps, and builds that
 * set from an object's writable properties. MetaDescriptor::parse creates one MetaDescription per
 * writable property and stores it in properties and propertiesByName; every other operation walks
 * those containers. Saving reads getValue from the editable descriptions and picks a text form for
 * each type through formOf and textOf. Names and characters are checked before anything is
 * written, and files go through QSaveFile. Loading matches elements or keys to editable
 * descriptions and passes the converted values to setValue; parts that cannot be read are skipped
 * and the rest is applied.
 */
#include "core/settings/metadescriptor.h"

#include "core/files/fileoperations.h"
#include "core/files/fileutilities.h"
#include "core/logcategories.h"

#include <QDebug>
#include <QFile>
#include <QJsonValue>
#include <QPoint>
#include <QPointF>
#include <QSaveFile>
#include <QSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The text form a value takes in XML; any type not named here is written through
// QVariant::toString.
enum class ValueForm { StringMap, UChar, Char, PointF, Point, Size, ByteArray, Text };

// Picks the form by the description's type name, compared ignoring case, so "qsize" selects Size
// too; the map test comes first because a map's type name matches none of the other names.
ValueForm formOf(const AbstractMetaDescription* description)
{
    if (description->isStringMap())
        return ValueForm::StringMap;
    const QString& type = description->typeName;
    auto is = [&type](const char* name) { return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("uchar"))
        return ValueForm::UChar;
    if (is("char"))
        return ValueForm::Char;
    if (is("QPointF"))
        return ValueForm::PointF;
    if (is("QPoint"))
        return ValueForm::Point;
    if (is("QSize"))
        return ValueForm::Size;
    if (is("QByteArray"))
        return ValueForm::ByteArray;
    return ValueForm::Text;
}

// A value already held as a StringMap is returned as it is; any other value is read as a
// QVariantMap and each entry turned into text, so {"a": 1} gives {"a": "1"}, and a value that is
// no map gives an empty map.
StringMap toStringMap(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<StringMap>())
        return value.value<StringMap>();
    StringMap map;
    const QVariantMap variants = value.toMap();
    for (auto it = variants.cbegin(); it != variants.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

// Points and sizes become two numbers joined by a semicolon, e.g. QPointF(1.5, 2) gives "1.5;2"
// and QSize(640, 480) gives "640;480"; a byte array becomes Base64 and the two byte types their
// decimal number, the forms readElement parses back.
QString textOf(ValueForm form, const QVariant& value)
{
    switch (form) {
    case ValueForm::UChar:
        return QString::number(static_cast<uchar>(value.toUInt()));
    case ValueForm::Char:
        return QString::number(static_cast<signed char>(value.toInt()));
    case ValueForm::PointF: {
        const QPointF p = value.toPointF();
        // Six significant digits, so an x of 3.14159265 is written as "3.14159".
        return QString::number(p.x(), 'g', 6) + QLatin1Char(';') + QString::number(p.y(), 'g', 6);
    }
    case ValueForm::Point: {
        const QPoint p = value.toPoint();
        return QString::number(p.x()) + QLatin1Char(';') + QString::number(p.y());
    }
    case ValueForm::Size: {
        const QSize s = value.toSize();
        return QString::number(s.width()) + QLatin1Char(';') + QString::number(s.height());
    }
    case ValueForm::ByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case ValueForm::StringMap:
    case ValueForm::Text:
        break;
    }
    return value.toString();
}

// Characters that XML 1.0 does not allow in a document at all.
bool isXmlText(const QString& text)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A high surrogate passes only with a low surrogate right after it, and the pair is
        // skipped together, so U+1F600 (D83D DE00) passes while a lone D83D or DE00 fails.
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            return false;
        }
        if (c.isLowSurrogate())
            return false;
        // Of the characters below space only tab, line feed and carriage return are allowed; 0x01
        // fails.
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

// The XML 1.0 name-start ranges without the colon; digits, '-' and '.' may only follow the first
// character.
bool isNameStartChar(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Adds what may follow the first character: digits, '-', '.', the middle dot and combining marks.
bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// An element name the reader accepts; colons are refused because the reader
// would take them for an undeclared namespace prefix.
bool isXmlName(const QString& name)
{
    // Works on code points, so a character outside the basic plane is tested as one value rather
    // than two surrogates; "a-b" passes, while "1a", "-a" and an empty name fail.
    const QList<uint> codes = name.toUcs4();
    if (codes.isEmpty() || !isNameStartChar(codes.first()))
        return false;
    for (uint code : codes) {
        if (!isNameChar(code))
            return false;
    }
    return true;
}

QByteArray readAll(const QString& file, bool* ok)
{
    // Settings are read as a program starts; a named pipe in a file's place
    // would hold it there until something wrote into it.
    QFile in(file);
    if (!FileOperations::openRegularFile(in)) {
        *ok = false;
        return QByteArray();
    }
    *ok = true;
    // ok is already true here, so an empty file reads as success with no bytes.
    return in.readAll();
}

} // namespace

// ---------------------------------------------------------------------------

AbstractMetaDescriptor::AbstractMetaDescriptor(QObject* parent)
    : QObject(parent)
{
}

AbstractMetaDescriptor::~AbstractMetaDescriptor() = default;

QList<AbstractMetaDescription*> AbstractMetaDescriptor::getProperties() const
{
    return properties;
}

int AbstractMetaDescriptor::count() const
{
    return properties.size();
}

AbstractMetaDescription* AbstractMetaDescriptor::at(int index) const
{
    // Any index outside the list, negative ones included, gives nullptr.
    if (index < 0 || index >= properties.size())
        return nullptr;
    return properties.at(index);
}

AbstractMetaDescription* AbstractMetaDescriptor::propertyByName(QString name) const
{
    // A linear scan of the name map, so when two names differ only in case the one sorted first
    // wins: "Width" sorts before "width".
    for (auto it = propertiesByName.cbegin(); it != propertiesByName.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

// Takes the first description in list order whose name matches ignoring case, editable or not;
// false when none matches, otherwise whatever that description's setValue returns.
bool AbstractMetaDescriptor::setValue(QString name, QVariant value)
{
    for (AbstractMetaDescription* description : std::as_const(properties)) {
        if (description->name.compare(name, Qt::CaseInsensitive) == 0)
            return description->setValue(value);
    }
    return false;
}

bool AbstractMetaDescriptor::setTextValue(QString name, QString value)
{
    // Same matching as setValue; the text goes to the description's own conversion.
    for (AbstractMetaDescription* description : std::as_const(properties)) {
        if (description->name.compare(name, Qt::CaseInsensitive) == 0)
            return description->setTextValue(value);
    }
    return false;
}

void AbstractMetaDescriptor::clear()
{
    properties.clear();
    propertiesByName.clear();
}

void AbstractMetaDescriptor::defaults()
{
    // A copy: a reset may rebuild nothing, but the list must not shift under us.
    const QList<AbstractMetaDescription*> list = properties;
    for (AbstractMetaDescription* description : list) {
        // Read-only descriptions and those without a declared default keep their values.
        if (description->editable && description->hasDefault)
            description->setDefault();
    }
}

QMap<QString, QString> AbstractMetaDescriptor::getPropertiesNameAndType() const
{
    QMap<QString, QString> map;
    // Non-editable descriptions are listed too; with a shared name the later type wins.
    for (AbstractMetaDescription* description : properties)
        map.insert(description->name, description->typeName);
    return map;
}

QMap<QString, QVariant> AbstractMetaDescriptor::getQVariantMap() const
{
    QMap<QString, QVariant> map;
    for (AbstractMetaDescription* description : properties) {
        // Keys are the exact property names; the JSON form is built from this map.
        if (description->editable)
            map.insert(description->name, description->getValue());
    }
    return map;
}

bool AbstractMetaDescriptor::loadFromQVariantMap(const QMap<QString, QVariant>& map)
{
    const QList<AbstractMetaDescription*> list = properties;
    for (AbstractMetaDescription* description : list) {
        if (!description->editable)
            continue;
        // Exact, case-sensitive key match: keys with no editable description are ignored, and a
        // value that setValue refuses leaves the result unchanged.
        const auto it = map.constFind(description->name);
        if (it != map.cend())
            description->setValue(it.value());
    }
    return true;
}

AbstractMetaDescription* AbstractMetaDescriptor::firstEditable(const QString& name) const
{
    // Exact, case-sensitive match for loadXmlContent; the first in list order wins.
    for (AbstractMetaDescription* description : properties) {
        if (description->editable && description->name == name)
            return description;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// XML

bool AbstractMetaDescriptor::writeElement(QXmlStreamWriter& writer, AbstractMetaDescription* description,
                                          QString* error)
{
    // A map becomes the property element with one child per key, e.g. {"a": "1", "b": "2"} under
    // property P gives <P><a>1</a><b>2</b></P>; any other value becomes the element's text from
    // textOf.
    const ValueForm form = formOf(description);
    const QVariant value = description->getValue();
    // Everything is checked before the first tag is written, so that a refused
    // value leaves the surrounding document whole.
    if (form == ValueForm::StringMap) {
        const StringMap map = toStringMap(value);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!isXmlName(it.key())) {
                if (error)
                    *error = QStringLiteral("the key \"%1\" of %2 is no XML name").arg(it.key(), description->name);
                return false;
            }
            if (!isXmlText(it.value())) {
                if (error)
                    *error = QStringLiteral("the entry %1 of %2 holds a character XML forbids")
                                 .arg(it.key(), description->name);
                return false;
            }
        }
        writer.writeStartElement(description->name);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            writer.writeTextElement(it.key(), it.value());
    } else {
        const QString text = textOf(form, value);
        if (!isXmlText(text)) {
            if (error)
                *error = QStringLiteral("%1 holds a character XML forbids").arg(description->name);
            return false;
        }
        writer.writeStartElement(description->name);
        writer.writeCharacters(text);
    }
    // Closes the property element opened by whichever branch ran.
    writer.writeEndElement();
    return true;
}

// The root element is named after getClassName and holds one element per editable description, in
// list order. A bad root name still yields a document but makes ok false; the first bad property
// name or value stops the loop, so later properties are not written.
QString AbstractMetaDescriptor::saveAsXmlString(bool* ok, QString* error)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    const QString root = getClassName();
    bool good = isXmlName(root);
    if (!good && error)
        *error = QStringLiteral("the class name \"%1\" is no XML name").arg(root);
    writer.writeStartElement(root);
    for (AbstractMetaDescription* description : std::as_const(properties)) {
        if (!description->editable)
            continue;
        if (!isXmlName(description->name)) {
            if (error)
                *error = QStringLiteral("the property name \"%1\" is no XML name").arg(description->name);
            good = false;
            break;
        }
        if (!writeElement(writer, description, error)) {
            good = false;
            break;
        }
    }
    // writeEndDocument closes every element still open, so text returned after a stop is still
    // closed off.
    writer.writeEndDocument();
    // A writer error, such as a failed device, also counts as failure.
    if (writer.hasError())
        good = false;
    if (ok)
        *ok = good;
    return xml;
}

QString AbstractMetaDescriptor::saveAsXmlString()
{
    return saveAsXmlString(nullptr, nullptr);
}

bool AbstractMetaDescriptor::save(QString file)
{
    return save(file, nullptr);
}

bool AbstractMetaDescriptor::save(const QString& file, QString* error)
{
    // Nothing is written unless the whole document was accepted, so a refused value never puts a
    // partial document in place of the file.
    bool ok = false;
    QString why;
    const QString xml = saveAsXmlString(&ok, &why);
    if (!ok) {
        qCDebug(lcSettings).noquote() << "Settings not saved to" << file << "-" << why;
        if (error)
            *error = why;
        return false;
    }
    // Binary mode, so the UTF-8 bytes reach the disk without newline translation.
    return writeFileAtomically(file, xml.toUtf8(), false, error);
}

// Expects the reader on the property's start element and leaves it on the matching end element, so
// the caller's scan resumes after the property.
void AbstractMetaDescriptor::readElement(QXmlStreamReader& reader, AbstractMetaDescription* description)
{
    const ValueForm form = formOf(description);
    if (form == ValueForm::StringMap) {
        StringMap map;
        // Each child's name becomes a key and its text the value; a repeated key keeps the last
        // text, and a child that holds an element sets the reader's error.
        while (reader.readNextStartElement()) {
            const QString key = reader.name().toString();
            map.insert(key, reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        }
        // A map cut off by a read error is not applied: half a map is no value.
        if (!reader.hasError())
            description->setValue(QVariant::fromValue(map));
        return;
    }

    const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    // An element whose text was cut off by an error (child elements, truncated
    // document) gives no value.
    if (reader.hasError())
        return;
    switch (form) {
    case ValueForm::ByteArray:
        // Decodes the Base64 that textOf writes; Latin-1 is enough because Base64 uses only ASCII.
        description->setValue(QByteArray::fromBase64(text.toLatin1()));
        break;
    case ValueForm::PointF:
    case ValueForm::Point:
    case ValueForm::Size: {
        // Parses the textOf form: "3;4" gives a = 3 and b = 4. Fewer than two parts leave both at
        // zero, so "3" sets (0, 0), and a part that is no number reads as 0.
        const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
        double a = 0;
        double b = 0;
        if (parts.size() >= 2) {
            a = parts.at(0).toDouble();
            b = parts.at(1).toDouble();
        }
        // A coordinate beyond an int leaves the value as it is.
        const QVariant value = MetaDescription::pointOrSize(
            form == ValueForm::PointF ? QStringLiteral("QPointF")
                : form == ValueForm::Point ? QStringLiteral("QPoint")
                                           : QStringLiteral("QSize"),
            a, b);
        if (value.isValid())
            description->setValue(value);
        break;
    }
    case ValueForm::Char:
    case ValueForm::UChar:
    case ValueForm::StringMap:
    case ValueForm::Text:
        // The property converts the text (a byte from its decimal number).
        description->setValue(QVariant(text));
        break;
    }
}

bool AbstractMetaDescriptor::loadFromXmlString(QString xml)
{
    // Errors are not reported here; the result is true whatever the text held.
    readDocument(xml, nullptr);
    return true;
}

// Each start element at any depth is matched by exact name against the editable descriptions,
// first in list order; unmatched elements, the root included, are only stepped into. Values read
// before an error stay applied, because the reader stops at the error and nothing is undone.
void AbstractMetaDescriptor::readDocument(const QString& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView elementName = reader.name();
        AbstractMetaDescription* found = nullptr;
        for (AbstractMetaDescription* description : std::as_const(properties)) {
            if (description->editable && elementName == description->name) {
                found = description;
                break;
            }
        }
        if (found)
            readElement(reader, found);
    }
    // The line and column show where reading stopped.
    if (error && reader.hasError())
        *error = QStringLiteral("%1 (line %2, column %3)")
                     .arg(reader.errorString())
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber());
}

// False only when the file cannot be opened; a file that is not well-formed still returns true
// after applying what came before the error.
bool AbstractMetaDescriptor::load(QString file)
{
    bool ok = false;
    const QByteArray bytes = readAll(file, &ok);
    if (!ok)
        return false;
    // What could be read is applied; the rest keeps its values.
    QString error;
    // Decoded as UTF-8 before the reader sees it, so the document's own encoding declaration plays
    // no part.
    readDocument(QString::fromUtf8(bytes), &error);
    if (!error.isEmpty())
        qCDebug(lcSettings).noquote() << "Settings file" << file << "read only in part:" << error;
    return true;
}

bool AbstractMetaDescriptor::saveXmlContent(QXmlStreamWriter& writer)
{
    // Unlike saveAsXmlString, a bad name or value drops only that one property: the others are
    // still written and the element is always closed, so the caller's document stays balanced. The
    // root name is not checked here.
    bool good = true;
    writer.writeStartElement(getClassName());
    for (AbstractMetaDescription* description : std::as_const(properties)) {
        if (!description->editable)
            continue;
        QString error;
        if (!isXmlName(description->name)) {
            error = QStringLiteral("the property name \"%1\" is no XML name").arg(description->name);
        } else if (writeElement(writer, description, &error)) {
            continue;
        }
        // The value is left out; the caller learns that the element is incomplete.
        qCDebug(lcSettings).noquote() << "Settings element" << getClassName() << "incomplete -" << error;
        good = false;
    }
    writer.writeEndElement();
    return good;
}

// Reads on from the caller's position until a start element named stopName and leaves the reader
// there; the object's own end element does not stop the loop, and elements match editable
// descriptions by exact name.
void AbstractMetaDescriptor::loadXmlContent(QString stopName, QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == stopName)
            return;
        if (AbstractMetaDescription* description = firstEditable(reader.name().toString()))
            readElement(reader, description);
    }
}

// ---------------------------------------------------------------------------
// JSON

QJsonObject AbstractMetaDescriptor::saveToJson()
{
    // Built from getQVariantMap, so only editable properties appear, under their exact names.
    return QJsonObject::fromVariantMap(getQVariantMap());
}

QByteArray AbstractMetaDescriptor::saveToJsonByteArray(QJsonDocument::JsonFormat format)
{
    return QJsonDocument(saveToJson()).toJson(format);
}

QByteArray AbstractMetaDescriptor::saveToJsonByteArray()
{
    return saveToJsonByteArray(QJsonDocument::Compact);
}

QString AbstractMetaDescriptor::saveToJsonString(QJsonDocument::JsonFormat format)
{
    return QString::fromUtf8(saveToJsonByteArray(format));
}

QString AbstractMetaDescriptor::saveToJsonString()
{
    return saveToJsonString(QJsonDocument::Compact);
}

bool AbstractMetaDescriptor::saveToJsonFile(QString file)
{
    // Compact JSON, written atomically in binary mode.
    return writeFileAtomically(file, saveToJsonByteArray(QJsonDocument::Compact));
}

// The overloads chain down: text to bytes, bytes to document, document to object, object to
// loadFromQVariantMap. Empty input, JSON that does not parse, a non-object and an empty object
// each give false; any other object gives true.
bool AbstractMetaDescriptor::loadFromJson(QByteArray json)
{
    if (json.isEmpty())
        return false;
    return loadFromJson(QJsonDocument::fromJson(json));
}

bool AbstractMetaDescriptor::loadFromJson(QJsonDocument document)
{
    if (document.isNull()) {
        qCDebug(lcSettings) << "Failed to create JSON doc." << "AbstractMetaDescriptor::loadFromJson";
        return false;
    }
    if (!document.isObject()) {
        qCDebug(lcSettings) << "JSON is not an object." << "AbstractMetaDescriptor::loadFromJson";
        return false;
    }
    return loadFromJson(document.object());
}

bool AbstractMetaDescriptor::loadFromJson(QJsonObject object)
{
    // An empty object is refused, so "{}" reports failure rather than loading nothing.
    if (object.isEmpty()) {
        qCDebug(lcSettings) << "JSON object is empty" << "AbstractMetaDescriptor::loadFromJson";
        return false;
    }
    return loadFromQVariantMap(object.toVariantMap());
}

bool AbstractMetaDescriptor::loadFromJson(QString json)
{
    if (json.isEmpty())
        return false;
    return loadFromJson(json.toUtf8());
}

bool AbstractMetaDescriptor::loadFromJsonFile(QString file)
{
    bool ok = false;
    const QByteArray bytes = readAll(file, &ok);
    if (!ok)
        return false;
    // An empty file reaches loadFromJson as empty text and gives false.
    return loadFromJson(QString::fromUtf8(bytes));
}

bool AbstractMetaDescriptor::writeFileAtomically(const QString& file, const QByteArray& bytes, bool textMode,
                                                 QString* error)
{
    // QSaveFile writes into a temporary file and replaces the target only on commit. A failed open
    // or a short write cancels, so the commit never runs, the target keeps its old content and
    // message holds the device's error.
    QSaveFile out(file);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (textMode)
        mode |= QIODevice::Text;
    QString message;
    bool ok = out.open(mode);
    if (ok)
        ok = out.write(bytes) == bytes.size();
    if (ok) {
        ok = FileUtilities::commitSaveFile(out, &message);
    } else {
        message = out.errorString();
        out.cancelWriting();
    }
    if (!ok) {
        qCDebug(lcSettings).noquote() << "Could not write" << file << "-" << message;
        if (error)
            *error = message;
    }
    return ok;
}

// ---------------------------------------------------------------------------

MetaDescriptor::MetaDescriptor(QObject* parent)
    : AbstractMetaDescriptor(parent)
{
}

QString MetaDescriptor::getClassName()
{
    // Without an object the name is empty, which isXmlName refuses, so saveAsXmlString reports
    // failure.
    if (!object)
        return QString();
    return QString::fromLatin1(object->metaObject()->className());
}

QMetaProperty* MetaDescriptor::getItem() const
{
    return item;
}

void MetaDescriptor::setItem(QMetaProperty* value)
{
    // itemChanged is emitted on every call, even when the value is unchanged.
    item = value;
    emit itemChanged(value);
}

void MetaDescriptor::set(QObject* object)
{
    parse(object);
}

// Rebuilds both containers from scratch. Indexes run over the whole class chain, inherited
// properties included, and each description keeps its absolute index; objectName (in any case) and
// read-only properties are skipped, and a null object leaves both containers empty.
void MetaDescriptor::parse(QObject* object)
{
    static const QString objectNameText = QStringLiteral("objectName");
    properties.clear();
    propertiesByName.clear();
    this->object = object;
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    for (int index = 0; index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (QString::fromLatin1(property.name()).compare(objectNameText, Qt::CaseInsensitive) == 0)
            continue;
        if (!property.isWritable())
            continue;
        // Parented to this descriptor, which deletes it along with itself.
        auto* description = new MetaDescription(this);
        description->set(index, object);
        properties.append(description);
        propertiesByName.insert(description->name, description);
    }
}
