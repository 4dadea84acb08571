/*
 * Benchmarks PropertyListControl against a floor built by hand over one settings object of 201 Qt
 * properties, both read from the same class info that gives each property its category and its
 * visibility condition. BenchSettings declares the properties and their metadata. PlainList walks
 * that metadata to fill a scroll area with stock editors, and BenchSettings' change signals drive
 * both the control and the floor. Each benchmark makes a fresh BenchSettings; toggleSwitch and
 * changeUnbound then write to it and flush the posted events inside the timed loop. main must
 * choose the offscreen platform before QApplication exists and select the theme before any
 * benchmark runs, then hands the timings to the shared goal report.
 */
#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"
#include "widgets/properties/propertylistcontrol.h"
#include "widgets/theme/stylehelper.h"

#include "benchreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMetaProperty>
#include <QScrollArea>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <memory>

// A settings page of 200 properties in ten categories, a quarter of them
// bound to one switch: building the list control, toggling the switch (which
// re-evaluates the 50 conditions that name it and nothing else) and changing
// a property no condition names. Each step includes the posted events it
// leaves (the editors take new values queued), as the event loop would run
// them before the next paint.
//
// The floor of each is the same page made plainly, in the same run: a scroll
// area over one grid with a header label per category and, per property, a
// name label and a stock Qt editor of its type (spin box, double spin box,
// check box, line edit, combo box of the enum's keys) showing its value,
// bound both ways to the property through its change signal and a write, and
// the 50 bound rows shown and hidden by one slot on the switch's signal.
// Five repetitions; the goals compare medians.

class BenchSettings : public ZRSettings
{
    Q_OBJECT
public:
    // Three keys with the implicit values 0, 1 and 2, in declaration order. PlainList's combo box
    // depends on a key's position being equal to its value: Mode_B sits at index 1 and is written
    // back as 1.
    enum Mode { Mode_A, Mode_B, Mode_C };
    // Registers Mode with the meta-object system. This is what lets a Mode-typed property answer
    // isEnumType() and give its keys through QMetaProperty::enumerator(), which
    // PlainList::makeEditor checks first when it chooses a combo box.
    Q_ENUM(Mode)

    Q_PROPERTY(bool Switch READ getSwitch WRITE setSwitch NOTIFY changedSwitch)
    Q_CLASSINFO("SwitchEditable", "true")
    Q_CLASSINFO("SwitchCategory", "Group 0")
    Q_PROPERTY(int P000 READ getP000 WRITE setP000 NOTIFY changedP000)
    Q_CLASSINFO("P000Editable", "true")
    Q_CLASSINFO("P000Category", "Group 0")
    Q_PROPERTY(double P001 READ getP001 WRITE setP001 NOTIFY changedP001)
    Q_CLASSINFO("P001Editable", "true")
    Q_CLASSINFO("P001Category", "Group 1")
    Q_PROPERTY(bool P002 READ getP002 WRITE setP002 NOTIFY changedP002)
    Q_CLASSINFO("P002Editable", "true")
    Q_CLASSINFO("P002Category", "Group 2")
    Q_PROPERTY(QString P003 READ getP003 WRITE setP003 NOTIFY changedP003)
    Q_CLASSINFO("P003Editable", "true")
    Q_CLASSINFO("P003Category", "Group 3")
    Q_CLASSINFO("P003VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P004 READ getP004 WRITE setP004 NOTIFY changedP004)
    Q_CLASSINFO("P004Editable", "true")
    Q_CLASSINFO("P004Category", "Group 4")
    Q_PROPERTY(int P005 READ getP005 WRITE setP005 NOTIFY changedP005)
    Q_CLASSINFO("P005Editable", "true")
    Q_CLASSINFO("P005Category", "Group 5")
    Q_PROPERTY(double P006 READ getP006 WRITE setP006 NOTIFY changedP006)
    Q_CLASSINFO("P006Editable", "true")
    Q_CLASSINFO("P006Category", "Group 6")
    Q_PROPERTY(bool P007 READ getP007 WRITE setP007 NOTIFY changedP007)
    Q_CLASSINFO("P007Editable", "true")
    Q_CLASSINFO("P007Category", "Group 7")
    Q_CLASSINFO("P007VisibleBound", "Switch:true")
    Q_PROPERTY(QString P008 READ getP008 WRITE setP008 NOTIFY changedP008)
    Q_CLASSINFO("P008Editable", "true")
    Q_CLASSINFO("P008Category", "Group 8")
    Q_PROPERTY(Mode P009 READ getP009 WRITE setP009 NOTIFY changedP009)
    Q_CLASSINFO("P009Editable", "true")
    Q_CLASSINFO("P009Category", "Group 9")
    Q_PROPERTY(int P010 READ getP010 WRITE setP010 NOTIFY changedP010)
    Q_CLASSINFO("P010Editable", "true")
    Q_CLASSINFO("P010Category", "Group 0")
    Q_PROPERTY(double P011 READ getP011 WRITE setP011 NOTIFY changedP011)
    Q_CLASSINFO("P011Editable", "true")
    Q_CLASSINFO("P011Category", "Group 1")
    Q_CLASSINFO("P011VisibleBound", "Switch:true")
    Q_PROPERTY(bool P012 READ getP012 WRITE setP012 NOTIFY changedP012)
    Q_CLASSINFO("P012Editable", "true")
    Q_CLASSINFO("P012Category", "Group 2")
    Q_PROPERTY(QString P013 READ getP013 WRITE setP013 NOTIFY changedP013)
    Q_CLASSINFO("P013Editable", "true")
    Q_CLASSINFO("P013Category", "Group 3")
    Q_PROPERTY(Mode P014 READ getP014 WRITE setP014 NOTIFY changedP014)
    Q_CLASSINFO("P014Editable", "true")
    Q_CLASSINFO("P014Category", "Group 4")
    Q_PROPERTY(int P015 READ getP015 WRITE setP015 NOTIFY changedP015)
    Q_CLASSINFO("P015Editable", "true")
    Q_CLASSINFO("P015Category", "Group 5")
    Q_CLASSINFO("P015VisibleBound", "Switch:true")
    Q_PROPERTY(double P016 READ getP016 WRITE setP016 NOTIFY changedP016)
    Q_CLASSINFO("P016Editable", "true")
    Q_CLASSINFO("P016Category", "Group 6")
    Q_PROPERTY(bool P017 READ getP017 WRITE setP017 NOTIFY changedP017)
    Q_CLASSINFO("P017Editable", "true")
    Q_CLASSINFO("P017Category", "Group 7")
    Q_PROPERTY(QString P018 READ getP018 WRITE setP018 NOTIFY changedP018)
    Q_CLASSINFO("P018Editable", "true")
    Q_CLASSINFO("P018Category", "Group 8")
    Q_PROPERTY(Mode P019 READ getP019 WRITE setP019 NOTIFY changedP019)
    Q_CLASSINFO("P019Editable", "true")
    Q_CLASSINFO("P019Category", "Group 9")
    Q_CLASSINFO("P019VisibleBound", "Switch:true")
    Q_PROPERTY(int P020 READ getP020 WRITE setP020 NOTIFY changedP020)
    Q_CLASSINFO("P020Editable", "true")
    Q_CLASSINFO("P020Category", "Group 0")
    Q_PROPERTY(double P021 READ getP021 WRITE setP021 NOTIFY changedP021)
    Q_CLASSINFO("P021Editable", "true")
    Q_CLASSINFO("P021Category", "Group 1")
    Q_PROPERTY(bool P022 READ getP022 WRITE setP022 NOTIFY changedP022)
    Q_CLASSINFO("P022Editable", "true")
    Q_CLASSINFO("P022Category", "Group 2")
    Q_PROPERTY(QString P023 READ getP023 WRITE setP023 NOTIFY changedP023)
    Q_CLASSINFO("P023Editable", "true")
    Q_CLASSINFO("P023Category", "Group 3")
    Q_CLASSINFO("P023VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P024 READ getP024 WRITE setP024 NOTIFY changedP024)
    Q_CLASSINFO("P024Editable", "true")
    Q_CLASSINFO("P024Category", "Group 4")
    Q_PROPERTY(int P025 READ getP025 WRITE setP025 NOTIFY changedP025)
    Q_CLASSINFO("P025Editable", "true")
    Q_CLASSINFO("P025Category", "Group 5")
    Q_PROPERTY(double P026 READ getP026 WRITE setP026 NOTIFY changedP026)
    Q_CLASSINFO("P026Editable", "true")
    Q_CLASSINFO("P026Category", "Group 6")
    Q_PROPERTY(bool P027 READ getP027 WRITE setP027 NOTIFY changedP027)
    Q_CLASSINFO("P027Editable", "true")
    Q_CLASSINFO("P027Category", "Group 7")
    Q_CLASSINFO("P027VisibleBound", "Switch:true")
    Q_PROPERTY(QString P028 READ getP028 WRITE setP028 NOTIFY changedP028)
    Q_CLASSINFO("P028Editable", "true")
    Q_CLASSINFO("P028Category", "Group 8")
    Q_PROPERTY(Mode P029 READ getP029 WRITE setP029 NOTIFY changedP029)
    Q_CLASSINFO("P029Editable", "true")
    Q_CLASSINFO("P029Category", "Group 9")
    Q_PROPERTY(int P030 READ getP030 WRITE setP030 NOTIFY changedP030)
    Q_CLASSINFO("P030Editable", "true")
    Q_CLASSINFO("P030Category", "Group 0")
    Q_PROPERTY(double P031 READ getP031 WRITE setP031 NOTIFY changedP031)
    Q_CLASSINFO("P031Editable", "true")
    Q_CLASSINFO("P031Category", "Group 1")
    Q_CLASSINFO("P031VisibleBound", "Switch:true")
    Q_PROPERTY(bool P032 READ getP032 WRITE setP032 NOTIFY changedP032)
    Q_CLASSINFO("P032Editable", "true")
    Q_CLASSINFO("P032Category", "Group 2")
    Q_PROPERTY(QString P033 READ getP033 WRITE setP033 NOTIFY changedP033)
    Q_CLASSINFO("P033Editable", "true")
    Q_CLASSINFO("P033Category", "Group 3")
    Q_PROPERTY(Mode P034 READ getP034 WRITE setP034 NOTIFY changedP034)
    Q_CLASSINFO("P034Editable", "true")
    Q_CLASSINFO("P034Category", "Group 4")
    Q_PROPERTY(int P035 READ getP035 WRITE setP035 NOTIFY changedP035)
    Q_CLASSINFO("P035Editable", "true")
    Q_CLASSINFO("P035Category", "Group 5")
    Q_CLASSINFO("P035VisibleBound", "Switch:true")
    Q_PROPERTY(double P036 READ getP036 WRITE setP036 NOTIFY changedP036)
    Q_CLASSINFO("P036Editable", "true")
    Q_CLASSINFO("P036Category", "Group 6")
    Q_PROPERTY(bool P037 READ getP037 WRITE setP037 NOTIFY changedP037)
    Q_CLASSINFO("P037Editable", "true")
    Q_CLASSINFO("P037Category", "Group 7")
    Q_PROPERTY(QString P038 READ getP038 WRITE setP038 NOTIFY changedP038)
    Q_CLASSINFO("P038Editable", "true")
    Q_CLASSINFO("P038Category", "Group 8")
    Q_PROPERTY(Mode P039 READ getP039 WRITE setP039 NOTIFY changedP039)
    Q_CLASSINFO("P039Editable", "true")
    Q_CLASSINFO("P039Category", "Group 9")
    Q_CLASSINFO("P039VisibleBound", "Switch:true")
    Q_PROPERTY(int P040 READ getP040 WRITE setP040 NOTIFY changedP040)
    Q_CLASSINFO("P040Editable", "true")
    Q_CLASSINFO("P040Category", "Group 0")
    Q_PROPERTY(double P041 READ getP041 WRITE setP041 NOTIFY changedP041)
    Q_CLASSINFO("P041Editable", "true")
    Q_CLASSINFO("P041Category", "Group 1")
    Q_PROPERTY(bool P042 READ getP042 WRITE setP042 NOTIFY changedP042)
    Q_CLASSINFO("P042Editable", "true")
    Q_CLASSINFO("P042Category", "Group 2")
    Q_PROPERTY(QString P043 READ getP043 WRITE setP043 NOTIFY changedP043)
    Q_CLASSINFO("P043Editable", "true")
    Q_CLASSINFO("P043Category", "Group 3")
    Q_CLASSINFO("P043VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P044 READ getP044 WRITE setP044 NOTIFY changedP044)
    Q_CLASSINFO("P044Editable", "true")
    Q_CLASSINFO("P044Category", "Group 4")
    Q_PROPERTY(int P045 READ getP045 WRITE setP045 NOTIFY changedP045)
    Q_CLASSINFO("P045Editable", "true")
    Q_CLASSINFO("P045Category", "Group 5")
    Q_PROPERTY(double P046 READ getP046 WRITE setP046 NOTIFY changedP046)
    Q_CLASSINFO("P046Editable", "true")
    Q_CLASSINFO("P046Category", "Group 6")
    Q_PROPERTY(bool P047 READ getP047 WRITE setP047 NOTIFY changedP047)
    Q_CLASSINFO("P047Editable", "true")
    Q_CLASSINFO("P047Category", "Group 7")
    Q_CLASSINFO("P047VisibleBound", "Switch:true")
    Q_PROPERTY(QString P048 READ getP048 WRITE setP048 NOTIFY changedP048)
    Q_CLASSINFO("P048Editable", "true")
    Q_CLASSINFO("P048Category", "Group 8")
    Q_PROPERTY(Mode P049 READ getP049 WRITE setP049 NOTIFY changedP049)
    Q_CLASSINFO("P049Editable", "true")
    Q_CLASSINFO("P049Category", "Group 9")
    Q_PROPERTY(int P050 READ getP050 WRITE setP050 NOTIFY changedP050)
    Q_CLASSINFO("P050Editable", "true")
    Q_CLASSINFO("P050Category", "Group 0")
    Q_PROPERTY(double P051 READ getP051 WRITE setP051 NOTIFY changedP051)
    Q_CLASSINFO("P051Editable", "true")
    Q_CLASSINFO("P051Category", "Group 1")
    Q_CLASSINFO("P051VisibleBound", "Switch:true")
    Q_PROPERTY(bool P052 READ getP052 WRITE setP052 NOTIFY changedP052)
    Q_CLASSINFO("P052Editable", "true")
    Q_CLASSINFO("P052Category", "Group 2")
    Q_PROPERTY(QString P053 READ getP053 WRITE setP053 NOTIFY changedP053)
    Q_CLASSINFO("P053Editable", "true")
    Q_CLASSINFO("P053Category", "Group 3")
    Q_PROPERTY(Mode P054 READ getP054 WRITE setP054 NOTIFY changedP054)
    Q_CLASSINFO("P054Editable", "true")
    Q_CLASSINFO("P054Category", "Group 4")
    Q_PROPERTY(int P055 READ getP055 WRITE setP055 NOTIFY changedP055)
    Q_CLASSINFO("P055Editable", "true")
    Q_CLASSINFO("P055Category", "Group 5")
    Q_CLASSINFO("P055VisibleBound", "Switch:true")
    Q_PROPERTY(double P056 READ getP056 WRITE setP056 NOTIFY changedP056)
    Q_CLASSINFO("P056Editable", "true")
    Q_CLASSINFO("P056Category", "Group 6")
    Q_PROPERTY(bool P057 READ getP057 WRITE setP057 NOTIFY changedP057)
    Q_CLASSINFO("P057Editable", "true")
    Q_CLASSINFO("P057Category", "Group 7")
    Q_PROPERTY(QString P058 READ getP058 WRITE setP058 NOTIFY changedP058)
    Q_CLASSINFO("P058Editable", "true")
    Q_CLASSINFO("P058Category", "Group 8")
    Q_PROPERTY(Mode P059 READ getP059 WRITE setP059 NOTIFY changedP059)
    Q_CLASSINFO("P059Editable", "true")
    Q_CLASSINFO("P059Category", "Group 9")
    Q_CLASSINFO("P059VisibleBound", "Switch:true")
    Q_PROPERTY(int P060 READ getP060 WRITE setP060 NOTIFY changedP060)
    Q_CLASSINFO("P060Editable", "true")
    Q_CLASSINFO("P060Category", "Group 0")
    Q_PROPERTY(double P061 READ getP061 WRITE setP061 NOTIFY changedP061)
    Q_CLASSINFO("P061Editable", "true")
    Q_CLASSINFO("P061Category", "Group 1")
    Q_PROPERTY(bool P062 READ getP062 WRITE setP062 NOTIFY changedP062)
    Q_CLASSINFO("P062Editable", "true")
    Q_CLASSINFO("P062Category", "Group 2")
    Q_PROPERTY(QString P063 READ getP063 WRITE setP063 NOTIFY changedP063)
    Q_CLASSINFO("P063Editable", "true")
    Q_CLASSINFO("P063Category", "Group 3")
    Q_CLASSINFO("P063VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P064 READ getP064 WRITE setP064 NOTIFY changedP064)
    Q_CLASSINFO("P064Editable", "true")
    Q_CLASSINFO("P064Category", "Group 4")
    Q_PROPERTY(int P065 READ getP065 WRITE setP065 NOTIFY changedP065)
    Q_CLASSINFO("P065Editable", "true")
    Q_CLASSINFO("P065Category", "Group 5")
    Q_PROPERTY(double P066 READ getP066 WRITE setP066 NOTIFY changedP066)
    Q_CLASSINFO("P066Editable", "true")
    Q_CLASSINFO("P066Category", "Group 6")
    Q_PROPERTY(bool P067 READ getP067 WRITE setP067 NOTIFY changedP067)
    Q_CLASSINFO("P067Editable", "true")
    Q_CLASSINFO("P067Category", "Group 7")
    Q_CLASSINFO("P067VisibleBound", "Switch:true")
    Q_PROPERTY(QString P068 READ getP068 WRITE setP068 NOTIFY changedP068)
    Q_CLASSINFO("P068Editable", "true")
    Q_CLASSINFO("P068Category", "Group 8")
    Q_PROPERTY(Mode P069 READ getP069 WRITE setP069 NOTIFY changedP069)
    Q_CLASSINFO("P069Editable", "true")
    Q_CLASSINFO("P069Category", "Group 9")
    Q_PROPERTY(int P070 READ getP070 WRITE setP070 NOTIFY changedP070)
    Q_CLASSINFO("P070Editable", "true")
    Q_CLASSINFO("P070Category", "Group 0")
    Q_PROPERTY(double P071 READ getP071 WRITE setP071 NOTIFY changedP071)
    Q_CLASSINFO("P071Editable", "true")
    Q_CLASSINFO("P071Category", "Group 1")
    Q_CLASSINFO("P071VisibleBound", "Switch:true")
    Q_PROPERTY(bool P072 READ getP072 WRITE setP072 NOTIFY changedP072)
    Q_CLASSINFO("P072Editable", "true")
    Q_CLASSINFO("P072Category", "Group 2")
    Q_PROPERTY(QString P073 READ getP073 WRITE setP073 NOTIFY changedP073)
    Q_CLASSINFO("P073Editable", "true")
    Q_CLASSINFO("P073Category", "Group 3")
    Q_PROPERTY(Mode P074 READ getP074 WRITE setP074 NOTIFY changedP074)
    Q_CLASSINFO("P074Editable", "true")
    Q_CLASSINFO("P074Category", "Group 4")
    Q_PROPERTY(int P075 READ getP075 WRITE setP075 NOTIFY changedP075)
    Q_CLASSINFO("P075Editable", "true")
    Q_CLASSINFO("P075Category", "Group 5")
    Q_CLASSINFO("P075VisibleBound", "Switch:true")
    Q_PROPERTY(double P076 READ getP076 WRITE setP076 NOTIFY changedP076)
    Q_CLASSINFO("P076Editable", "true")
    Q_CLASSINFO("P076Category", "Group 6")
    Q_PROPERTY(bool P077 READ getP077 WRITE setP077 NOTIFY changedP077)
    Q_CLASSINFO("P077Editable", "true")
    Q_CLASSINFO("P077Category", "Group 7")
    Q_PROPERTY(QString P078 READ getP078 WRITE setP078 NOTIFY changedP078)
    Q_CLASSINFO("P078Editable", "true")
    Q_CLASSINFO("P078Category", "Group 8")
    Q_PROPERTY(Mode P079 READ getP079 WRITE setP079 NOTIFY changedP079)
    Q_CLASSINFO("P079Editable", "true")
    Q_CLASSINFO("P079Category", "Group 9")
    Q_CLASSINFO("P079VisibleBound", "Switch:true")
    Q_PROPERTY(int P080 READ getP080 WRITE setP080 NOTIFY changedP080)
    Q_CLASSINFO("P080Editable", "true")
    Q_CLASSINFO("P080Category", "Group 0")
    Q_PROPERTY(double P081 READ getP081 WRITE setP081 NOTIFY changedP081)
    Q_CLASSINFO("P081Editable", "true")
    Q_CLASSINFO("P081Category", "Group 1")
    Q_PROPERTY(bool P082 READ getP082 WRITE setP082 NOTIFY changedP082)
    Q_CLASSINFO("P082Editable", "true")
    Q_CLASSINFO("P082Category", "Group 2")
    Q_PROPERTY(QString P083 READ getP083 WRITE setP083 NOTIFY changedP083)
    Q_CLASSINFO("P083Editable", "true")
    Q_CLASSINFO("P083Category", "Group 3")
    Q_CLASSINFO("P083VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P084 READ getP084 WRITE setP084 NOTIFY changedP084)
    Q_CLASSINFO("P084Editable", "true")
    Q_CLASSINFO("P084Category", "Group 4")
    Q_PROPERTY(int P085 READ getP085 WRITE setP085 NOTIFY changedP085)
    Q_CLASSINFO("P085Editable", "true")
    Q_CLASSINFO("P085Category", "Group 5")
    Q_PROPERTY(double P086 READ getP086 WRITE setP086 NOTIFY changedP086)
    Q_CLASSINFO("P086Editable", "true")
    Q_CLASSINFO("P086Category", "Group 6")
    Q_PROPERTY(bool P087 READ getP087 WRITE setP087 NOTIFY changedP087)
    Q_CLASSINFO("P087Editable", "true")
    Q_CLASSINFO("P087Category", "Group 7")
    Q_CLASSINFO("P087VisibleBound", "Switch:true")
    Q_PROPERTY(QString P088 READ getP088 WRITE setP088 NOTIFY changedP088)
    Q_CLASSINFO("P088Editable", "true")
    Q_CLASSINFO("P088Category", "Group 8")
    Q_PROPERTY(Mode P089 READ getP089 WRITE setP089 NOTIFY changedP089)
    Q_CLASSINFO("P089Editable", "true")
    Q_CLASSINFO("P089Category", "Group 9")
    Q_PROPERTY(int P090 READ getP090 WRITE setP090 NOTIFY changedP090)
    Q_CLASSINFO("P090Editable", "true")
    Q_CLASSINFO("P090Category", "Group 0")
    Q_PROPERTY(double P091 READ getP091 WRITE setP091 NOTIFY changedP091)
    Q_CLASSINFO("P091Editable", "true")
    Q_CLASSINFO("P091Category", "Group 1")
    Q_CLASSINFO("P091VisibleBound", "Switch:true")
    Q_PROPERTY(bool P092 READ getP092 WRITE setP092 NOTIFY changedP092)
    Q_CLASSINFO("P092Editable", "true")
    Q_CLASSINFO("P092Category", "Group 2")
    Q_PROPERTY(QString P093 READ getP093 WRITE setP093 NOTIFY changedP093)
    Q_CLASSINFO("P093Editable", "true")
    Q_CLASSINFO("P093Category", "Group 3")
    Q_PROPERTY(Mode P094 READ getP094 WRITE setP094 NOTIFY changedP094)
    Q_CLASSINFO("P094Editable", "true")
    Q_CLASSINFO("P094Category", "Group 4")
    Q_PROPERTY(int P095 READ getP095 WRITE setP095 NOTIFY changedP095)
    Q_CLASSINFO("P095Editable", "true")
    Q_CLASSINFO("P095Category", "Group 5")
    Q_CLASSINFO("P095VisibleBound", "Switch:true")
    Q_PROPERTY(double P096 READ getP096 WRITE setP096 NOTIFY changedP096)
    Q_CLASSINFO("P096Editable", "true")
    Q_CLASSINFO("P096Category", "Group 6")
    Q_PROPERTY(bool P097 READ getP097 WRITE setP097 NOTIFY changedP097)
    Q_CLASSINFO("P097Editable", "true")
    Q_CLASSINFO("P097Category", "Group 7")
    Q_PROPERTY(QString P098 READ getP098 WRITE setP098 NOTIFY changedP098)
    Q_CLASSINFO("P098Editable", "true")
    Q_CLASSINFO("P098Category", "Group 8")
    Q_PROPERTY(Mode P099 READ getP099 WRITE setP099 NOTIFY changedP099)
    Q_CLASSINFO("P099Editable", "true")
    Q_CLASSINFO("P099Category", "Group 9")
    Q_CLASSINFO("P099VisibleBound", "Switch:true")
    Q_PROPERTY(int P100 READ getP100 WRITE setP100 NOTIFY changedP100)
    Q_CLASSINFO("P100Editable", "true")
    Q_CLASSINFO("P100Category", "Group 0")
    Q_PROPERTY(double P101 READ getP101 WRITE setP101 NOTIFY changedP101)
    Q_CLASSINFO("P101Editable", "true")
    Q_CLASSINFO("P101Category", "Group 1")
    Q_PROPERTY(bool P102 READ getP102 WRITE setP102 NOTIFY changedP102)
    Q_CLASSINFO("P102Editable", "true")
    Q_CLASSINFO("P102Category", "Group 2")
    Q_PROPERTY(QString P103 READ getP103 WRITE setP103 NOTIFY changedP103)
    Q_CLASSINFO("P103Editable", "true")
    Q_CLASSINFO("P103Category", "Group 3")
    Q_CLASSINFO("P103VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P104 READ getP104 WRITE setP104 NOTIFY changedP104)
    Q_CLASSINFO("P104Editable", "true")
    Q_CLASSINFO("P104Category", "Group 4")
    Q_PROPERTY(int P105 READ getP105 WRITE setP105 NOTIFY changedP105)
    Q_CLASSINFO("P105Editable", "true")
    Q_CLASSINFO("P105Category", "Group 5")
    Q_PROPERTY(double P106 READ getP106 WRITE setP106 NOTIFY changedP106)
    Q_CLASSINFO("P106Editable", "true")
    Q_CLASSINFO("P106Category", "Group 6")
    Q_PROPERTY(bool P107 READ getP107 WRITE setP107 NOTIFY changedP107)
    Q_CLASSINFO("P107Editable", "true")
    Q_CLASSINFO("P107Category", "Group 7")
    Q_CLASSINFO("P107VisibleBound", "Switch:true")
    Q_PROPERTY(QString P108 READ getP108 WRITE setP108 NOTIFY changedP108)
    Q_CLASSINFO("P108Editable", "true")
    Q_CLASSINFO("P108Category", "Group 8")
    Q_PROPERTY(Mode P109 READ getP109 WRITE setP109 NOTIFY changedP109)
    Q_CLASSINFO("P109Editable", "true")
    Q_CLASSINFO("P109Category", "Group 9")
    Q_PROPERTY(int P110 READ getP110 WRITE setP110 NOTIFY changedP110)
    Q_CLASSINFO("P110Editable", "true")
    Q_CLASSINFO("P110Category", "Group 0")
    Q_PROPERTY(double P111 READ getP111 WRITE setP111 NOTIFY changedP111)
    Q_CLASSINFO("P111Editable", "true")
    Q_CLASSINFO("P111Category", "Group 1")
    Q_CLASSINFO("P111VisibleBound", "Switch:true")
    Q_PROPERTY(bool P112 READ getP112 WRITE setP112 NOTIFY changedP112)
    Q_CLASSINFO("P112Editable", "true")
    Q_CLASSINFO("P112Category", "Group 2")
    Q_PROPERTY(QString P113 READ getP113 WRITE setP113 NOTIFY changedP113)
    Q_CLASSINFO("P113Editable", "true")
    Q_CLASSINFO("P113Category", "Group 3")
    Q_PROPERTY(Mode P114 READ getP114 WRITE setP114 NOTIFY changedP114)
    Q_CLASSINFO("P114Editable", "true")
    Q_CLASSINFO("P114Category", "Group 4")
    Q_PROPERTY(int P115 READ getP115 WRITE setP115 NOTIFY changedP115)
    Q_CLASSINFO("P115Editable", "true")
    Q_CLASSINFO("P115Category", "Group 5")
    Q_CLASSINFO("P115VisibleBound", "Switch:true")
    Q_PROPERTY(double P116 READ getP116 WRITE setP116 NOTIFY changedP116)
    Q_CLASSINFO("P116Editable", "true")
    Q_CLASSINFO("P116Category", "Group 6")
    Q_PROPERTY(bool P117 READ getP117 WRITE setP117 NOTIFY changedP117)
    Q_CLASSINFO("P117Editable", "true")
    Q_CLASSINFO("P117Category", "Group 7")
    Q_PROPERTY(QString P118 READ getP118 WRITE setP118 NOTIFY changedP118)
    Q_CLASSINFO("P118Editable", "true")
    Q_CLASSINFO("P118Category", "Group 8")
    Q_PROPERTY(Mode P119 READ getP119 WRITE setP119 NOTIFY changedP119)
    Q_CLASSINFO("P119Editable", "true")
    Q_CLASSINFO("P119Category", "Group 9")
    Q_CLASSINFO("P119VisibleBound", "Switch:true")
    Q_PROPERTY(int P120 READ getP120 WRITE setP120 NOTIFY changedP120)
    Q_CLASSINFO("P120Editable", "true")
    Q_CLASSINFO("P120Category", "Group 0")
    Q_PROPERTY(double P121 READ getP121 WRITE setP121 NOTIFY changedP121)
    Q_CLASSINFO("P121Editable", "true")
    Q_CLASSINFO("P121Category", "Group 1")
    Q_PROPERTY(bool P122 READ getP122 WRITE setP122 NOTIFY changedP122)
    Q_CLASSINFO("P122Editable", "true")
    Q_CLASSINFO("P122Category", "Group 2")
    Q_PROPERTY(QString P123 READ getP123 WRITE setP123 NOTIFY changedP123)
    Q_CLASSINFO("P123Editable", "true")
    Q_CLASSINFO("P123Category", "Group 3")
    Q_CLASSINFO("P123VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P124 READ getP124 WRITE setP124 NOTIFY changedP124)
    Q_CLASSINFO("P124Editable", "true")
    Q_CLASSINFO("P124Category", "Group 4")
    Q_PROPERTY(int P125 READ getP125 WRITE setP125 NOTIFY changedP125)
    Q_CLASSINFO("P125Editable", "true")
    Q_CLASSINFO("P125Category", "Group 5")
    Q_PROPERTY(double P126 READ getP126 WRITE setP126 NOTIFY changedP126)
    Q_CLASSINFO("P126Editable", "true")
    Q_CLASSINFO("P126Category", "Group 6")
    Q_PROPERTY(bool P127 READ getP127 WRITE setP127 NOTIFY changedP127)
    Q_CLASSINFO("P127Editable", "true")
    Q_CLASSINFO("P127Category", "Group 7")
    Q_CLASSINFO("P127VisibleBound", "Switch:true")
    Q_PROPERTY(QString P128 READ getP128 WRITE setP128 NOTIFY changedP128)
    Q_CLASSINFO("P128Editable", "true")
    Q_CLASSINFO("P128Category", "Group 8")
    Q_PROPERTY(Mode P129 READ getP129 WRITE setP129 NOTIFY changedP129)
    Q_CLASSINFO("P129Editable", "true")
    Q_CLASSINFO("P129Category", "Group 9")
    Q_PROPERTY(int P130 READ getP130 WRITE setP130 NOTIFY changedP130)
    Q_CLASSINFO("P130Editable", "true")
    Q_CLASSINFO("P130Category", "Group 0")
    Q_PROPERTY(double P131 READ getP131 WRITE setP131 NOTIFY changedP131)
    Q_CLASSINFO("P131Editable", "true")
    Q_CLASSINFO("P131Category", "Group 1")
    Q_CLASSINFO("P131VisibleBound", "Switch:true")
    Q_PROPERTY(bool P132 READ getP132 WRITE setP132 NOTIFY changedP132)
    Q_CLASSINFO("P132Editable", "true")
    Q_CLASSINFO("P132Category", "Group 2")
    Q_PROPERTY(QString P133 READ getP133 WRITE setP133 NOTIFY changedP133)
    Q_CLASSINFO("P133Editable", "true")
    Q_CLASSINFO("P133Category", "Group 3")
    Q_PROPERTY(Mode P134 READ getP134 WRITE setP134 NOTIFY changedP134)
    Q_CLASSINFO("P134Editable", "true")
    Q_CLASSINFO("P134Category", "Group 4")
    Q_PROPERTY(int P135 READ getP135 WRITE setP135 NOTIFY changedP135)
    Q_CLASSINFO("P135Editable", "true")
    Q_CLASSINFO("P135Category", "Group 5")
    Q_CLASSINFO("P135VisibleBound", "Switch:true")
    Q_PROPERTY(double P136 READ getP136 WRITE setP136 NOTIFY changedP136)
    Q_CLASSINFO("P136Editable", "true")
    Q_CLASSINFO("P136Category", "Group 6")
    Q_PROPERTY(bool P137 READ getP137 WRITE setP137 NOTIFY changedP137)
    Q_CLASSINFO("P137Editable", "true")
    Q_CLASSINFO("P137Category", "Group 7")
    Q_PROPERTY(QString P138 READ getP138 WRITE setP138 NOTIFY changedP138)
    Q_CLASSINFO("P138Editable", "true")
    Q_CLASSINFO("P138Category", "Group 8")
    Q_PROPERTY(Mode P139 READ getP139 WRITE setP139 NOTIFY changedP139)
    Q_CLASSINFO("P139Editable", "true")
    Q_CLASSINFO("P139Category", "Group 9")
    Q_CLASSINFO("P139VisibleBound", "Switch:true")
    Q_PROPERTY(int P140 READ getP140 WRITE setP140 NOTIFY changedP140)
    Q_CLASSINFO("P140Editable", "true")
    Q_CLASSINFO("P140Category", "Group 0")
    Q_PROPERTY(double P141 READ getP141 WRITE setP141 NOTIFY changedP141)
    Q_CLASSINFO("P141Editable", "true")
    Q_CLASSINFO("P141Category", "Group 1")
    Q_PROPERTY(bool P142 READ getP142 WRITE setP142 NOTIFY changedP142)
    Q_CLASSINFO("P142Editable", "true")
    Q_CLASSINFO("P142Category", "Group 2")
    Q_PROPERTY(QString P143 READ getP143 WRITE setP143 NOTIFY changedP143)
    Q_CLASSINFO("P143Editable", "true")
    Q_CLASSINFO("P143Category", "Group 3")
    Q_CLASSINFO("P143VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P144 READ getP144 WRITE setP144 NOTIFY changedP144)
    Q_CLASSINFO("P144Editable", "true")
    Q_CLASSINFO("P144Category", "Group 4")
    Q_PROPERTY(int P145 READ getP145 WRITE setP145 NOTIFY changedP145)
    Q_CLASSINFO("P145Editable", "true")
    Q_CLASSINFO("P145Category", "Group 5")
    Q_PROPERTY(double P146 READ getP146 WRITE setP146 NOTIFY changedP146)
    Q_CLASSINFO("P146Editable", "true")
    Q_CLASSINFO("P146Category", "Group 6")
    Q_PROPERTY(bool P147 READ getP147 WRITE setP147 NOTIFY changedP147)
    Q_CLASSINFO("P147Editable", "true")
    Q_CLASSINFO("P147Category", "Group 7")
    Q_CLASSINFO("P147VisibleBound", "Switch:true")
    Q_PROPERTY(QString P148 READ getP148 WRITE setP148 NOTIFY changedP148)
    Q_CLASSINFO("P148Editable", "true")
    Q_CLASSINFO("P148Category", "Group 8")
    Q_PROPERTY(Mode P149 READ getP149 WRITE setP149 NOTIFY changedP149)
    Q_CLASSINFO("P149Editable", "true")
    Q_CLASSINFO("P149Category", "Group 9")
    Q_PROPERTY(int P150 READ getP150 WRITE setP150 NOTIFY changedP150)
    Q_CLASSINFO("P150Editable", "true")
    Q_CLASSINFO("P150Category", "Group 0")
    Q_PROPERTY(double P151 READ getP151 WRITE setP151 NOTIFY changedP151)
    Q_CLASSINFO("P151Editable", "true")
    Q_CLASSINFO("P151Category", "Group 1")
    Q_CLASSINFO("P151VisibleBound", "Switch:true")
    Q_PROPERTY(bool P152 READ getP152 WRITE setP152 NOTIFY changedP152)
    Q_CLASSINFO("P152Editable", "true")
    Q_CLASSINFO("P152Category", "Group 2")
    Q_PROPERTY(QString P153 READ getP153 WRITE setP153 NOTIFY changedP153)
    Q_CLASSINFO("P153Editable", "true")
    Q_CLASSINFO("P153Category", "Group 3")
    Q_PROPERTY(Mode P154 READ getP154 WRITE setP154 NOTIFY changedP154)
    Q_CLASSINFO("P154Editable", "true")
    Q_CLASSINFO("P154Category", "Group 4")
    Q_PROPERTY(int P155 READ getP155 WRITE setP155 NOTIFY changedP155)
    Q_CLASSINFO("P155Editable", "true")
    Q_CLASSINFO("P155Category", "Group 5")
    Q_CLASSINFO("P155VisibleBound", "Switch:true")
    Q_PROPERTY(double P156 READ getP156 WRITE setP156 NOTIFY changedP156)
    Q_CLASSINFO("P156Editable", "true")
    Q_CLASSINFO("P156Category", "Group 6")
    Q_PROPERTY(bool P157 READ getP157 WRITE setP157 NOTIFY changedP157)
    Q_CLASSINFO("P157Editable", "true")
    Q_CLASSINFO("P157Category", "Group 7")
    Q_PROPERTY(QString P158 READ getP158 WRITE setP158 NOTIFY changedP158)
    Q_CLASSINFO("P158Editable", "true")
    Q_CLASSINFO("P158Category", "Group 8")
    Q_PROPERTY(Mode P159 READ getP159 WRITE setP159 NOTIFY changedP159)
    Q_CLASSINFO("P159Editable", "true")
    Q_CLASSINFO("P159Category", "Group 9")
    Q_CLASSINFO("P159VisibleBound", "Switch:true")
    Q_PROPERTY(int P160 READ getP160 WRITE setP160 NOTIFY changedP160)
    Q_CLASSINFO("P160Editable", "true")
    Q_CLASSINFO("P160Category", "Group 0")
    Q_PROPERTY(double P161 READ getP161 WRITE setP161 NOTIFY changedP161)
    Q_CLASSINFO("P161Editable", "true")
    Q_CLASSINFO("P161Category", "Group 1")
    Q_PROPERTY(bool P162 READ getP162 WRITE setP162 NOTIFY changedP162)
    Q_CLASSINFO("P162Editable", "true")
    Q_CLASSINFO("P162Category", "Group 2")
    Q_PROPERTY(QString P163 READ getP163 WRITE setP163 NOTIFY changedP163)
    Q_CLASSINFO("P163Editable", "true")
    Q_CLASSINFO("P163Category", "Group 3")
    Q_CLASSINFO("P163VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P164 READ getP164 WRITE setP164 NOTIFY changedP164)
    Q_CLASSINFO("P164Editable", "true")
    Q_CLASSINFO("P164Category", "Group 4")
    Q_PROPERTY(int P165 READ getP165 WRITE setP165 NOTIFY changedP165)
    Q_CLASSINFO("P165Editable", "true")
    Q_CLASSINFO("P165Category", "Group 5")
    Q_PROPERTY(double P166 READ getP166 WRITE setP166 NOTIFY changedP166)
    Q_CLASSINFO("P166Editable", "true")
    Q_CLASSINFO("P166Category", "Group 6")
    Q_PROPERTY(bool P167 READ getP167 WRITE setP167 NOTIFY changedP167)
    Q_CLASSINFO("P167Editable", "true")
    Q_CLASSINFO("P167Category", "Group 7")
    Q_CLASSINFO("P167VisibleBound", "Switch:true")
    Q_PROPERTY(QString P168 READ getP168 WRITE setP168 NOTIFY changedP168)
    Q_CLASSINFO("P168Editable", "true")
    Q_CLASSINFO("P168Category", "Group 8")
    Q_PROPERTY(Mode P169 READ getP169 WRITE setP169 NOTIFY changedP169)
    Q_CLASSINFO("P169Editable", "true")
    Q_CLASSINFO("P169Category", "Group 9")
    Q_PROPERTY(int P170 READ getP170 WRITE setP170 NOTIFY changedP170)
    Q_CLASSINFO("P170Editable", "true")
    Q_CLASSINFO("P170Category", "Group 0")
    Q_PROPERTY(double P171 READ getP171 WRITE setP171 NOTIFY changedP171)
    Q_CLASSINFO("P171Editable", "true")
    Q_CLASSINFO("P171Category", "Group 1")
    Q_CLASSINFO("P171VisibleBound", "Switch:true")
    Q_PROPERTY(bool P172 READ getP172 WRITE setP172 NOTIFY changedP172)
    Q_CLASSINFO("P172Editable", "true")
    Q_CLASSINFO("P172Category", "Group 2")
    Q_PROPERTY(QString P173 READ getP173 WRITE setP173 NOTIFY changedP173)
    Q_CLASSINFO("P173Editable", "true")
    Q_CLASSINFO("P173Category", "Group 3")
    Q_PROPERTY(Mode P174 READ getP174 WRITE setP174 NOTIFY changedP174)
    Q_CLASSINFO("P174Editable", "true")
    Q_CLASSINFO("P174Category", "Group 4")
    Q_PROPERTY(int P175 READ getP175 WRITE setP175 NOTIFY changedP175)
    Q_CLASSINFO("P175Editable", "true")
    Q_CLASSINFO("P175Category", "Group 5")
    Q_CLASSINFO("P175VisibleBound", "Switch:true")
    Q_PROPERTY(double P176 READ getP176 WRITE setP176 NOTIFY changedP176)
    Q_CLASSINFO("P176Editable", "true")
    Q_CLASSINFO("P176Category", "Group 6")
    Q_PROPERTY(bool P177 READ getP177 WRITE setP177 NOTIFY changedP177)
    Q_CLASSINFO("P177Editable", "true")
    Q_CLASSINFO("P177Category", "Group 7")
    Q_PROPERTY(QString P178 READ getP178 WRITE setP178 NOTIFY changedP178)
    Q_CLASSINFO("P178Editable", "true")
    Q_CLASSINFO("P178Category", "Group 8")
    Q_PROPERTY(Mode P179 READ getP179 WRITE setP179 NOTIFY changedP179)
    Q_CLASSINFO("P179Editable", "true")
    Q_CLASSINFO("P179Category", "Group 9")
    Q_CLASSINFO("P179VisibleBound", "Switch:true")
    Q_PROPERTY(int P180 READ getP180 WRITE setP180 NOTIFY changedP180)
    Q_CLASSINFO("P180Editable", "true")
    Q_CLASSINFO("P180Category", "Group 0")
    Q_PROPERTY(double P181 READ getP181 WRITE setP181 NOTIFY changedP181)
    Q_CLASSINFO("P181Editable", "true")
    Q_CLASSINFO("P181Category", "Group 1")
    Q_PROPERTY(bool P182 READ getP182 WRITE setP182 NOTIFY changedP182)
    Q_CLASSINFO("P182Editable", "true")
    Q_CLASSINFO("P182Category", "Group 2")
    Q_PROPERTY(QString P183 READ getP183 WRITE setP183 NOTIFY changedP183)
    Q_CLASSINFO("P183Editable", "true")
    Q_CLASSINFO("P183Category", "Group 3")
    Q_CLASSINFO("P183VisibleBound", "Switch:true")
    Q_PROPERTY(Mode P184 READ getP184 WRITE setP184 NOTIFY changedP184)
    Q_CLASSINFO("P184Editable", "true")
    Q_CLASSINFO("P184Category", "Group 4")
    Q_PROPERTY(int P185 READ getP185 WRITE setP185 NOTIFY changedP185)
    Q_CLASSINFO("P185Editable", "true")
    Q_CLASSINFO("P185Category", "Group 5")
    Q_PROPERTY(double P186 READ getP186 WRITE setP186 NOTIFY changedP186)
    Q_CLASSINFO("P186Editable", "true")
    Q_CLASSINFO("P186Category", "Group 6")
    Q_PROPERTY(bool P187 READ getP187 WRITE setP187 NOTIFY changedP187)
    Q_CLASSINFO("P187Editable", "true")
    Q_CLASSINFO("P187Category", "Group 7")
    Q_CLASSINFO("P187VisibleBound", "Switch:true")
    Q_PROPERTY(QString P188 READ getP188 WRITE setP188 NOTIFY changedP188)
    Q_CLASSINFO("P188Editable", "true")
    Q_CLASSINFO("P188Category", "Group 8")
    Q_PROPERTY(Mode P189 READ getP189 WRITE setP189 NOTIFY changedP189)
    Q_CLASSINFO("P189Editable", "true")
    Q_CLASSINFO("P189Category", "Group 9")
    Q_PROPERTY(int P190 READ getP190 WRITE setP190 NOTIFY changedP190)
    Q_CLASSINFO("P190Editable", "true")
    Q_CLASSINFO("P190Category", "Group 0")
    Q_PROPERTY(double P191 READ getP191 WRITE setP191 NOTIFY changedP191)
    Q_CLASSINFO("P191Editable", "true")
    Q_CLASSINFO("P191Category", "Group 1")
    Q_CLASSINFO("P191VisibleBound", "Switch:true")
    Q_PROPERTY(bool P192 READ getP192 WRITE setP192 NOTIFY changedP192)
    Q_CLASSINFO("P192Editable", "true")
    Q_CLASSINFO("P192Category", "Group 2")
    Q_PROPERTY(QString P193 READ getP193 WRITE setP193 NOTIFY changedP193)
    Q_CLASSINFO("P193Editable", "true")
    Q_CLASSINFO("P193Category", "Group 3")
    Q_PROPERTY(Mode P194 READ getP194 WRITE setP194 NOTIFY changedP194)
    Q_CLASSINFO("P194Editable", "true")
    Q_CLASSINFO("P194Category", "Group 4")
    Q_PROPERTY(int P195 READ getP195 WRITE setP195 NOTIFY changedP195)
    Q_CLASSINFO("P195Editable", "true")
    Q_CLASSINFO("P195Category", "Group 5")
    Q_CLASSINFO("P195VisibleBound", "Switch:true")
    Q_PROPERTY(double P196 READ getP196 WRITE setP196 NOTIFY changedP196)
    Q_CLASSINFO("P196Editable", "true")
    Q_CLASSINFO("P196Category", "Group 6")
    Q_PROPERTY(bool P197 READ getP197 WRITE setP197 NOTIFY changedP197)
    Q_CLASSINFO("P197Editable", "true")
    Q_CLASSINFO("P197Category", "Group 7")
    Q_PROPERTY(QString P198 READ getP198 WRITE setP198 NOTIFY changedP198)
    Q_CLASSINFO("P198Editable", "true")
    Q_CLASSINFO("P198Category", "Group 8")
    Q_PROPERTY(Mode P199 READ getP199 WRITE setP199 NOTIFY changedP199)
    Q_CLASSINFO("P199Editable", "true")
    Q_CLASSINFO("P199Category", "Group 9")
    Q_CLASSINFO("P199VisibleBound", "Switch:true")

public:
    // Every benchmark builds its own BenchSettings with the same fixed arguments to ZRSettings, so
    // no run starts from values another run has written.
    explicit BenchSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
        // Every number starts at 0.5, which is no declared default.
        for (int i = staticMetaObject.propertyOffset(); i < staticMetaObject.propertyCount(); ++i) {
            // propertyOffset() skips the properties inherited from ZRSettings and QObject. The
            // loop therefore visits just the 201 declared here, from Switch at the offset to P199
            // at propertyCount() - 1.
            const QMetaProperty property = staticMetaObject.property(i);
            // Only the 40 double properties match: P001, P006, ... P196, each with an index of 1
            // modulo 5. write() goes through each one's WRITE setter, so any change signal it
            // emits fires before an editor exists to receive it.
            if (property.metaType() == QMetaType::fromType<double>())
                property.write(this, 0.5);
        }
    }

    // Each VASOMER_SETTING line pairs with the Q_PROPERTY of the same name and type above, whose
    // READ and WRITE name getX and setX. The types cycle int, double, bool, QString, Mode by index
    // modulo 5. The categories cycle Group 0 to Group 9 by index modulo 10. Properties with an
    // index of 3 modulo 4 (P003, P007, ... P199, 50 in all) carry VisibleBound Switch:true, and
    // Switch itself sits in Group 0.
    VASOMER_SETTING(bool, Switch)
    VASOMER_SETTING(int, P000)
    VASOMER_SETTING(double, P001)
    VASOMER_SETTING(bool, P002)
    VASOMER_SETTING(QString, P003)
    VASOMER_SETTING(Mode, P004)
    VASOMER_SETTING(int, P005)
    VASOMER_SETTING(double, P006)
    VASOMER_SETTING(bool, P007)
    VASOMER_SETTING(QString, P008)
    VASOMER_SETTING(Mode, P009)
    VASOMER_SETTING(int, P010)
    VASOMER_SETTING(double, P011)
    VASOMER_SETTING(bool, P012)
    VASOMER_SETTING(QString, P013)
    VASOMER_SETTING(Mode, P014)
    VASOMER_SETTING(int, P015)
    VASOMER_SETTING(double, P016)
    VASOMER_SETTING(bool, P017)
    VASOMER_SETTING(QString, P018)
    VASOMER_SETTING(Mode, P019)
    VASOMER_SETTING(int, P020)
    VASOMER_SETTING(double, P021)
    VASOMER_SETTING(bool, P022)
    VASOMER_SETTING(QString, P023)
    VASOMER_SETTING(Mode, P024)
    VASOMER_SETTING(int, P025)
    VASOMER_SETTING(double, P026)
    VASOMER_SETTING(bool, P027)
    VASOMER_SETTING(QString, P028)
    VASOMER_SETTING(Mode, P029)
    VASOMER_SETTING(int, P030)
    VASOMER_SETTING(double, P031)
    VASOMER_SETTING(bool, P032)
    VASOMER_SETTING(QString, P033)
    VASOMER_SETTING(Mode, P034)
    VASOMER_SETTING(int, P035)
    VASOMER_SETTING(double, P036)
    VASOMER_SETTING(bool, P037)
    VASOMER_SETTING(QString, P038)
    VASOMER_SETTING(Mode, P039)
    VASOMER_SETTING(int, P040)
    VASOMER_SETTING(double, P041)
    VASOMER_SETTING(bool, P042)
    VASOMER_SETTING(QString, P043)
    VASOMER_SETTING(Mode, P044)
    VASOMER_SETTING(int, P045)
    VASOMER_SETTING(double, P046)
    VASOMER_SETTING(bool, P047)
    VASOMER_SETTING(QString, P048)
    VASOMER_SETTING(Mode, P049)
    VASOMER_SETTING(int, P050)
    VASOMER_SETTING(double, P051)
    VASOMER_SETTING(bool, P052)
    VASOMER_SETTING(QString, P053)
    VASOMER_SETTING(Mode, P054)
    VASOMER_SETTING(int, P055)
    VASOMER_SETTING(double, P056)
    VASOMER_SETTING(bool, P057)
    VASOMER_SETTING(QString, P058)
    VASOMER_SETTING(Mode, P059)
    VASOMER_SETTING(int, P060)
    VASOMER_SETTING(double, P061)
    VASOMER_SETTING(bool, P062)
    VASOMER_SETTING(QString, P063)
    VASOMER_SETTING(Mode, P064)
    VASOMER_SETTING(int, P065)
    VASOMER_SETTING(double, P066)
    VASOMER_SETTING(bool, P067)
    VASOMER_SETTING(QString, P068)
    VASOMER_SETTING(Mode, P069)
    VASOMER_SETTING(int, P070)
    VASOMER_SETTING(double, P071)
    VASOMER_SETTING(bool, P072)
    VASOMER_SETTING(QString, P073)
    VASOMER_SETTING(Mode, P074)
    VASOMER_SETTING(int, P075)
    VASOMER_SETTING(double, P076)
    VASOMER_SETTING(bool, P077)
    VASOMER_SETTING(QString, P078)
    VASOMER_SETTING(Mode, P079)
    VASOMER_SETTING(int, P080)
    VASOMER_SETTING(double, P081)
    VASOMER_SETTING(bool, P082)
    VASOMER_SETTING(QString, P083)
    VASOMER_SETTING(Mode, P084)
    VASOMER_SETTING(int, P085)
    VASOMER_SETTING(double, P086)
    VASOMER_SETTING(bool, P087)
    VASOMER_SETTING(QString, P088)
    VASOMER_SETTING(Mode, P089)
    VASOMER_SETTING(int, P090)
    VASOMER_SETTING(double, P091)
    VASOMER_SETTING(bool, P092)
    VASOMER_SETTING(QString, P093)
    VASOMER_SETTING(Mode, P094)
    VASOMER_SETTING(int, P095)
    VASOMER_SETTING(double, P096)
    VASOMER_SETTING(bool, P097)
    VASOMER_SETTING(QString, P098)
    VASOMER_SETTING(Mode, P099)
    VASOMER_SETTING(int, P100)
    VASOMER_SETTING(double, P101)
    VASOMER_SETTING(bool, P102)
    VASOMER_SETTING(QString, P103)
    VASOMER_SETTING(Mode, P104)
    VASOMER_SETTING(int, P105)
    VASOMER_SETTING(double, P106)
    VASOMER_SETTING(bool, P107)
    VASOMER_SETTING(QString, P108)
    VASOMER_SETTING(Mode, P109)
    VASOMER_SETTING(int, P110)
    VASOMER_SETTING(double, P111)
    VASOMER_SETTING(bool, P112)
    VASOMER_SETTING(QString, P113)
    VASOMER_SETTING(Mode, P114)
    VASOMER_SETTING(int, P115)
    VASOMER_SETTING(double, P116)
    VASOMER_SETTING(bool, P117)
    VASOMER_SETTING(QString, P118)
    VASOMER_SETTING(Mode, P119)
    VASOMER_SETTING(int, P120)
    VASOMER_SETTING(double, P121)
    VASOMER_SETTING(bool, P122)
    VASOMER_SETTING(QString, P123)
    VASOMER_SETTING(Mode, P124)
    VASOMER_SETTING(int, P125)
    VASOMER_SETTING(double, P126)
    VASOMER_SETTING(bool, P127)
    VASOMER_SETTING(QString, P128)
    VASOMER_SETTING(Mode, P129)
    VASOMER_SETTING(int, P130)
    VASOMER_SETTING(double, P131)
    VASOMER_SETTING(bool, P132)
    VASOMER_SETTING(QString, P133)
    VASOMER_SETTING(Mode, P134)
    VASOMER_SETTING(int, P135)
    VASOMER_SETTING(double, P136)
    VASOMER_SETTING(bool, P137)
    VASOMER_SETTING(QString, P138)
    VASOMER_SETTING(Mode, P139)
    VASOMER_SETTING(int, P140)
    VASOMER_SETTING(double, P141)
    VASOMER_SETTING(bool, P142)
    VASOMER_SETTING(QString, P143)
    VASOMER_SETTING(Mode, P144)
    VASOMER_SETTING(int, P145)
    VASOMER_SETTING(double, P146)
    VASOMER_SETTING(bool, P147)
    VASOMER_SETTING(QString, P148)
    VASOMER_SETTING(Mode, P149)
    VASOMER_SETTING(int, P150)
    VASOMER_SETTING(double, P151)
    VASOMER_SETTING(bool, P152)
    VASOMER_SETTING(QString, P153)
    VASOMER_SETTING(Mode, P154)
    VASOMER_SETTING(int, P155)
    VASOMER_SETTING(double, P156)
    VASOMER_SETTING(bool, P157)
    VASOMER_SETTING(QString, P158)
    VASOMER_SETTING(Mode, P159)
    VASOMER_SETTING(int, P160)
    VASOMER_SETTING(double, P161)
    VASOMER_SETTING(bool, P162)
    VASOMER_SETTING(QString, P163)
    VASOMER_SETTING(Mode, P164)
    VASOMER_SETTING(int, P165)
    VASOMER_SETTING(double, P166)
    VASOMER_SETTING(bool, P167)
    VASOMER_SETTING(QString, P168)
    VASOMER_SETTING(Mode, P169)
    VASOMER_SETTING(int, P170)
    VASOMER_SETTING(double, P171)
    VASOMER_SETTING(bool, P172)
    VASOMER_SETTING(QString, P173)
    VASOMER_SETTING(Mode, P174)
    VASOMER_SETTING(int, P175)
    VASOMER_SETTING(double, P176)
    VASOMER_SETTING(bool, P177)
    VASOMER_SETTING(QString, P178)
    VASOMER_SETTING(Mode, P179)
    VASOMER_SETTING(int, P180)
    VASOMER_SETTING(double, P181)
    VASOMER_SETTING(bool, P182)
    VASOMER_SETTING(QString, P183)
    VASOMER_SETTING(Mode, P184)
    VASOMER_SETTING(int, P185)
    VASOMER_SETTING(double, P186)
    VASOMER_SETTING(bool, P187)
    VASOMER_SETTING(QString, P188)
    VASOMER_SETTING(Mode, P189)
    VASOMER_SETTING(int, P190)
    VASOMER_SETTING(double, P191)
    VASOMER_SETTING(bool, P192)
    VASOMER_SETTING(QString, P193)
    VASOMER_SETTING(Mode, P194)
    VASOMER_SETTING(int, P195)
    VASOMER_SETTING(double, P196)
    VASOMER_SETTING(bool, P197)
    VASOMER_SETTING(QString, P198)
    VASOMER_SETTING(Mode, P199)

signals:
    // Each signal's name matches the NOTIFY of its property, which is how
    // QMetaProperty::notifySignal() in PlainList::bind finds it. Each signal carries the new value
    // in the property's own type.
    void changedSwitch(bool value);
    // The int signals reach QSpinBox::setValue(int) through bind. The argument types match
    // exactly, which a connection between two QMetaMethods needs.
    void changedP000(int value);
    // The double signals reach QDoubleSpinBox::setValue(double) in the same way.
    void changedP001(double value);
    // The bool signals reach QCheckBox::setChecked(bool), Switch's included, and Switch's also
    // reaches PlainList's showBound.
    void changedP002(bool value);
    // Passed by value, so the meta signature is changedP003(QString), which is compatible with the
    // setText(QString) slot that bind connects it to on QLineEdit.
    void changedP003(QString value);
    // The Mode signals are left unconnected in PlainList. makeEditor's enum branch returns before
    // bind, so a combo box never follows a later write to its property.
    void changedP004(Mode value);
    void changedP005(int value);
    void changedP006(double value);
    void changedP007(bool value);
    void changedP008(QString value);
    void changedP009(Mode value);
    void changedP010(int value);
    void changedP011(double value);
    void changedP012(bool value);
    void changedP013(QString value);
    void changedP014(Mode value);
    void changedP015(int value);
    void changedP016(double value);
    void changedP017(bool value);
    void changedP018(QString value);
    void changedP019(Mode value);
    void changedP020(int value);
    void changedP021(double value);
    void changedP022(bool value);
    void changedP023(QString value);
    void changedP024(Mode value);
    void changedP025(int value);
    void changedP026(double value);
    void changedP027(bool value);
    void changedP028(QString value);
    void changedP029(Mode value);
    void changedP030(int value);
    void changedP031(double value);
    void changedP032(bool value);
    void changedP033(QString value);
    void changedP034(Mode value);
    void changedP035(int value);
    void changedP036(double value);
    void changedP037(bool value);
    void changedP038(QString value);
    void changedP039(Mode value);
    void changedP040(int value);
    void changedP041(double value);
    void changedP042(bool value);
    void changedP043(QString value);
    void changedP044(Mode value);
    void changedP045(int value);
    void changedP046(double value);
    void changedP047(bool value);
    void changedP048(QString value);
    void changedP049(Mode value);
    void changedP050(int value);
    void changedP051(double value);
    void changedP052(bool value);
    void changedP053(QString value);
    void changedP054(Mode value);
    void changedP055(int value);
    void changedP056(double value);
    void changedP057(bool value);
    void changedP058(QString value);
    void changedP059(Mode value);
    void changedP060(int value);
    void changedP061(double value);
    void changedP062(bool value);
    void changedP063(QString value);
    void changedP064(Mode value);
    void changedP065(int value);
    void changedP066(double value);
    void changedP067(bool value);
    void changedP068(QString value);
    void changedP069(Mode value);
    void changedP070(int value);
    void changedP071(double value);
    void changedP072(bool value);
    void changedP073(QString value);
    void changedP074(Mode value);
    void changedP075(int value);
    void changedP076(double value);
    void changedP077(bool value);
    void changedP078(QString value);
    void changedP079(Mode value);
    void changedP080(int value);
    void changedP081(double value);
    void changedP082(bool value);
    void changedP083(QString value);
    void changedP084(Mode value);
    void changedP085(int value);
    void changedP086(double value);
    void changedP087(bool value);
    void changedP088(QString value);
    void changedP089(Mode value);
    void changedP090(int value);
    void changedP091(double value);
    void changedP092(bool value);
    void changedP093(QString value);
    void changedP094(Mode value);
    void changedP095(int value);
    void changedP096(double value);
    void changedP097(bool value);
    void changedP098(QString value);
    void changedP099(Mode value);
    void changedP100(int value);
    void changedP101(double value);
    void changedP102(bool value);
    void changedP103(QString value);
    void changedP104(Mode value);
    void changedP105(int value);
    void changedP106(double value);
    void changedP107(bool value);
    void changedP108(QString value);
    void changedP109(Mode value);
    void changedP110(int value);
    void changedP111(double value);
    void changedP112(bool value);
    void changedP113(QString value);
    void changedP114(Mode value);
    void changedP115(int value);
    void changedP116(double value);
    void changedP117(bool value);
    void changedP118(QString value);
    void changedP119(Mode value);
    void changedP120(int value);
    void changedP121(double value);
    void changedP122(bool value);
    void changedP123(QString value);
    void changedP124(Mode value);
    void changedP125(int value);
    void changedP126(double value);
    void changedP127(bool value);
    void changedP128(QString value);
    void changedP129(Mode value);
    void changedP130(int value);
    void changedP131(double value);
    void changedP132(bool value);
    void changedP133(QString value);
    void changedP134(Mode value);
    void changedP135(int value);
    void changedP136(double value);
    void changedP137(bool value);
    void changedP138(QString value);
    void changedP139(Mode value);
    void changedP140(int value);
    void changedP141(double value);
    void changedP142(bool value);
    void changedP143(QString value);
    void changedP144(Mode value);
    void changedP145(int value);
    void changedP146(double value);
    void changedP147(bool value);
    void changedP148(QString value);
    void changedP149(Mode value);
    void changedP150(int value);
    void changedP151(double value);
    void changedP152(bool value);
    void changedP153(QString value);
    void changedP154(Mode value);
    void changedP155(int value);
    void changedP156(double value);
    void changedP157(bool value);
    void changedP158(QString value);
    void changedP159(Mode value);
    void changedP160(int value);
    void changedP161(double value);
    void changedP162(bool value);
    void changedP163(QString value);
    void changedP164(Mode value);
    void changedP165(int value);
    void changedP166(double value);
    void changedP167(bool value);
    void changedP168(QString value);
    void changedP169(Mode value);
    void changedP170(int value);
    void changedP171(double value);
    void changedP172(bool value);
    void changedP173(QString value);
    void changedP174(Mode value);
    void changedP175(int value);
    void changedP176(double value);
    void changedP177(bool value);
    void changedP178(QString value);
    void changedP179(Mode value);
    void changedP180(int value);
    void changedP181(double value);
    void changedP182(bool value);
    void changedP183(QString value);
    void changedP184(Mode value);
    void changedP185(int value);
    void changedP186(double value);
    void changedP187(bool value);
    void changedP188(QString value);
    void changedP189(Mode value);
    void changedP190(int value);
    void changedP191(double value);
    void changedP192(bool value);
    void changedP193(QString value);
    void changedP194(Mode value);
    void changedP195(int value);
    void changedP196(double value);
    void changedP197(bool value);
    void changedP198(QString value);
    void changedP199(Mode value);
};

// The page as one would write it by hand for exactly these properties.
class PlainList
{
public:
    // The floor is built entirely in the constructor. The destructor is the implicit one, so
    // destroying a PlainList deletes the scroll area, through it the page and every label and
    // editor, and with them every connection made here.
    explicit PlainList(BenchSettings* settings)
    {
        // This is the one owning pointer. Every other widget below gets its parent through the
        // layout or through setWidget, so the unique_ptr's delete tears down the whole tree.
        area = std::make_unique<QScrollArea>();
        // Lets the area resize the page to fit it, as the page would fill a real settings view,
        // rather than keeping the page at its size hint.
        area->setWidgetResizable(true);
        // The page has no parent until setWidget below hands it to the area. The grid created next
        // is installed on it, and addWidget reparents every label and editor to it.
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        // The runtime meta-object. For a BenchSettings it lists the same properties and class info
        // as the staticMetaObject the constructor walks.
        const QMetaObject* meta = settings->metaObject();
        // QMap keeps its keys sorted, so the headers come out Group 0 to Group 9 in that order,
        // whatever order the properties were declared in. Each list keeps its property indices
        // ascending, in the order they were appended.
        QMap<QString, QList<int>> byCategory;
        // Same range as in BenchSettings' constructor. Group 0 receives Switch plus P000, P010,
        // ... P190, 21 in all, and each other group receives 20.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            byCategory[info(meta, meta->property(i).name(), "Category")].append(i);
        // One counter for header rows and property rows alike: ten headers and 201 properties
        // bring it to 211.
        int row = 0;
        // Const iteration over the sorted map, so each category's header is placed before the rows
        // of its properties.
        for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
            // The header spans both columns (row span 1, column span 2) and takes a row of its own
            // before the row counter moves on.
            grid->addWidget(new QLabel(it.key()), row++, 0, 1, 2);
            // The indices are absolute indices into the meta-object, as collected above, so
            // property() needs no offset added.
            for (int index : it.value()) {
                // QMetaProperty is a small handle. Copying it out of the meta-object here costs
                // nothing per row and keeps it valid for bind's lambdas, which capture it by
                // value.
                const QMetaProperty property = meta->property(index);
                // The label shows the raw property name, such as P003, with no translation or
                // category prefix.
                auto* label = new QLabel(QString::fromLatin1(property.name()));
                // makeEditor both creates the editor and binds it, so the editor already shows the
                // property's current value when it is placed.
                QWidget* editor = makeEditor(settings, property);
                // The label goes in column 0 and the editor in column 1 of the same row. row
                // advances only on the editor's addWidget, after both are placed.
                grid->addWidget(label, row, 0);
                grid->addWidget(editor, row++, 1);
                // Exact text match on Switch:true. A missing entry (info then returns an empty
                // QString) or any other condition leaves the row always visible. Matching rows add
                // both the label and the editor, so hiding drops the whole row: 50 rows and 100
                // widgets here.
                if (info(meta, property.name(), "VisibleBound") == QLatin1String("Switch:true"))
                    bound << label << editor;
            }
        }
        // Handed over only after every row exists. From here the area owns the page and sizes it,
        // because widgetResizable is on.
        area->setWidget(page);
        // Brings the bound rows into line with the switch's current value before any signal is
        // connected, so the first state is right without waiting for a change.
        showBound(settings->getSwitch());
        // area.get() as the context ties the connection to the scroll area. When the PlainList
        // destroys its area, the connection goes with it, so the captured this never runs on a
        // destroyed list. Settings also does not gather one connection per list across
        // BM_BuildPlainListFloor's iterations.
        QObject::connect(settings, &BenchSettings::changedSwitch, area.get(), [this](bool on) { showBound(on); });
    }

    // Public so the benchmarks can show and resize it. It is the root of the whole widget tree,
    // and toggleSwitch receives it in place of the PlainList.
    std::unique_ptr<QScrollArea> area;

private:
    // Looks up the class info named by the property's name followed by key. For example, P003 and
    // VisibleBound give P003VisibleBound, whose value here is Switch:true.
    static QString info(const QMetaObject* meta, const char* name, const char* key)
    {
        // indexOfClassInfo also searches the base classes and returns -1 when no entry has that
        // name. The result is an empty QString rather than an invalid classInfo(-1).
        const int index = meta->indexOfClassInfo((QByteArray(name) + key).constData());
        return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
    }

    // Shows or hides every collected label and editor together. It is called once directly from
    // the constructor, then on each Switch change through the connection there.
    void showBound(bool on)
    {
        // std::as_const keeps the range-for from detaching the implicitly shared QList.
        for (QWidget* widget : std::as_const(bound))
            widget->setVisible(on);
    }

    // The editor shows the property and writes it on a change; the
    // property's change signal reaches the editor's `setter` slot.
    template<typename Editor, typename Base, typename Value>
    static Editor* bind(BenchSettings* settings, const QMetaProperty& property, Editor* editor,
                        void (Base::*set)(Value), void (Base::*changed)(Value), const char* setter)
    {
        (editor->*set)(property.read(settings).value<std::decay_t<Value>>());
        // The initial value is set just above, before this connect, so the editor's own change
        // signal cannot write it back during construction. settings is the connection's context,
        // so the connection ends when either object is destroyed. property is captured by value
        // because the reference passed in belongs to makeEditor's caller.
        QObject::connect(editor, changed, settings, [settings, property](Value value) {
            // std::decay_t strips const and reference, so QLineEdit's const QString& becomes a
            // plain QString before it is wrapped in the QVariant. The write then goes through the
            // property's WRITE setter and can emit its NOTIFY signal.
            property.write(settings, QVariant::fromValue(std::decay_t<Value>(value)));
        });
        // Looks up the setter by its normalized signature string, for example setValue(int) on
        // QSpinBox. The setter strings passed by makeEditor must have exactly that form for the
        // lookup to find a method.
        const int slot = editor->metaObject()->indexOfMethod(setter);
        // The property's NOTIFY signal calls the editor's slot directly, since both objects live
        // on this thread. A change that came from the editor comes back here. The round trip ends
        // because the spin boxes and check boxes emit nothing for a value they already hold.
        QObject::connect(settings, property.notifySignal(), editor, editor->metaObject()->method(slot));
        // Returned already showing the property's value and bound both ways. The caller only
        // places it in the grid.
        return editor;
    }

    // Enums are checked before the type switch because a Q_ENUM property's userType is the enum's
    // own registered type, not Int. A Mode property would otherwise reach the default branch and
    // get a line edit.
    static QWidget* makeEditor(BenchSettings* settings, const QMetaProperty& property)
    {
        if (property.isEnumType()) {
            auto* combo = new QComboBox;
            // The keys in declaration order: Mode_A, Mode_B, Mode_C for Mode.
            const QMetaEnum keys = property.enumerator();
            for (int k = 0; k < keys.keyCount(); ++k)
                combo->addItem(QString::fromLatin1(keys.key(k)));
            // toInt on the stored enum gives 0 to 2. Used as an index, that picks the key in the
            // same position, because the keys' values equal their positions.
            combo->setCurrentIndex(property.read(settings).toInt());
            // Writes the chosen index as an int. With settings as the context, the connection ends
            // with either object.
            QObject::connect(combo, &QComboBox::currentIndexChanged, settings,
                             [settings, property](int index) { property.write(settings, index); });
            return combo;
        }
        // Dispatch on the remaining types of the five-type cycle. QString has no case of its own
        // and reaches the default branch.
        switch (property.userType()) {
        case QMetaType::Int:
            // Spin box over an int property. A stock QSpinBox's default range is 0 to 99, and
            // setValue clamps a larger value into it.
            return bind(settings, property, new QSpinBox, &QSpinBox::setValue, &QSpinBox::valueChanged,
                        "setValue(int)");
        // Double spin box over a double property. The constructor's value of 0.5 fits the stock
        // default range and its two decimals.
        case QMetaType::Double:
            return bind(settings, property, new QDoubleSpinBox, &QDoubleSpinBox::setValue,
                        &QDoubleSpinBox::valueChanged, "setValue(double)");
        // toggled, not clicked, so the property also follows a change of the check box's state
        // made by code.
        case QMetaType::Bool:
            return bind(settings, property, new QCheckBox, &QCheckBox::setChecked, &QCheckBox::toggled,
                        "setChecked(bool)");
        // The default branch covers the QString properties.
        default:
            // textEdited fires only on a person's edit, never on setText. The NOTIFY-to-setText
            // connection therefore cannot loop back into a write.
            return bind(settings, property, new QLineEdit, &QLineEdit::setText, &QLineEdit::textEdited,
                        "setText(QString)");
        }
    }

    // The labels and editors of the 50 Switch:true rows, in row order. The page owns these
    // widgets; the list only points at them.
    QList<QWidget*> bound;
};

// Each iteration builds and then destroys the whole control, so the teardown of its widget tree is
// timed along with the build. settings outlives every iteration.
static void BM_BuildListControl(benchmark::State& state)
{
    BenchSettings settings;
    for (auto _ : state) {
        // The control is built against the same settings object each time, starting from whatever
        // values the earlier iterations left.
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        // Reading the layout keeps the built control from being treated as unused.
        benchmark::DoNotOptimize(list.getLayout());
    }
    // Set after the loop; the label text appears beside the results in the report.
    state.SetLabel("200 properties, 10 categories");
}
// Unit sets only how the times are printed. Only the aggregates over the five repetitions are
// reported, not each run.
BENCHMARK(BM_BuildListControl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Same shape as the control's build: construct and destroy per iteration. Every connection a
// PlainList makes dies with its widgets or its area, so each iteration meets settings with the
// same connections as the first.
static void BM_BuildPlainListFloor(benchmark::State& state)
{
    BenchSettings settings;
    for (auto _ : state) {
        // Builds all 211 grid rows, 201 editors and their two-way bindings, and connects Switch,
        // on every iteration.
        PlainList list(&settings);
        // The area pointer is marked as used so the build cannot be dropped as dead work.
        benchmark::DoNotOptimize(list.area.get());
    }
}
BENCHMARK(BM_BuildPlainListFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Toggles the switch on the shown page `list` until the state is pressed.
template<typename List>
void toggleSwitch(benchmark::State& state, List& list, BenchSettings& settings)
{
    // The same 600 by 800 size for both lists, so both pay the layout cost of the same visible
    // area per toggle.
    list.resize(600, 800);
    // Shown so that setVisible on the bound rows does the relayout a visible page does. Hiding
    // children of a hidden parent would cost less.
    list.show();
    // Flushes the events of the first show (layout and expose) before timing, so the first
    // iteration does not pay for them.
    QCoreApplication::processEvents();
    // Starts false so the first iteration turns the switch on and each later one flips it: on,
    // off, on... Every write is a real change.
    bool on = false;
    for (auto _ : state) {
        on = !on;
        settings.setSwitch(on);
        // With no arguments, sendPostedEvents delivers every event posted for this thread,
        // including the layout requests that showing and hiding leave. Their cost is counted in
        // the iteration.
        QCoreApplication::sendPostedEvents();
    }
}

// The control is built before the timed loop; only the toggles are timed.
static void BM_ToggleBoundSwitch(benchmark::State& state)
{
    BenchSettings settings;
    // Built once here and left alive while toggleSwitch shows and drives it.
    PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
    toggleSwitch(state, list, settings);
    // The label matches the 50 rows whose VisibleBound names Switch:true.
    state.SetLabel("50 bound rows shown or hidden");
}
BENCHMARK(BM_ToggleBoundSwitch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor takes the same number of toggles, flushed the same way, against the slot connected in
// PlainList's constructor.
static void BM_TogglePlainListFloor(benchmark::State& state)
{
    BenchSettings settings;
    PlainList list(&settings);
    // The scroll area is passed because PlainList is not a widget; the area is what gets resized
    // and shown.
    toggleSwitch(state, *list.area, settings);
}
BENCHMARK(BM_TogglePlainListFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Writes 1, 2, 3, ... into P000, an int property in Group 0 that no VisibleBound names. Each
// iteration is therefore a real change that touches no condition.
template<typename List>
void changeUnbound(benchmark::State& state, List& list, BenchSettings& settings)
{
    // The list is neither shown nor resized here. It stays alive for the whole loop, is marked as
    // used, and its bindings answer each change.
    benchmark::DoNotOptimize(&list);
    int value = 0;
    for (auto _ : state) {
        // Pre-increment starts at 1. A fresh BenchSettings never received 1 from this loop before,
        // so even the first write is a change from the value it held.
        settings.setP000(++value);
        // Delivers the queued events this change leaves, so the time of a change includes the
        // editor's update.
        QCoreApplication::sendPostedEvents();
    }
}

// The control is built outside the timed loop; only the single property change and its posted
// events are timed.
static void BM_ChangeUnboundProperty(benchmark::State& state)
{
    BenchSettings settings;
    PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
    changeUnbound(state, list, settings);
    // The label names the case: P000 appears in no VisibleBound.
    state.SetLabel("a property no condition names");
}
BENCHMARK(BM_ChangeUnboundProperty)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor's P000 editor is a QSpinBox whose setValue is called directly by the NOTIFY
// connection, so nothing is left to post.
static void BM_ChangePlainListFloor(benchmark::State& state)
{
    BenchSettings settings;
    // Kept alive on the stack across the loop, so its bindings are connected while the changes
    // run.
    PlainList list(&settings);
    changeUnbound(state, list, settings);
}
BENCHMARK(BM_ChangePlainListFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every benchmark above runs under this QApplication, which must exist before any widget is made.
int main(int argc, char** argv)
{
    // Set unconditionally, and before QApplication, which picks its platform plugin when it is
    // constructed. offscreen lets show() and layout run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The style and the light theme are loaded from resources and selected before any benchmark
    // runs, so no timed build pays for loading them.
    StyleHelper::Instance()->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    using Bench::Goal;
    // Worked examples of the ratio goals: at a plain build median of 2 ms of CPU time, the control
    // may take up to 8 ms. At 100 us per plain toggle, it may take up to 300 us. The change of an
    // unbound property must stay within 50 us, with the plain binding's time shown beside it.
    return Bench::runBenchmarks(
        argc, argv, "bench_propertylist",
        // Each row of the list carries more than a stock editor: a default
        // button with its tooltip and accessible name, a translated name
        // label, its theme and visibility bindings.
        {Goal::ratio("property list, build 200 rows / plain Qt editors", "BM_BuildListControl",
                     "BM_BuildPlainListFloor", 4.0, Goal::CpuTime),
         Goal::ratio("property list, toggle 50 bound rows / plain slot", "BM_ToggleBoundSwitch",
                     "BM_TogglePlainListFloor", 3.0, Goal::CpuTime),
         // The editors take a new value queued (an event per change), and a
         // person changes one value at a time: an absolute goal, shown
         // beside the plain binding.
         Goal::time("property list, change an unbound property", "BM_ChangeUnboundProperty", 50, 1.0, "us",
                    Goal::CpuTime)
             .beside("BM_ChangePlainListFloor")});
}

#include "bench_propertylist.moc"
