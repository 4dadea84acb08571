#include "core/settings/settingproperty.h"
#include "core/settings/settingswithlanguage.h"
#include "settingdefaults.h"
#include "tests/core/testsettings.h"
#include "testsupport.h"

namespace {

// Enumerations declared elsewhere (Qt's own here) and an entry that overrides
// the default, as settings classes of the higher layers have them.
class ForeignEnumSettings : public ZRSettings
{
    Q_OBJECT
    Q_PROPERTY(Qt::SortOrder Order READ getOrder WRITE setOrder RESET resetOrder NOTIFY changedOrder)
    Q_CLASSINFO("OrderEditable", "true")
    Q_CLASSINFO("OrderDefault", "Qt::SortOrder::DescendingOrder")
    Q_PROPERTY(int Column READ getColumn WRITE setColumn RESET resetColumn NOTIFY changedColumn)
    Q_CLASSINFO("ColumnEditable", "true")
    Q_CLASSINFO("ColumnDefault", "0")
    Q_CLASSINFO("ColumnDefaultOverride", "4")

public:
    using ZRSettings::ZRSettings;
    VASOMER_SETTING(Qt::SortOrder, Order)
    VASOMER_SETTING(int, Column)

signals:
    void changedOrder(Qt::SortOrder value);
    void changedColumn(int value);
};

} // namespace

// Every settings class of this library and of the settings tests starts at
// and resets to its declared defaults.
class TestSettingDefaults : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        SettingDefaults::addColumns();
        VASOMER_SETTINGS_ROW(SettingsWithLanguage);
        VASOMER_SETTINGS_ROW(Demo);
        VASOMER_SETTINGS_ROW(DemoItems);
        VASOMER_SETTINGS_ROW(TestSettings);
        VASOMER_SETTINGS_ROW(ForeignEnumSettings);
    }
    void defaults() { SettingDefaults::verify(); }

    void foreignEnumerationAndOverride()
    {
        ForeignEnumSettings settings;
        QCOMPARE(settings.getOrder(), Qt::DescendingOrder);
        QCOMPARE(settings.getColumn(), 4);
    }
};

VASOMER_TEST_GUI_MAIN(TestSettingDefaults)
#include "tst_settingdefaults.moc"
#include "tests/core/moc_testsettings.cpp"
