/*
 * Tests the VasomerSettings model: its defaults and the descriptions the settings page reads,
 * resetting every property, the XML it writes compared with a golden file, autosave on real
 * changes only, clamping of UseVirtualVasomer, the pressure and PPG axis ranges, enumerations
 * stored by key, translated labels, and reading damaged or newer files. Each test gets a fresh
 * temporary directory from init(), with Settings.xml inside it as path(), so no test sees
 * another's file. Label checks run the "labels" scenario in a child process with a chosen LANG and
 * compare its output lines. PropertyOrder is the shared list the loops walk.
 */
#include "app/model/vasomersettings.h"
#include "core/settings/metadescription.h"
#include "core/text/languagecontext.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

using AppTesting::readAll;
using AppTesting::writeFile;

// Joins the compile-time test data directory literal with "/settings/" and the name, e.g.
// golden("Settings.xml") is that directory's settings/Settings.xml.
QString golden(const QString& name)
{
    return QStringLiteral(VASOMER_TEST_DATA_DIR "/settings/") + name;
}

// The names in the order getPropertiesNames() must return them, as defaults checks; every
// per-property loop below walks this list, so a property missing here fails that comparison.
const QStringList PropertyOrder = {
    "Language",          "ColorTheme",         "PressureLimit",   "VisualScale",
    "PulseAxisLimit",    "StartFullscreen",    "ExportBehavior",  "DatabaseSplitterRatio",
    "PressurePPGSplitterRatio", "LastImportFolder", "LastExportFolder", "LastExportFilter",
    "LastExperimentPath", "SortingColumn",     "SortingOrder",    "ShowSuggestions",
    "ViewMode",          "DebugMode",          "UseVirtualVasomer", "ShowDisconnectedDevices",
    "SaveRawData",
};

// The language chosen at start-up from the system's, as the program does
// without a settings file; then every choice's label and every property's
// name as the settings page shows them, one line each.
VASOMER_SCENARIO(labels)
{
    LanguageContext::UseFilesInRootDir = false;
    // The detected language is made current before any settings object exists, so every translate
    // call below uses it.
    LanguageContext::setLanguage(LanguageContext::AutoDetectLanguage(QString()));
    VasomerSettings settings;
    // The first output line is the language code, e.g. "en_US" when the parent sets LANG to
    // en_US.UTF-8.
    QStringList lines{LanguageContext::currentLanguage()};
    for (const QString& name : PropertyOrder) {
        MetaDescription* description = settings.getPropertyByName(name);
        // Display names are looked up in the "Generic" context; names with no translation come
        // back unchanged, which is why the hidden properties appear under their raw names in both
        // expected lists.
        QStringList texts{QCoreApplication::translate("Generic", description->displayName.toUtf8().constData())};
        // SortingOrder's line holds only its name; for other enumerations each key is translated
        // in the context of its enum's name, e.g. "Scale_10" in "VisualScales" gives "10 s".
        if (description->isEnumType() && name != QLatin1String("SortingOrder")) {
            const QMetaEnum meta = description->enumerator();
            for (int k = 0; k < meta.keyCount(); ++k)
                texts << QCoreApplication::translate(meta.enumName(), meta.key(k));
        }
        // One line per property, e.g. "View mode|Grid|Tabs".
        lines << texts.join(QLatin1Char('|'));
    }
    // The parent splits this output on newlines and compares it with its expected list.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs the private slots in order, calling init() before and cleanup() after each one and
// each data row; m_dir is the only state they share.
class TestVasomerSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Valid only between init() and cleanup(), while m_dir is set.
    QString path() const { return m_dir->filePath(QStringLiteral("Settings.xml")); }

private slots:
    void init()
    {
        // A new directory per test and per data row, so no file is left from an earlier one.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Destroying the QTemporaryDir removes the directory with any file the settings wrote.
    void cleanup() { m_dir.reset(); }

    void defaults()
    {
        // Nothing exists at path() yet, so every property holds its built-in default.
        VasomerSettings settings(path());
        QVERIFY(settings.getAutoSave());
        QCOMPARE(settings.getFormat(), ZRSettings::XML);
        // Also pins the declaration order to PropertyOrder.
        QCOMPARE(settings.getPropertiesNames(), PropertyOrder);

        // The built-in language is ru_RU whatever the system's; the labels scenario sets the
        // language itself.
        QCOMPARE(settings.getLanguage(), VasomerSettings::ru_RU);
        QCOMPARE(settings.getColorTheme(), StyleHelper::System);
        QCOMPARE(settings.getPressureLimit(), VasomerSettings::Pressure_200_50);
        QCOMPARE(settings.getVisualScale(), VasomerSettings::Scale_60);
        QCOMPARE(settings.getPulseAxisLimit(), VasomerSettings::PulseAxis_0_600_m300);
        QCOMPARE(settings.getStartFullscreen(), true);
        QCOMPARE(settings.getExportBehavior(), VasomerSettings::OnExport_OpenFile);
        QCOMPARE(settings.getDatabaseSplitterRatio(), 0.2);
        QCOMPARE(settings.getPressurePPGSplitterRatio(), 0.4);
        QCOMPARE(settings.getLastImportFolder(), QString());
        QCOMPARE(settings.getLastExportFolder(), QString());
        QCOMPARE(settings.getLastExportFilter(), QString());
        QCOMPARE(settings.getLastExperimentPath(), QString());
        QCOMPARE(settings.getSortingColumn(), 0);
        QCOMPARE(settings.getSortingOrder(), Qt::DescendingOrder);
        QCOMPARE(settings.getShowSuggestions(), true);
        QCOMPARE(settings.getViewMode(), VasomerSettings::View_Grid);
        QCOMPARE(settings.getDebugMode(), false);
        QCOMPARE(settings.getUseVirtualVasomer(), 0);
        QCOMPARE(settings.getShowDisconnectedDevices(), false);
        QCOMPARE(settings.getSaveRawData(), false);

        // What the settings page reads: which editors show, and how.
        const QStringList hidden = {"DatabaseSplitterRatio", "PressurePPGSplitterRatio", "LastImportFolder",
                                    "LastExportFolder",      "LastExportFilter",         "LastExperimentPath",
                                    "SortingColumn",         "SortingOrder",             "ShowSuggestions"};
        // These show only while DebugMode is "true", recorded in visibleBound; every other
        // property has no DebugMode bound, so value() returns an empty string.
        const QStringList debugOnly = {"DebugMode", "UseVirtualVasomer", "ShowDisconnectedDevices", "SaveRawData"};
        for (const QString& name : PropertyOrder) {
            MetaDescription* description = settings.getPropertyByName(name);
            QVERIFY2(description, qPrintable(name));
            QVERIFY(description->editable);
            QVERIFY(description->hasDefault);
            QCOMPARE(description->visible, !hidden.contains(name));
            QCOMPARE(description->visibleBound.value(QStringLiteral("DebugMode")),
                     debugOnly.contains(name) ? QStringLiteral("true") : QString());
        }
        // The virtual device count runs 0 to 4 in steps of 1; useVirtualVasomerIsHeldToItsRange
        // checks that the setter keeps this range.
        MetaDescription* useVirtual = settings.getPropertyByName(QStringLiteral("UseVirtualVasomer"));
        QVERIFY(useVirtual->hasMinimum && useVirtual->hasMaximum && useVirtual->hasStep);
        QCOMPARE(useVirtual->minimum, 0.0);
        QCOMPARE(useVirtual->maximum, 4.0);
        QCOMPARE(useVirtual->step, 1.0);
        QVERIFY(!settings.getPropertyByName(QStringLiteral("Language"))->showDefault);
        QCOMPARE(settings.getPropertyByName(QStringLiteral("Language"))->icon, QStringLiteral(":/icons/translate.svg"));
        QCOMPARE(settings.getPropertyByName(QStringLiteral("ViewMode"))->minWidth, 120);
        // defaultText holds the enum key rather than its number, the same text the file stores.
        QCOMPARE(settings.getPropertyByName(QStringLiteral("PressureLimit"))->defaultText,
                 QStringLiteral("Pressure_200_50"));
        QCOMPARE(settings.getPropertyByName(QStringLiteral("SortingOrder"))->defaultText,
                 QStringLiteral("DescendingOrder"));
    }

    // Every property is first moved off its default, so each reset must visibly change it;
    // afterwards the whole serialization must equal a fresh object's.
    void resetRestoresEveryDefault()
    {
        VasomerSettings settings(path());
        settings.setLanguage(VasomerSettings::en_US);
        settings.setColorTheme(StyleHelper::Dark);
        settings.setPressureLimit(VasomerSettings::Pressure_100_25);
        settings.setVisualScale(VasomerSettings::Scale_10);
        settings.setPulseAxisLimit(VasomerSettings::PulseAxis_1_800_m900);
        settings.setStartFullscreen(false);
        settings.setExportBehavior(VasomerSettings::OnExport_DoNothing);
        settings.setDatabaseSplitterRatio(0.5);
        settings.setPressurePPGSplitterRatio(0.7);
        settings.setLastImportFolder(QStringLiteral("/a"));
        settings.setLastExportFolder(QStringLiteral("/b"));
        settings.setLastExportFilter(QStringLiteral("*.csv"));
        settings.setLastExperimentPath(QStringLiteral("/c.exp"));
        settings.setSortingColumn(3);
        settings.setSortingOrder(Qt::AscendingOrder);
        settings.setShowSuggestions(false);
        settings.setViewMode(VasomerSettings::View_Tabs);
        settings.setDebugMode(true);
        settings.setUseVirtualVasomer(3);
        settings.setShowDisconnectedDevices(true);
        settings.setSaveRawData(true);
        // Snapshot of the file as autosaved after the changes, to show later that the resets were
        // saved too.
        const QByteArray changed = readAll(path());

        const QMetaObject* meta = settings.metaObject();
        for (const QString& name : PropertyOrder) {
            MetaDescription* description = settings.getPropertyByName(name);
            const QVariant before = settings.property(name.toUtf8().constData());
            // QMetaProperty::reset returns false for a property with no RESET function, so this
            // asserts each property declares one.
            QVERIFY2(meta->property(meta->indexOfProperty(name.toUtf8().constData())).reset(&settings),
                     qPrintable(name));
            QVERIFY2(settings.property(name.toUtf8().constData()) != before, qPrintable(name));
            // The text form after reset must equal the description's default text, e.g.
            // "Pressure_200_50" for PressureLimit.
            QCOMPARE(settings.getTextValue(name), description->defaultText);
        }
        QVERIFY(readAll(path()) != changed);
        // A file name never written, so this object holds pure defaults to compare against.
        VasomerSettings fresh(m_dir->filePath(QStringLiteral("fresh.xml")));
        QCOMPARE(settings.saveToString(), fresh.saveToString());
    }

    void goldenFileOfDefaults()
    {
        VasomerSettings settings(path());
        // save() writes even when nothing changed, so the full default file exists to compare byte
        // for byte.
        QVERIFY(settings.save());
        VASOMER_COMPARE_GOLDEN(readAll(path()), golden(QStringLiteral("Settings.xml")));
    }

    void autosaveOnChangeOnly()
    {
        VasomerSettings settings(path());
        // The per-property change signal and the base class's saved signal, counted separately.
        QSignalSpy changed(&settings, &VasomerSettings::changedPressureLimit);
        QSignalSpy saved(&settings, &ZRSettings::saved);

        // Nothing changes: no signal, no file.
        settings.setPressureLimit(VasomerSettings::Pressure_200_50);
        // Resetting a property already at its default is also no change.
        settings.resetPressureLimit();
        QVERIFY(changed.isEmpty());
        QVERIFY(saved.isEmpty());
        // Autosave writes only after a change, so no file exists yet.
        QVERIFY(!QFileInfo::exists(path()));

        // A real change emits once, carrying the new value, and saves once with the enum's key as
        // the element text.
        settings.setPressureLimit(VasomerSettings::Pressure_120_30);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().value(0).value<VasomerSettings::PressureLimits>(), VasomerSettings::Pressure_120_30);
        QCOMPARE(saved.size(), 1);
        QVERIFY(readAll(path()).contains("<PressureLimit>Pressure_120_30</PressureLimit>"));

        // The same value again writes nothing: a removed file stays removed.
        QVERIFY(QFile::remove(path()));
        // The same value again emits nothing and does not recreate the file, so saving follows the
        // change alone.
        settings.setPressureLimit(VasomerSettings::Pressure_120_30);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!QFileInfo::exists(path()));

        // Doubles and texts compare exactly.
        settings.setDatabaseSplitterRatio(0.2 + 1e-15);
        // 0.2 + 1e-15 is a different double from 0.2, so it counts as a change and the file comes
        // back.
        QVERIFY(QFileInfo::exists(path()));
        QVERIFY(QFile::remove(path()));
        // The default is a null string; setting it, then the empty string, writes nothing, since
        // QString treats null and empty as equal.
        settings.setLastImportFolder(QString());
        QVERIFY(!QFileInfo::exists(path()));
        settings.setLastImportFolder(QStringLiteral(""));
        QVERIFY(!QFileInfo::exists(path()));
    }

    void useVirtualVasomerIsHeldToItsRange()
    {
        VasomerSettings settings(path());
        QSignalSpy changed(&settings, &VasomerSettings::changedUseVirtualVasomer);
        // 7 is held to the maximum 4, and the signal carries the held value.
        settings.setUseVirtualVasomer(7);
        QCOMPARE(settings.getUseVirtualVasomer(), 4);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().value(0).toInt(), 4);
        // 9 is also held to 4, equal to the current value, so no second signal.
        settings.setUseVirtualVasomer(9);
        QCOMPARE(changed.size(), 1);
        // Below the minimum: -2 is held to 0, a real change, so a second signal.
        settings.setUseVirtualVasomer(-2);
        QCOMPARE(settings.getUseVirtualVasomer(), 0);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().value(0).toInt(), 0);
        // Through the description as the settings page writes it.
        QVERIFY(settings.setValue(QStringLiteral("UseVirtualVasomer"), 12));
        QCOMPARE(settings.getUseVirtualVasomer(), 4);
        // The enumerations take any number.
        settings.setPressureLimit(VasomerSettings::PressureLimits(17));
        QCOMPARE(int(settings.getPressureLimit()), 17);
    }

    void resetColorTheme()
    {
        VasomerSettings settings(path());
        settings.setColorTheme(StyleHelper::Dark);
        // The spy starts after the change to Dark, so only the reset is counted.
        QSignalSpy changed(&settings, &VasomerSettings::changedColorTheme);
        settings.resetColorTheme();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().value(0).value<StyleHelper::ColorThemeEnum>(), StyleHelper::System);
        QVERIFY(readAll(path()).contains("<ColorTheme>System</ColorTheme>"));
    }

    // Each row maps a PressureLimits value to its (max, min) in mmHg; values outside 0..5, such as
    // 17 and -1, fall back to the default 200/50 range.
    void pressureLimitRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        QTest::newRow("300/75") << 0 << 300.0 << 75.0;
        QTest::newRow("240/60") << 1 << 240.0 << 60.0;
        QTest::newRow("200/50") << 2 << 200.0 << 50.0;
        QTest::newRow("160/40") << 3 << 160.0 << 40.0;
        QTest::newRow("120/30") << 4 << 120.0 << 30.0;
        QTest::newRow("100/25") << 5 << 100.0 << 25.0;
        QTest::newRow("17") << 17 << 200.0 << 50.0;
        QTest::newRow("-1") << -1 << 200.0 << 50.0;
    }

    void pressureLimitRange()
    {
        QFETCH(int, value);
        QFETCH(double, max);
        QFETCH(double, min);
        // The static helper returns a pair: first is the maximum, second the minimum.
        const auto range = VasomerSettings::pressureLimitRange(VasomerSettings::PressureLimits(value));
        QCOMPARE(range.first, max);
        QCOMPARE(range.second, min);
    }

    // Each row maps a PulseAxisLimits value to its (max, min) in volts; an undeclared value such
    // as 7 falls back to 0.6/-0.3, the range of the default PulseAxis_0_600_m300 (value 4).
    void pulseAxisRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        QTest::newRow("1.8") << 0 << 1.8 << -0.9;
        QTest::newRow("1.2") << 1 << 1.2 << -0.6;
        QTest::newRow("1.0") << 2 << 1.0 << -0.5;
        QTest::newRow("0.8") << 3 << 0.8 << -0.4;
        QTest::newRow("0.6") << 4 << 0.6 << -0.3;
        QTest::newRow("0.4 down to -0.3") << 5 << 0.4 << -0.3;
        QTest::newRow("0.2") << 6 << 0.2 << -0.1;
        QTest::newRow("7") << 7 << 0.6 << -0.3;
    }

    void pulseAxisRange()
    {
        QFETCH(int, value);
        QFETCH(double, max);
        QFETCH(double, min);
        const auto range = VasomerSettings::pulseAxisRange(VasomerSettings::PulseAxisLimits(value));
        QCOMPARE(range.first, max);
        QCOMPARE(range.second, min);
    }

    // Per enumerated property: the enum's name, its keys in declaration order, and their numeric
    // values.
    void enumerationsByKey_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("enumeration");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("values");

        QTest::newRow("Language") << "Language" << "VasomerLanguage" << QStringList{"en_US", "ru_RU"}
                                  << QList<int>{0, 1};
        QTest::newRow("ColorTheme") << "ColorTheme" << "ColorThemeEnum" << QStringList{"System", "Light", "Dark"}
                                    << QList<int>{0, 1, 2};
        QTest::newRow("PressureLimit")
            << "PressureLimit" << "PressureLimits"
            << QStringList{"Pressure_300_75", "Pressure_240_60", "Pressure_200_50",
                           "Pressure_160_40", "Pressure_120_30", "Pressure_100_25"}
            << QList<int>{0, 1, 2, 3, 4, 5};
        // VisualScales' values are the seconds themselves, 10 to 120, not indices; the labels show
        // them as "10 s" and so on.
        QTest::newRow("VisualScale") << "VisualScale" << "VisualScales"
                                     << QStringList{"Scale_10", "Scale_20", "Scale_30", "Scale_60", "Scale_90",
                                                    "Scale_120"}
                                     << QList<int>{10, 20, 30, 60, 90, 120};
        QTest::newRow("PulseAxisLimit")
            << "PulseAxisLimit" << "PulseAxisLimits"
            << QStringList{"PulseAxis_1_800_m900", "PulseAxis_1_200_m600", "PulseAxis_1_000_m500",
                           "PulseAxis_0_800_m400", "PulseAxis_0_600_m300", "PulseAxis_0_400_m200",
                           "PulseAxis_0_200_m100"}
            << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("ExportBehavior") << "ExportBehavior" << "ExportBehaviorOption"
                                        << QStringList{"OnExport_OpenFile", "OnExport_OpenFolder", "OnExport_DoNothing"}
                                        << QList<int>{0, 1, 2};
        QTest::newRow("ViewMode") << "ViewMode" << "VasomerViewMode" << QStringList{"View_Grid", "View_Tabs"}
                                  << QList<int>{0, 1};
        // SortingOrder uses Qt's own SortOrder enum.
        QTest::newRow("SortingOrder") << "SortingOrder" << "SortOrder"
                                      << QStringList{"AscendingOrder", "DescendingOrder"} << QList<int>{0, 1};
    }

    void enumerationsByKey()
    {
        QFETCH(QString, property);
        QFETCH(QString, enumeration);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, values);

        VasomerSettings settings(path());
        MetaDescription* description = settings.getPropertyByName(property);
        QVERIFY(description->isEnumType());
        const QMetaEnum meta = description->enumerator();
        QCOMPARE(QString::fromLatin1(meta.enumName()), enumeration);
        // Comparing the key count also catches keys added without a row update.
        QCOMPARE(meta.keyCount(), keys.size());
        for (int k = 0; k < keys.size(); ++k) {
            QCOMPARE(QString::fromLatin1(meta.key(k)), keys[k]);
            QCOMPARE(meta.value(k), values[k]);
        }

        // Each value goes into the file as its key and comes back from it.
        const QByteArray name = property.toUtf8();
        for (int k = 0; k < keys.size(); ++k) {
            // Setting by key text must store that key's number.
            QVERIFY(settings.setTextValue(property, keys[k]));
            QCOMPARE(settings.property(name.constData()).toInt(), values[k]);
            const QByteArray element = "<" + name + ">" + keys[k].toUtf8() + "</" + name + ">";
            // A key equal to the default may write nothing, e.g. ColorTheme's first key System, so
            // the file is checked only for the others.
            if (settings.getPropertyByName(property)->defaultText != keys[k])
                QVERIFY2(readAll(path()).contains(element), element.constData());
            // A new object on the same path; when nothing was written yet, reload() must still
            // succeed and yield the default.
            VasomerSettings reloaded(path());
            QVERIFY(reloaded.reload());
            QCOMPARE(reloaded.property(name.constData()).toInt(), values[k]);
        }
    }

    // The expected output of the labels scenario per LANG value; the hidden properties keep their
    // raw names in both languages.
    void labelsInBothLanguages_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("English") << "en_US.UTF-8"
            << QStringList{
                   "en_US",
                   "Language|EN|РУ",
                   "Color theme|System|Light|Dark",
                   "Pressure range|300/75 mmHg|240/60 mmHg|200/50 mmHg|160/40 mmHg|120/30 mmHg|100/25 mmHg",
                   "Display scale|10 s|20 s|30 s|60 s|90 s|120 s",
                   "PPG limits|PPG +1.8 / -0.9 V|PPG +1.2 / -0.6 V|PPG +1.0 / -0.5 V|PPG +0.8 / -0.4 V"
                   "|PPG +0.6 / -0.3 V|PPG +0.4 / -0.2 V|PPG +0.2 / -0.1 V",
                   "Start maximized",
                   "On export|Open file|Open folder|No action required",
                   "DatabaseSplitterRatio",
                   "PressurePPGSplitterRatio",
                   "LastImportFolder",
                   "LastExportFolder",
                   "LastExportFilter",
                   "LastExperimentPath",
                   "SortingColumn",
                   "SortingOrder",
                   "ShowSuggestions",
                   "View mode|Grid|Tabs",
                   "Debug mode",
                   "Virtual device",
                   "Show disconnected devices",
                   "Save raw data",
               };
        QTest::newRow("Russian") << "ru_RU.UTF-8"
            << QStringList{
                   "ru_RU",
                   "Язык|EN|РУ",
                   "Цветовая тема|Системная|Светлая|Тёмная",
                   "Диапазон давления|300/75 мм.рт.ст.|240/60 мм.рт.ст.|200/50 мм.рт.ст.|160/40 мм.рт.ст."
                   "|120/30 мм.рт.ст.|100/25 мм.рт.ст.",
                   "Масштаб отображения|10 с|20 с|30 с|60 с|90 с|120 с",
                   "Пределы ФПГ|ФПГ +1,8 / -0,9 В|ФПГ +1,2 / -0,6 В|ФПГ +1,0 / -0,5 В|ФПГ +0,8 / -0,4 В"
                   "|ФПГ +0,6 / -0,3 В|ФПГ +0,4 / -0,2 В|ФПГ +0,2 / -0,1 В",
                   "Запуск на полный экран",
                   "При экспорте|Открыть файл|Открыть папку|Действие не требуется",
                   "DatabaseSplitterRatio",
                   "PressurePPGSplitterRatio",
                   "LastImportFolder",
                   "LastExportFolder",
                   "LastExportFilter",
                   "LastExperimentPath",
                   "SortingColumn",
                   "SortingOrder",
                   "ShowSuggestions",
                   "Режим отображения|Сетка|Вкладки",
                   "Режим отладки",
                   "Виртуальный прибор",
                   "Показывать отключённые приборы",
                   "Сохранять сырые данные",
               };
    }

    void labelsInBothLanguages()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // LC_ALL, LC_MESSAGES and LANGUAGE are emptied because they can take precedence over LANG
        // in locale detection; LANG alone then decides the language.
        const TestSupport::ChildResult child = TestSupport::runScenario(
            QStringLiteral("labels"),
            {{QStringLiteral("LANG"), lang}, {QStringLiteral("LC_ALL"), QString()},
             {QStringLiteral("LC_MESSAGES"), QString()}, {QStringLiteral("LANGUAGE"), QString()}});
        // The child must finish and exit with 0; its error output is shown otherwise.
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output.split(QLatin1Char('\n')), expected);
    }

    // Each row gives a file's content and the properties that must come out different from the
    // defaults after reading it.
    void damagedOrNewerFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("loaded");

        const QByteArray head = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n";
        // The complete PressureLimit element before the cut is kept; the truncated VisualScale is
        // not.
        QTest::newRow("cut off")
            << head + "    <PressureLimit>Pressure_120_30</PressureLimit>\n    <VisualScale>Scale_1"
            << QStringList{"PressureLimit"};
        // Unknown elements are skipped, and the undeclared key Pressure_400_100 leaves
        // PressureLimit at its default, while VisualScale and UseVirtualVasomer load.
        QTest::newRow("newer version")
            << head + "    <Telemetry><Level>3</Level></Telemetry>\n"
                      "    <PressureLimit>Pressure_400_100</PressureLimit>\n"
                      "    <VisualScale>Scale_10</VisualScale>\n"
                      "    <UseVirtualVasomer>2</UseVirtualVasomer>\n"
                      "    <FutureSetting>x</FutureSetting>\n</VasomerSettings>\n"
            << QStringList{"VisualScale", "UseVirtualVasomer"};
        // "two" is no integer and "0,5x" no number, so both keep their defaults; ViewMode loads.
        QTest::newRow("unreadable values")
            << head + "    <SortingColumn>two</SortingColumn>\n"
                      "    <DatabaseSplitterRatio>0,5x</DatabaseSplitterRatio>\n"
                      "    <ViewMode>View_Tabs</ViewMode>\n</VasomerSettings>\n"
            << QStringList{"ViewMode"};
        // The length 10 is given because the literal starts with a zero byte.
        QTest::newRow("garbage") << QByteArray("\x00\x01\xff\xfe<<<>>>", 10) << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void damagedOrNewerFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, loaded);

        QVERIFY(writeFile(path(), content));
        VasomerSettings settings(path());
        QSignalSpy saved(&settings, &ZRSettings::saved);
        // Its result is not checked; what counts is which properties it set.
        settings.reload();
        // An object with no file path, holding pure defaults for comparison.
        const VasomerSettings defaults;
        for (const QString& name : PropertyOrder) {
            const QByteArray key = name.toUtf8();
            // Listed properties must differ from the defaults, all others must equal them.
            if (loaded.contains(name))
                QVERIFY2(settings.property(key.constData()) != defaults.property(key.constData()), key.constData());
            else
                QCOMPARE(settings.property(key.constData()), defaults.property(key.constData()));
        }
        // Reading wrote nothing back.
        QVERIFY(saved.isEmpty());
        // The damaged file stays byte for byte as it was written.
        QCOMPARE(readAll(path()), content);

        // The first real change writes a whole, clean file.
        settings.setDebugMode(true);
        // The file written after the change carries every property, so a new object reading it
        // ends up in the same state.
        VasomerSettings again(path());
        again.reload();
        QVERIFY(again.getDebugMode());
        QCOMPARE(again.saveToString(), settings.saveToString());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVasomerSettings)
#include "tst_vasomersettings.moc"
