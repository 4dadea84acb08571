// Capability descriptions of a settings object's properties: a JSON object
// with translated names and texts, or one text line per property.

#include "core/settings/zrsettings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaEnum>

namespace {

// Translation files hold their source texts in UTF-8.
QString translated(const QString& text, const char* context = "Generic")
{
    // Passes UTF-8 bytes because translate takes a char pointer. With no translation, the text
    // comes back unchanged, which the callers use to tell whether a translated field is worth
    // adding.
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

QString withoutMarker(QString text)
{
    // Only a leading marker is removed: "!-mm" gives "mm", while "a!-b" stays as it is.
    if (text.startsWith(QStringLiteral("!-")))
        text.remove(0, 2);
    return text;
}

QString number(double value)
{
    // Six significant digits: 0.1 gives "0.1" and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

// The text form of one part of a capability line: "key"="value".
QString part(const char* key, const QString& value)
{
    // part("name", "Ratio") gives "name"="Ratio" with the quotes. The value is inserted as it is.
    return QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\"=\"") + value + QLatin1Char('"');
}

} // namespace

QJsonObject ZRSettings::getPropertyCapabilities(AbstractMetaDescription* description)
{
    QJsonObject json;
    if (!description)
        return json;
    json.insert(QStringLiteral("name"), description->name);
    json.insert(QStringLiteral("type"), description->typeName);
    const QString name = translated(description->name);
    // Added only when the translation differs, so a reader without it uses name.
    if (name != description->name)
        json.insert(QStringLiteral("nameTranslated"), name);
    json.insert(QStringLiteral("value"), QJsonValue::fromVariant(description->getValue()));

    // Each of these is added only when declared, so a missing key means no default or limit rather
    // than zero.
    if (description->hasDefault)
        json.insert(QStringLiteral("default"), description->defaultText);
    if (description->hasMinimum)
        json.insert(QStringLiteral("min"), description->minimum);
    if (description->hasMaximum)
        json.insert(QStringLiteral("max"), description->maximum);
    if (description->hasStep)
        json.insert(QStringLiteral("step"), description->step);
    if (description->hasSpecialType)
        json.insert(QStringLiteral("specialType"), description->specialType);

    if (!description->category.isEmpty()) {
        json.insert(QStringLiteral("category"), description->category);
        const QString category = translated(description->category);
        if (category != description->category)
            json.insert(QStringLiteral("categoryTranslated"), category);
    }
    // Hints are copied under their own keys after the fixed ones, so a hint named like an earlier
    // key, for example "category", replaces that entry.
    for (auto it = description->hints.constBegin(); it != description->hints.constEnd(); ++it)
        json.insert(it.key(), it.value());
    if (!description->pickOption.isEmpty())
        json.insert(QStringLiteral("pickOption"), description->pickOption);
    if (!description->pickExtensions.isEmpty())
        json.insert(QStringLiteral("pickExtensions"), description->pickExtensions);

    // Suffix and prefix are stored without the marker and translated from that cleaned text.
    const auto addAffix = [&json](const QString& affix, const QString& key, const QString& translatedKey) {
        if (affix.isEmpty())
            return;
        const QString text = withoutMarker(affix);
        json.insert(key, text);
        const QString translation = translated(text);
        if (translation != text)
            json.insert(translatedKey, translation);
    };
    addAffix(description->suffix, QStringLiteral("suffix"), QStringLiteral("suffixTranslated"));
    addAffix(description->prefix, QStringLiteral("prefix"), QStringLiteral("prefixTranslated"));

    // The lowercase key holds the translated text, and the hint copied above keeps "Description"
    // as written. The keys differ in case, so both stay.
    if (description->hints.contains(QStringLiteral("Description")))
        json.insert(QStringLiteral("description"), translated(description->hints.value(QStringLiteral("Description"))));

    // "enums" comes from a plain list of choices, such as the language codes, and is translated in
    // the Generic context. "enum" below comes from a C++ enumerator, translated in that
    // enumerator's name as context. A property can carry both.
    if (!description->enumKeys.isEmpty()) {
        QJsonArray keys;
        QJsonArray translations;
        for (const QString& key : std::as_const(description->enumKeys)) {
            keys.append(key);
            translations.append(translated(key));
        }
        json.insert(QStringLiteral("enums"), keys);
        json.insert(QStringLiteral("enumsTranslations"), translations);
    }
    if (description->isEnumType()) {
        const QMetaEnum enumerator = description->enumerator();
        QJsonArray keys;
        QJsonArray translations;
        // An enum property whose enumerator is not found still gets both arrays, empty.
        if (enumerator.isValid()) {
            for (int i = 0; i < enumerator.keyCount(); ++i) {
                const QString key = QString::fromLatin1(enumerator.key(i));
                keys.append(key);
                translations.append(translated(key, enumerator.name()));
            }
        }
        json.insert(QStringLiteral("enum"), keys);
        json.insert(QStringLiteral("enumTranslations"), translations);
    }

    // Flags appear only when they differ from the usual case, so their absence means shown,
    // editable and visible.
    if (!description->showDefault)
        json.insert(QStringLiteral("hideDefault"), true);
    if (description->readOnly)
        json.insert(QStringLiteral("readOnly"), true);
    if (!description->visible)
        json.insert(QStringLiteral("hidden"), true);
    if (!description->visibleBound.isEmpty()) {
        QStringList bounds;
        for (auto it = description->visibleBound.constBegin(); it != description->visibleBound.constEnd(); ++it)
            bounds << it.key() + QLatin1Char(':') + it.value();
        // Each pair becomes key:value and the pairs are joined by ';', so one entry gives
        // "Mode:Fast".
        json.insert(QStringLiteral("visibleBound"), bounds.join(QLatin1Char(';')));
    }
    return json;
}

QString ZRSettings::getPropertyCapabilitiesString(AbstractMetaDescription* description)
{
    if (!description)
        return QString();
    QStringList parts;
    parts << part("name", description->name) << part("type", description->typeName)
          << part("default", description->defaultText) << part("value", description->getValue().toString());
    const QString& type = description->typeName;
    // Only these three type names get limits, and they are printed even when undeclared, as
    // whatever numbers the description holds.
    if (type == QLatin1String("int") || type == QLatin1String("float") || type == QLatin1String("double")) {
        parts << part("minimum", number(description->minimum)) << part("maximum", number(description->maximum))
              << part("step", number(description->step));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QMap<QString, QString> ZRSettings::getPropertyCapabilities(QString name)
{
    QMap<QString, QString> result;
    const QList<AbstractMetaDescription*> descriptions = metaDescriptor()->getProperties();
    for (AbstractMetaDescription* description : descriptions) {
        // Exact, case-sensitive match, and only the first one is used. An unknown name gives an
        // empty map.
        if (description->name == name) {
            result.insert(description->name, getPropertyCapabilitiesString(description));
            break;
        }
    }
    return result;
}

QList<QMap<QString, QString>> ZRSettings::getAllCapabilities()
{
    QList<QMap<QString, QString>> result;
    const QList<AbstractMetaDescription*> descriptions = metaDescriptor()->getProperties();
    // One single-entry map per property, in the descriptor's order.
    for (AbstractMetaDescription* description : descriptions)
        result.append({{description->name, getPropertyCapabilitiesString(description)}});
    return result;
}

QJsonArray ZRSettings::getAllCapabilitiesJson(bool all)
{
    QJsonArray result;
    const QList<AbstractMetaDescription*> descriptions = metaDescriptor()->getProperties();
    for (AbstractMetaDescription* description : descriptions) {
        // Without all, a property needs to be both editable and visible.
        if (all || (description->editable && description->visible))
            result.append(getPropertyCapabilities(description));
    }
    return result;
}
