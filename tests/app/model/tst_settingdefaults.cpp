#include "app/model/vasomersettings.h"
#include "settingdefaults.h"
#include "testsupport.h"

// Every settings class of the application library starts at and resets to
// its declared defaults.
class TestSettingDefaults : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        SettingDefaults::addColumns();
        VASOMER_SETTINGS_ROW(VasomerSettings);
    }
    void defaults() { SettingDefaults::verify(); }
};

VASOMER_TEST_GUILESS_MAIN(TestSettingDefaults)
#include "tst_settingdefaults.moc"
