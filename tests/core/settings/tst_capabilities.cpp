/*
 * Checks how ZRSettings describes its properties from their Q_CLASSINFO entries, in three forms:
 * one text line per property, a list of those lines in declaration order, and JSON objects.
 * CapabilitySettings gives one property of each kind, with values set apart from the declared
 * defaults. The JSON cases also cover the filter that keeps only editable, visible properties, a
 * CustomMetaDescription with choices, and translation. The translation case switches the language
 * inside the capabilitiesInRussian scenario and reads its JSON output.
 */
#include "core/settings/metadescription.h"
#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"
#include "core/text/languagecontext.h"
#include "tests/core/translationfixtures.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A settings class with one property of each kind the descriptions report.
class CapabilitySettings : public ZRSettings
{
    Q_OBJECT
public:
    // Q_ENUM lets the JSON list Fast and Slow under enum for Speed.
    enum Mode { Fast, Slow };
    Q_ENUM(Mode)

    Q_PROPERTY(int Level READ getLevel WRITE setLevel NOTIFY changedLevel)
    Q_CLASSINFO("LevelEditable", "true")
    Q_CLASSINFO("LevelDefault", "5")
    Q_CLASSINFO("LevelMinimum", "0")
    Q_CLASSINFO("LevelMaximum", "10")
    Q_CLASSINFO("LevelStep", "1")
    Q_CLASSINFO("LevelCategory", "Display")
    Q_CLASSINFO("LevelSuffix", "!-mmHg")
    Q_CLASSINFO("LevelDescription", "Loudness of the signal")
    Q_CLASSINFO("LevelPlaceholder", "level")

    Q_PROPERTY(double Ratio READ getRatio WRITE setRatio NOTIFY changedRatio)
    Q_CLASSINFO("RatioEditable", "true")
    Q_CLASSINFO("RatioDefault", "0.5")
    Q_CLASSINFO("RatioMinimum", "0.1")
    Q_CLASSINFO("RatioMaximum", "1234567.8")
    Q_CLASSINFO("RatioPrefix", "x")

    Q_PROPERTY(QString Title READ getTitle WRITE setTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleVisibleBound", "Alpha;!Beta")
    Q_CLASSINFO("TitleSpecialType", "File:*.txt")

    Q_PROPERTY(Mode Speed READ getSpeed WRITE setSpeed NOTIFY changedSpeed)
    Q_CLASSINFO("SpeedEditable", "true")

    Q_PROPERTY(int Hidden READ getHidden WRITE setHidden NOTIFY changedHidden)
    Q_CLASSINFO("HiddenEditable", "true")
    Q_CLASSINFO("HiddenNotVisible", "")
    Q_CLASSINFO("HiddenNoDefault", "")
    Q_CLASSINFO("HiddenReadOnly", "")

    Q_PROPERTY(int Internal READ getInternal WRITE setInternal NOTIFY changedInternal)

public:
    // Values other than the defaults, so that the descriptions show both.
    explicit CapabilitySettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
        // Level is 7 against its default of 5, so each line shows the value and the default
        // separately.
        setLevel(7);
        setRatio(0.25);
        setTitle(QStringLiteral("hello"));
        setSpeed(Slow);
        setHidden(3);
        setInternal(4);
    }
    using ZRSettings::getPropertyCapabilities;

    VASOMER_SETTING(int, Level)
    VASOMER_SETTING(double, Ratio)
    VASOMER_SETTING(QString, Title)
    VASOMER_SETTING(Mode, Speed)
    VASOMER_SETTING(int, Hidden)
    VASOMER_SETTING(int, Internal)

signals:
    void changedLevel(int value);
    void changedRatio(double value);
    void changedTitle(QString value);
    void changedSpeed(CapabilitySettings::Mode value);
    void changedHidden(int value);
    void changedInternal(int value);
};

// Returns the first element whose name field equals name, or an empty object when none does.
QJsonObject byName(const QJsonArray& array, const QString& name)
{
    for (const QJsonValue& value : array) {
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            return value.toObject();
    }
    return {};
}

VASOMER_SCENARIO(capabilitiesInRussian)
{
    // The language is set before the settings object exists, and the JSON text becomes the
    // scenario's output, parsed back in translatedIntoTheCurrentLanguage.
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(QStringLiteral("ru_RU"));
    CapabilitySettings settings;
    return QString::fromUtf8(QJsonDocument(settings.getAllCapabilitiesJson(true)).toJson());
}

} // namespace

class TestCapabilities : public QObject
{
    Q_OBJECT

private slots:
    void textLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        // Each line gives name, type, default and value; numeric types add minimum, maximum and
        // step.
        QTest::newRow("int") << "Level"
                             << R"(["name"="Level", "type"="int", "default"="5", "value"="7", )"
                                R"("minimum"="0", "maximum"="10", "step"="1"])";
        // Doubles print with six significant digits, so 1234567.8 shows as 1.23457e+06; with no
        // RatioStep declared, the step reads 0.
        QTest::newRow("double, six digits") << "Ratio"
                                            << R"(["name"="Ratio", "type"="double", "default"="0.5", "value"="0.25", )"
                                               R"("minimum"="0.1", "maximum"="1.23457e+06", "step"="0"])";
        // Text gets no bounds, and with no TitleDefault the default is empty.
        QTest::newRow("text") << "Title" << R"(["name"="Title", "type"="QString", "default"="", "value"="hello"])";
        // Internal declares no class info at all, yet its line still carries bounds, all 0.
        QTest::newRow("not editable, bounds anyway")
            << "Internal" << R"(["name"="Internal", "type"="int", "default"="", "value"="4", )"
                             R"("minimum"="0", "maximum"="0", "step"="0"])";
    }

    void textLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        CapabilitySettings settings;
        // The map has a single key, the property name, mapped to the whole line.
        const QMap<QString, QString> map = settings.getPropertyCapabilities(name);
        QCOMPARE(map.size(), 1);
        QCOMPARE(map.firstKey(), name);
        QCOMPARE(map.first(), line);
    }

    void nameMatchesExactly()
    {
        CapabilitySettings settings;
        // Lookup is case-sensitive: level does not find Level, and an unknown name gives an empty
        // map.
        QVERIFY(settings.getPropertyCapabilities(QStringLiteral("level")).isEmpty());
        QVERIFY(settings.getPropertyCapabilities(QStringLiteral("Nothing")).isEmpty());
    }

    void allLinesInOrder()
    {
        CapabilitySettings settings;
        // Every property appears, Hidden and Internal included, in declaration order.
        const QList<QMap<QString, QString>> all = settings.getAllCapabilities();
        QStringList names;
        for (const auto& map : all) {
            QCOMPARE(map.size(), 1);
            names << map.firstKey();
        }
        QCOMPARE(names, (QStringList{"Level", "Ratio", "Title", "Speed", "Hidden", "Internal"}));
    }

    void jsonObject()
    {
        CapabilitySettings settings;
        const QJsonArray all = settings.getAllCapabilitiesJson(true);
        // Parsed back from its text, as an outside reader gets it.
        const QJsonArray parsed = QJsonDocument::fromJson(QJsonDocument(all).toJson()).array();
        QCOMPARE(parsed.size(), 6);
        // In JSON the value and the bounds are numbers while the default stays text; the suffix
        // loses its leading !-, and the description appears under both Description and
        // description.
        const QJsonObject level{{"name", "Level"},
                                {"type", "int"},
                                {"value", 7},
                                {"default", "5"},
                                {"min", 0},
                                {"max", 10},
                                {"step", 1},
                                {"category", "Display"},
                                {"Description", "Loudness of the signal"},
                                {"Placeholder", "level"},
                                {"suffix", "mmHg"},
                                {"description", "Loudness of the signal"}};
        QCOMPARE(byName(parsed, "Level"), level);

        const QJsonObject title = byName(parsed, "Title");
        // The bound Alpha;!Beta becomes name:flag pairs, where a leading ! turns into false.
        QCOMPARE(title.value("visibleBound").toString(), QStringLiteral("Alpha:true;Beta:false"));
        // specialType is kept whole and is also split at the colon into pickOption and
        // pickExtensions; text gets no min key.
        QCOMPARE(title.value("specialType").toString(), QStringLiteral("File:*.txt"));
        QCOMPARE(title.value("pickOption").toString(), QStringLiteral("File"));
        QCOMPARE(title.value("pickExtensions").toString(), QStringLiteral("*.txt"));
        QVERIFY(!title.contains("min"));

        const QJsonObject ratio = byName(parsed, "Ratio");
        QCOMPARE(ratio.value("prefix").toString(), QStringLiteral("x"));
        QCOMPARE(ratio.value("min").toDouble(), 0.1);
        // The text line reads step 0, but the JSON leaves step out when RatioStep is not declared.
        QVERIFY(!ratio.contains("step"));

        const QJsonObject speed = byName(parsed, "Speed");
        // A Q_ENUM property fills enum and enumTranslations, which repeat the keys when
        // untranslated, and it has no enums key.
        QCOMPARE(speed.value("enum").toArray(), (QJsonArray{"Fast", "Slow"}));
        QCOMPARE(speed.value("enumTranslations").toArray(), (QJsonArray{"Fast", "Slow"}));
        QVERIFY(!speed.contains("enums"));

        const QJsonObject hidden = byName(parsed, "Hidden");
        // Each of the empty NotVisible, NoDefault and ReadOnly class infos becomes a true flag.
        QCOMPARE(hidden.value("hideDefault"), QJsonValue(true));
        QCOMPARE(hidden.value("readOnly"), QJsonValue(true));
        QCOMPARE(hidden.value("hidden"), QJsonValue(true));
        // Since the parsed Level equals level, this shows that those flags are absent where they
        // are not declared.
        for (const char* flag : {"hideDefault", "readOnly", "hidden"})
            QVERIFY(!level.contains(QLatin1String(flag)));
    }

    void onlyEditableAndVisibleUnlessAll()
    {
        CapabilitySettings settings;
        QStringList names;
        for (const QJsonValue& value : settings.getAllCapabilitiesJson(false))
            names << value.toObject().value("name").toString();
        // With false, Hidden (not visible) and Internal (no Editable) drop out, and the order is
        // kept.
        QCOMPARE(names, (QStringList{"Level", "Ratio", "Title", "Speed"}));
    }

    void customDescriptionWithChoices()
    {
        CapabilitySettings settings;
        CustomMetaDescription custom;
        custom.name = QStringLiteral("Choice");
        custom.typeName = QStringLiteral("QString");
        custom.enumKeys = QStringList{"Fast", "Other"};
        custom.value = QStringLiteral("Other");
        // For a custom description the choices go to enums and enumsTranslations, and the enum
        // arrays stay empty, the reverse of Speed.
        const QJsonObject json = settings.getPropertyCapabilities(&custom);
        QCOMPARE(json.value("enums").toArray(), (QJsonArray{"Fast", "Other"}));
        QCOMPARE(json.value("enumsTranslations").toArray(), (QJsonArray{"Fast", "Other"}));
        QCOMPARE(json.value("enum").toArray(), QJsonArray());
        QCOMPARE(json.value("enumTranslations").toArray(), QJsonArray());
        QCOMPARE(json.value("value").toString(), QStringLiteral("Other"));
    }

    void translatedIntoTheCurrentLanguage()
    {
        VASOMER_REQUIRE_TRANSLATIONS();
        const auto result = TestSupport::runScenario(QStringLiteral("capabilitiesInRussian"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QJsonArray all = QJsonDocument::fromJson(result.output.toUtf8()).array();
        const QJsonObject level = byName(all, "Level");
        // The name, category and suffix gain Translated keys while suffix keeps its source text;
        // description is translated in place, and Description keeps the source.
        QCOMPARE(level.value("nameTranslated").toString(), QStringLiteral("Уровень"));
        QCOMPARE(level.value("categoryTranslated").toString(), QStringLiteral("Отображение"));
        QCOMPARE(level.value("suffix").toString(), QStringLiteral("mmHg"));
        QCOMPARE(level.value("suffixTranslated").toString(), QStringLiteral("мм рт. ст."));
        QCOMPARE(level.value("Description").toString(), QStringLiteral("Loudness of the signal"));
        QCOMPARE(level.value("description").toString(), QStringLiteral("Громкость сигнала"));
        const QJsonObject speed = byName(all, "Speed");
        // Enum keys in their enum's context, not the shared one.
        QCOMPARE(speed.value("enumTranslations").toArray(), (QJsonArray{"Быстро", "Медленно"}));
        const QJsonObject ratio = byName(all, "Ratio");
        // Ratio gets no nameTranslated or prefixTranslated key at all, rather than a copy of the
        // source text.
        QVERIFY(!ratio.contains("nameTranslated"));
        QVERIFY(!ratio.contains("prefixTranslated"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestCapabilities)
#include "tst_capabilities.moc"
