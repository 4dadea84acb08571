#include "core/settingswithlanguage.h"
#include "settingdefaults.h"
#include "testsettings.h"
#include "testsupport.h"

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
    }
    void defaults() { SettingDefaults::verify(); }
};

VASOMER_TEST_GUI_MAIN(TestSettingDefaults)
#include "tst_settingdefaults.moc"
#include "moc_testsettings.cpp"
