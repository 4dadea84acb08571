/*
 * Describes each property of a QObject for the property editors from the class-info entries its
 * class declares under the property's name, and reads and writes the property through the
 * meta-object system. propertyInfo gathers those entries once per class. MetaDescription::set must
 * run first: it binds the object and the property index, fills the fields from the entries and
 * connects the notify signal to valueChangedSlot. setTextValue and setValue parse points and sizes
 * and check enumeration values before writing, and setDefault restores the declared or reset
 * default. CustomMetaDescription keeps its value itself, with no object behind it.
 */
#include "core/settings/metadescription.h"

#include "core/logcategories.h"
#include "core/settings/settingproperty.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPoint>
#include <QPointF>
#include <QRegularExpression>
#include <QSize>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The hint entries that set copies unchanged into the hints map when their text is not empty.
const QStringList& hintKeys()
{
    static const QStringList keys = {QStringLiteral("Description"), QStringLiteral("Placeholder"),
                                     QStringLiteral("Precision"), QStringLiteral("Suggestions")};
    return keys;
}

// Removes every occurrence of each word, case-sensitively and in the given order, so a word inside
// a longer word is cut out of it too.
void removeAll(QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        text.remove(QLatin1String(word), Qt::CaseSensitive);
}

// Only these three spellings count; any other type name gets no letter stripping in defaultTextOf.
bool isIntegerOrFloatType(const QString& typeName)
{
    return typeName == QLatin1String("int") || typeName == QLatin1String("float")
        || typeName == QLatin1String("double");
}

// Turns a declared colour into "#rrggbb" form. A "#..." literal is returned as written. "Qt::red"
// or QColor("red") becomes "#ff0000" through QColor's name lookup. Text that matches none of the
// three patterns comes back unchanged.
QString colourDefault(const QString& text)
{
    static const QRegularExpression hexColour(QStringLiteral("(\\#[a-fA-F0-9]+)"));
    static const QRegularExpression globalColour(QStringLiteral("Qt::(\\w+)"));
    static const QRegularExpression quotedColour(QStringLiteral("\\(\\\"(\\w+)\\\"\\)"));

    QRegularExpressionMatch match = hexColour.match(text);
    if (match.hasMatch())
        return match.captured(1);
    match = globalColour.match(text);
    if (!match.hasMatch())
        match = quotedColour.match(text);
    if (match.hasMatch())
        return QColor(match.captured(1)).name(QColor::HexRgb);
    return text;
}

// The class-info entries of one property of one class, as (key, text) with
// the key being the entry's name without the property name. A records page
// describes thousands of objects of the same class, so the entries are
// gathered once per class. A property has only a handful of entries: a plain
// list searched from the front beats hashing.
class PropertyInfo
{
public:
    // Keeps the first text given for a key and drops later duplicates, so the order in which
    // propertyInfo adds entries decides which declaration wins.
    void add(const QString& key, const QString& text)
    {
        if (!contains(key))
            entries.append({key, text});
    }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    QString value(const QString& key) const
    {
        const QString* text = find(key);
        return text ? *text : QString();
    }

private:
    // The pointer points into entries and stays valid only while the list is unchanged.
    const QString* find(const QString& key) const
    {
        for (const auto& entry : entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    QList<QPair<QString, QString>> entries;
};

// Returns the entries of the property with this index. The first request for a class builds the
// table for all of its properties. Tables are kept and never replaced, so the returned reference
// stays valid after the lock is released. An index out of range gets the shared empty
// PropertyInfo.
const PropertyInfo& propertyInfo(const QMetaObject* meta, int propertyIndex)
{
    using ClassTable = QList<PropertyInfo>;
    static QMutex mutex;
    static QHash<const QMetaObject*, std::shared_ptr<const ClassTable>> tables;
    static const PropertyInfo none;

    // The lock covers both the lookup and the build, so two threads asking for a class not seen
    // before build its table only once.
    QMutexLocker lock(&mutex);
    // operator[] inserts a null pointer for a class not seen yet, and the test below fills it.
    std::shared_ptr<const ClassTable>& table = tables[meta];
    if (!table) {
        // The same order as QMetaObject::indexOfClassInfo: the most derived
        // class first and, within a class, the last declaration first.
        QList<QPair<QString, QString>> all;
        for (int i = meta->classInfoCount() - 1; i >= 0; --i) {
            const QMetaClassInfo info = meta->classInfo(i);
            all.append({QString::fromUtf8(info.name()), QString::fromUtf8(info.value())});
        }
        auto built = std::make_shared<ClassTable>();
        // propertyCount includes inherited properties, so the indices here match
        // QMetaObject::property and metapropertyindex.
        for (int p = 0; p < meta->propertyCount(); ++p) {
            const QString name = QString::fromLatin1(meta->property(p).name());
            PropertyInfo keys;
            for (const auto& entry : std::as_const(all)) {
                // A key is the entry name with the property name cut from its front: for property
                // "speed", the entry "speedMinimum" gives the key "Minimum".
                if (entry.first.startsWith(name))
                    keys.add(entry.first.mid(name.size()), entry.second);
            }
            built->append(keys);
        }
        table = built;
    }
    if (propertyIndex < 0 || propertyIndex >= table->size())
        return none;
    return table->at(propertyIndex);
}

// The int a number truncates to; false when it has none (NaN, beyond the
// int range), where a plain cast would be undefined.
bool truncatesToInt(double value, int& result)
{
    // NaN fails both comparisons. Each bound lies one past the int range, so -2147483648.7 still
    // truncates to INT_MIN, while 2147483648.0 is refused.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    result = static_cast<int>(value);
    return true;
}

// The number of an enumeration that a value names: one of its keys (a flag
// enumeration: keys joined by "|"), or a whole number that is one of its
// values (a flag enumeration: made of its values). Nothing for anything else,
// so that a property never holds a value its enumeration does not have.
std::optional<int> enumerationNumber(const QMetaEnum& enumerator, const QVariant& value)
{
    qlonglong number = 0;
    bool ok = false;
    const int id = value.metaType().id();
    // Text is tried first as key names, for example "Fast", or "Bold|Italic" for flags, and only
    // then as a number such as "2".
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        const QByteArray text = value.toByteArray().trimmed();
        const int key = enumerator.isFlag() ? enumerator.keysToValue(text.constData(), &ok)
                                            : enumerator.keyToValue(text.constData(), &ok);
        if (ok)
            return key;
        number = QString::fromUtf8(text).toLongLong(&ok);
    } else if (id == QMetaType::Double || id == QMetaType::Float) {
        const double real = value.toDouble();
        // Only whole numbers are accepted: 2.0 gives 2, and 2.5 is refused.
        ok = real == std::trunc(real) && real > -9.3e18 && real < 9.3e18;
        if (ok)
            number = static_cast<qlonglong>(real);
    } else {
        // Any other type, such as int or bool, goes through QVariant's own conversion; a
        // conversion it cannot make leaves ok false.
        number = value.toLongLong(&ok);
    }
    // A number outside the int range is refused before the narrowing cast.
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    const int candidate = static_cast<int>(number);
    if (enumerator.isFlag()) {
        // For flags, any combination of declared bits is accepted: with values 1, 2 and 4, the
        // value 6 passes and 8 is refused, while 0 always passes.
        int all = 0;
        for (int i = 0; i < enumerator.keyCount(); ++i)
            all |= enumerator.value(i);
        if ((candidate & ~all) != 0)
            return std::nullopt;
        return candidate;
    }
    // A plain enumeration accepts only a value that one of its keys has.
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (enumerator.value(i) == candidate)
            return candidate;
    }
    return std::nullopt;
}

// The text a declared default stands for: the key of an enumeration without
// its scope, a number without letters, a text without its quotes, a colour as
// "#rrggbb", or the result of a method the text names with "()". A method of
// the object is called only when there is an object.
QString defaultTextOf(const QString& declared, const QMetaProperty& property, QObject* object)
{
    const QString typeName = QString::fromLatin1(property.typeName());
    QString defaultText = declared;
    if (property.isEnumType()) {
        // "Mode::Fast" becomes "Fast", and "Fast" stays as it is.
        const int separator = declared.lastIndexOf(QLatin1String("::"));
        if (separator >= 0)
            defaultText = declared.mid(separator + 2);
    } else if (isIntegerOrFloatType(typeName)) {
        QString digits;
        // ASCII letters are dropped from a number, so "2.5f" gives "2.5" and "100u" gives "100".
        for (const QChar c : declared) {
            const bool asciiLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
            if (!asciiLetter)
                digits.append(c);
        }
        defaultText = digits;
    } else if (typeName == QLatin1String("QString")) {
        QString text = declared;
        // Every leading and trailing double quote is removed, so a default written as abc inside
        // quotes gives abc.
        while (text.startsWith(QLatin1Char('"')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char('"')))
            text.chop(1);
        defaultText = text;
    } else if (typeName == QLatin1String("QColor")) {
        defaultText = colourDefault(declared);
    }

    // This check runs after the type rules and on the declared text, so a method's result replaces
    // whatever those rules produced.
    if (declared.endsWith(QLatin1String("()"))) {
        const QString method = declared.left(declared.size() - 2);
        if (method == QLatin1String("QDateTime::currentDateTime")) {
            // Evaluated at each call, so this default is the time of the call.
            defaultText = QDateTime::currentDateTime().toString(Qt::TextDate);
        } else if (method == QLatin1String("QDateTime")) {
            // A null date-time; its text form is empty.
            defaultText = QDateTime().toString(Qt::TextDate);
        } else if (method == QLatin1String("QDate")) {
            defaultText = QDate().toString(Qt::TextDate);
        } else if (object) {
            // Only a method the object really offers is called, so that a
            // default merely ending in "()" produces no warning.
            const QByteArray signature = method.toUtf8() + "()";
            if (object->metaObject()->indexOfMethod(signature.constData()) >= 0) {
                QString result;
                // When the call fails, defaultText keeps what the type rules gave.
                if (QMetaObject::invokeMethod(object, method.toUtf8().constData(), Qt::DirectConnection,
                                              Q_RETURN_ARG(QString, result)))
                    defaultText = result;
            }
        }
    }
    return defaultText;
}

// What writing `text` to the property gives, converted as QMetaProperty::write
// converts it, points and sizes read as their own texts; invalid when the
// text is no value of the property's type.
QVariant propertyValueFromText(const QMetaProperty& property, const QString& text)
{
    const QMetaType type = property.metaType();
    const QString typeName = QString::fromLatin1(property.typeName());
    if (typeName == QLatin1String("QPoint") || typeName == QLatin1String("QPointF")
        || typeName == QLatin1String("QSize")) {
        double a = 0;
        double b = 0;
        if (!MetaDescription::parsePointOrSize(text, a, b))
            return QVariant();
        return MetaDescription::pointOrSize(typeName, a, b);
    }
    // A property of type QVariant takes the text itself, unconverted.
    if (type == QMetaType::fromType<QVariant>())
        return QVariant(text);
    QVariant value(text);
    // An enumeration's text first becomes its number, for example "Fast" its key's value, so that
    // convert below turns a number rather than a key name into the property's type.
    if (property.isEnumType()) {
        const std::optional<int> number = enumerationNumber(property.enumerator(), value);
        if (!number)
            return QVariant();
        value = QVariant(*number);
    }
    // convert fails for text such as "abc" on an int property, and the result is then invalid.
    if (!value.convert(type))
        return QVariant();
    return value;
}

} // namespace

namespace SettingProperty {

// The default of a named property taken from the class alone. With no object, a default naming one
// of the object's methods is not called. The result is invalid when the property does not exist,
// declares no default, or its text does not convert.
QVariant declaredDefault(const QMetaObject& meta, const char* name)
{
    const int index = meta.indexOfProperty(name);
    if (index < 0) {
        qCWarning(lcSettings, "%s has no property %s to take a default for", meta.className(), name);
        return QVariant();
    }
    const PropertyInfo& entries = propertyInfo(&meta, index);
    QString declared;
    // DefaultOverride wins over Default, the same order that set uses.
    if (entries.contains(QStringLiteral("DefaultOverride")))
        declared = entries.value(QStringLiteral("DefaultOverride"));
    else if (entries.contains(QStringLiteral("Default")))
        declared = entries.value(QStringLiteral("Default"));
    else
        return QVariant();
    const QMetaProperty property = meta.property(index);
    return propertyValueFromText(property, defaultTextOf(declared, property, nullptr));
}

} // namespace SettingProperty

// ---------------------------------------------------------------------------

AbstractMetaDescription::AbstractMetaDescription(QObject* parent)
    : QObject(parent)
{
}

AbstractMetaDescription::~AbstractMetaDescription() = default;

// Recognised by the type name in any letter case, or by its registered type id; a typeId of 0
// never matches.
bool AbstractMetaDescription::isStringMap() const
{
    if (typeName.compare(QLatin1String("StringMap"), Qt::CaseInsensitive) == 0)
        return true;
    return typeId != 0 && typeId == QMetaType::fromType<StringMap>().id();
}

// ---------------------------------------------------------------------------

MetaDescription::MetaDescription(QObject* parent)
    : AbstractMetaDescription(parent)
{
}

// Gives an invalid QMetaProperty when no object is bound.
QMetaProperty MetaDescription::metaprop() const
{
    if (!object)
        return QMetaProperty();
    return object->metaObject()->property(metapropertyindex);
}

// The text of this property's entry named key, or a null string when there is no object or no such
// entry.
QString MetaDescription::stringForAlias(const QString& key)
{
    if (!object)
        return QString();
    return propertyInfo(object->metaObject(), metapropertyindex).value(key);
}

// The same lookup as stringForAlias.
QString MetaDescription::getClassInfo(const QString& key)
{
    return stringForAlias(key);
}

// The index of the full entry name (property name plus key) in the object's class info, or -1.
int MetaDescription::clindex(const QString& key)
{
    if (!object)
        return -1;
    return object->metaObject()->indexOfClassInfo(clinfo(key).toUtf8().constData());
}

// For name "speed" and key "Minimum", gives "speedMinimum".
QString MetaDescription::clinfo(const QString& key)
{
    return name + key;
}

// Reads the first number of a declared text into target and leaves target untouched on failure;
// text is replaced by the part that was read. "QSize(10, 20)" gives 10, and "2.5f" gives 2.5.
bool MetaDescription::assignDouble(double& target, QString& text)
{
    QString cleaned = text;
    // The removal is case-sensitive, so only a lowercase f goes.
    removeAll(cleaned, {"f", "QPointF", "QSize", "QPoint", "(", ")"});
    cleaned = cleaned.trimmed();
    const QStringList parts = cleaned.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    text = parts.first();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        target = value;
    return ok;
}

// Works like assignDouble, then truncates: 3.9 gives 3, and a value beyond the int range fails.
bool MetaDescription::assignInt(int& target, QString& text)
{
    double value = 0;
    if (!assignDouble(value, text))
        return false;
    return truncatesToInt(value, target);
}

// Needs exactly two comma-separated parts: "QPointF(1.5f, 2)" gives 1.5 and 2, while "1,2,3"
// fails. A part that is not a number reads as 0. text is taken by value, so the caller's string is
// unchanged.
bool MetaDescription::parsePointOrSize(QString text, double& a, double& b)
{
    removeAll(text, {"QPointF", "QPoint", "QSize", "(", ")", "f"});
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return false;
    a = parts.at(0).toDouble();
    b = parts.at(1).toDouble();
    return true;
}

// QPointF keeps fractions. QPoint and QSize truncate each part and are invalid when either part
// falls outside the int range. Any other type name gives an invalid value.
QVariant MetaDescription::pointOrSize(const QString& typeName, double a, double b)
{
    if (typeName == QLatin1String("QPointF"))
        return QPointF(a, b);
    int x = 0;
    int y = 0;
    if (!truncatesToInt(a, x) || !truncatesToInt(b, y))
        return QVariant();
    if (typeName == QLatin1String("QPoint"))
        return QPoint(x, y);
    if (typeName == QLatin1String("QSize"))
        return QSize(x, y);
    return QVariant();
}

// Enumerations are described as type "Enum" with an int type id, while the property itself keeps
// its enumeration type.
void MetaDescription::normaliseDefault(const QString& declared, const QMetaProperty& property)
{
    defaultText = defaultTextOf(declared, property, object);
    if (property.isEnumType()) {
        typeName = QStringLiteral("Enum");
        typeId = QMetaType::Int;
    }
    hasDefault = true;
}

// Each part separated by ";" binds one name: "a:1;!b;c" maps a to "1", b to "false" and c to
// "true". A value that holds colons is rejoined, so "a:x:y" maps a to "x:y".
void MetaDescription::readBindings(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        QStringList pieces = part.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        // This test runs before the "!" form, so "!b:1" binds "!b" to "1".
        if (pieces.size() >= 2) {
            const QString bound = pieces.takeFirst();
            visibleBound.insert(bound, pieces.join(QLatin1Char(':')));
        } else if (part.startsWith(QLatin1Char('!'))) {
            visibleBound.insert(part.mid(1), QStringLiteral("false"));
        } else {
            visibleBound.insert(part, QStringLiteral("true"));
        }
    }
}

// With a null object, only the index and the object are stored, and every other field keeps its
// earlier value.
void MetaDescription::set(int metapropertyindex, QObject* object)
{
    this->metapropertyindex = metapropertyindex;
    this->object = object;
    if (!object)
        return;
    const QMetaProperty property = metaprop();

    // Cleared before the entries are read, so a missing or unreadable Minimum, Maximum or Step
    // leaves the matching flag false.
    hasMinimum = false;
    hasMaximum = false;
    hasStep = false;

    name = QString::fromLatin1(property.name());
    typeName = QString::fromLatin1(property.typeName());
    typeId = property.typeId();

    const PropertyInfo& entries = propertyInfo(object->metaObject(), metapropertyindex);
    auto has = [&entries](const QString& key) { return entries.contains(key); };
    auto info = [&entries](const QString& key) { return entries.value(key); };

    // Editable only for the exact text "true"; any other text, or no entry, gives false.
    editable = info(QStringLiteral("Editable")) == QLatin1String("true");
    if (has(QStringLiteral("NotVisible")))
        visible = false;

    const QString shownName = info(QStringLiteral("DisplayName"));
    // A DisplayName entry that is present but empty stays empty; only a missing entry falls back
    // to the property name.
    displayName = shownName.isNull() ? name : shownName;

    // DefaultOverride wins over Default, as in declaredDefault.
    if (has(QStringLiteral("DefaultOverride")))
        normaliseDefault(info(QStringLiteral("DefaultOverride")), property);
    else if (has(QStringLiteral("Default")))
        normaliseDefault(info(QStringLiteral("Default")), property);

    // VisibleBinded is read only when VisibleBound is absent.
    if (has(QStringLiteral("VisibleBound")))
        readBindings(info(QStringLiteral("VisibleBound")));
    else if (has(QStringLiteral("VisibleBinded")))
        readBindings(info(QStringLiteral("VisibleBinded")));

    QString text;
    if (has(QStringLiteral("Minimum"))) {
        text = info(QStringLiteral("Minimum"));
        // hasMinimum is false when the text holds no number, and minimum then keeps its earlier
        // value.
        hasMinimum = assignDouble(minimum, text);
    }
    if (has(QStringLiteral("Prefix")))
        prefix = info(QStringLiteral("Prefix"));
    if (has(QStringLiteral("Suffix")))
        suffix = info(QStringLiteral("Suffix"));
    if (has(QStringLiteral("Maximum"))) {
        text = info(QStringLiteral("Maximum"));
        hasMaximum = assignDouble(maximum, text);
    }
    if (has(QStringLiteral("Step"))) {
        text = info(QStringLiteral("Step"));
        hasStep = assignDouble(step, text);
    }
    if (has(QStringLiteral("MaxWidth"))) {
        text = info(QStringLiteral("MaxWidth"));
        // Width entries are truncated to whole numbers.
        hasMaxWidth = assignInt(maxWidth, text);
    }
    if (has(QStringLiteral("MinWidth"))) {
        text = info(QStringLiteral("MinWidth"));
        hasMinWidth = assignInt(minWidth, text);
    }
    // Hints with empty text are skipped.
    for (const QString& key : hintKeys()) {
        const QString hint = info(key);
        if (!hint.isEmpty())
            hints.insert(key, hint);
    }
    if (has(QStringLiteral("SpecialType"))) {
        specialType = info(QStringLiteral("SpecialType"));
        hasSpecialType = true;
        // Splits at the first colon only: "file:*.png" gives pickOption "file" and pickExtensions
        // "*.png".
        const int colon = specialType.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            pickOption = specialType.left(colon);
            pickExtensions = specialType.mid(colon + 1);
        } else {
            pickOption = specialType;
        }
    }
    if (has(QStringLiteral("Category")))
        category = info(QStringLiteral("Category"));
    // Text that is not a decimal number gives a priority of 0.
    if (has(QStringLiteral("Priority")))
        priority = info(QStringLiteral("Priority")).toInt(nullptr, 10);
    // NoDefault and ReadOnly act on their presence alone; their text is ignored.
    if (has(QStringLiteral("NoDefault")))
        showDefault = false;
    if (has(QStringLiteral("ReadOnly")))
        readOnly = true;
    if (has(QStringLiteral("Icon")))
        icon = info(QStringLiteral("Icon"));

    if (property.hasNotifySignal()) {
        const QMetaMethod notify = property.notifySignal();
        // Looked up once for all descriptions, because the slot's index is fixed for the class.
        static const int slot = MetaDescription::staticMetaObject.indexOfSlot("valueChangedSlot()");
        // A slot with no parameters accepts any notify signal, whatever its arguments, so every
        // change of the property reaches valueChangedSlot.
        QMetaObject::connect(object, notify.methodIndex(), this, slot);
    }
}

// Exceptions thrown by the property's getter are caught and give an invalid value.
QVariant MetaDescription::getValue()
{
    try {
        return metaprop().read(object);
    } catch (...) {
        qCDebug(lcSettings) << "ERROR getValue of" << name;
        return QVariant();
    }
}

// Returns false without an object, for a read-only property, for an enumeration value outside the
// enumeration, or when the write fails.
bool MetaDescription::setValue(const QVariant& value)
{
    const QMetaProperty property = metaprop();
    if (!object || !property.isWritable())
        return false;
    // A number or key the enumeration does not have leaves the value as it
    // is, as an unknown key does.
    if (property.isEnumType() && value.isValid() && property.enumerator().isValid()) {
        const std::optional<int> number = enumerationNumber(property.enumerator(), value);
        if (!number)
            return false;
        // A key name or a value of another type is written as its number, for example "Fast" as
        // its key's int value; a value already of the property's type is written as it is.
        if (value.metaType() != property.metaType())
            return property.write(object, QVariant(*number));
    }
    return property.write(object, value);
}

// Points and sizes are parsed here; any other text goes to setValue, which checks enumerations
// before QMetaProperty::write converts the value.
bool MetaDescription::setTextValue(QString value)
{
    const bool point = typeName == QLatin1String("QPoint");
    const bool pointF = typeName == QLatin1String("QPointF");
    const bool size = typeName == QLatin1String("QSize");
    if (point || pointF || size) {
        double a = 0;
        double b = 0;
        if (!parsePointOrSize(value, a, b))
            return false;
        const QVariant pointValue = pointOrSize(typeName, a, b);
        // A point or size out of range fails without writing anything.
        return pointValue.isValid() && setValue(pointValue);
    }
    return setValue(QVariant(value));
}

// Does nothing without a declared default.
void MetaDescription::setDefault()
{
    if (!hasDefault)
        return;
    const QMetaProperty property = metaprop();
    // The reset function is the authority on the default; its value replaces
    // the declared text. Without a working reset the declared text stays, and
    // so does a text that the value cannot express (points, maps).
    if (property.reset(object)) {
        const QVariant current = getValue();
        if (QMetaType::canConvert(current.metaType(), QMetaType::fromType<QString>())) {
            // A byte's text would be the character itself, which the property
            // does not read back; its number is what the declaration holds.
            const int id = current.metaType().id();
            const bool byte = id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar;
            const QString text = !byte ? current.toString()
                : id == QMetaType::UChar ? QString::number(current.value<uchar>())
                                         : QString::number(static_cast<signed char>(current.toInt()));
            if (text != defaultText)
                defaultText = text;
        }
    }
    // The text is written back even after a successful reset, so the property ends on the text
    // form of its default.
    setTextValue(defaultText);
    // Emitted even when the property has no notify signal.
    emit valueChanged(getValue());
}

// Reached through the notify signal that set connects.
void MetaDescription::valueChangedSlot()
{
    emit valueChanged(getValue());
}

bool MetaDescription::isEnumType()
{
    return metaprop().isEnumType();
}

QMetaEnum MetaDescription::enumerator()
{
    return metaprop().enumerator();
}

// ---------------------------------------------------------------------------

CustomMetaDescription::CustomMetaDescription(QObject* parent)
    : AbstractMetaDescription(parent)
{
}

// Has no meta enumeration; its keys are held in enumKeys.
QMetaEnum CustomMetaDescription::enumerator()
{
    return QMetaEnum();
}

bool CustomMetaDescription::isEnumType()
{
    // Counts as an enumeration exactly when keys have been given.
    return !enumKeys.isEmpty();
}

// Stores any value, valid or not, always succeeds, and emits nothing.
bool CustomMetaDescription::setValue(const QVariant& value)
{
    this->value = value;
    return true;
}

QVariant CustomMetaDescription::getValue()
{
    return value;
}

// The default is stored as its text, unconverted.
void CustomMetaDescription::setDefault()
{
    if (hasDefault)
        setValue(QVariant(defaultText));
}

// There is no object to watch, so there is nothing to re-emit.
void CustomMetaDescription::valueChangedSlot()
{
}

// Stores the text itself; points and sizes are not parsed here.
bool CustomMetaDescription::setTextValue(QString value)
{
    return setValue(QVariant(value));
}
