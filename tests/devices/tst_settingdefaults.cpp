#include "devices/vasomerexperiment.h"
#include "settingdefaults.h"
#include "testsupport.h"

// Every settings class of the device library starts at and resets to its
// declared defaults.
class TestSettingDefaults : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        SettingDefaults::addColumns();
        // The live record declares no properties of its own; it starts as a
        // fresh record (markers at -1 s), not at the defaults.
        VASOMER_SETTINGS_ROW(VasomerExperiment);
    }
    void defaults() { SettingDefaults::verify(); }
};

VASOMER_TEST_GUILESS_MAIN(TestSettingDefaults)
#include "tst_settingdefaults.moc"
