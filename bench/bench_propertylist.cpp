#include "core/zrsettings.h"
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

#define BENCH_SETTING(Type, Name, Initial)                                                                     \
public:                                                                                                        \
    Type get##Name() const { return m_##Name; }                                                                \
    void set##Name(Type value)                                                                                 \
    {                                                                                                          \
        if (m_##Name == value)                                                                                 \
            return;                                                                                            \
        m_##Name = value;                                                                                      \
        emit changed##Name(value);                                                                             \
        changedProperty(QStringLiteral(#Name));                                                                \
    }                                                                                                          \
    Q_SIGNAL void changed##Name(Type value);                                                                   \
                                                                                                               \
private:                                                                                                       \
    Type m_##Name = Initial;

#define BENCH_PROPERTY(Type, Name)                                                                             \
    Q_PROPERTY(Type Name READ get##Name WRITE set##Name NOTIFY changed##Name)                                 \
    Q_CLASSINFO(#Name "Editable", "true")

class BenchSettings : public ZRSettings
{
    Q_OBJECT
public:
    enum Mode { Mode_A, Mode_B, Mode_C };
    Q_ENUM(Mode)

    BENCH_PROPERTY(bool, Switch)
    Q_CLASSINFO("SwitchCategory", "Group 0")
    BENCH_PROPERTY(int, P000)
    Q_CLASSINFO("P000Category", "Group 0")
    BENCH_PROPERTY(double, P001)
    Q_CLASSINFO("P001Category", "Group 1")
    BENCH_PROPERTY(bool, P002)
    Q_CLASSINFO("P002Category", "Group 2")
    BENCH_PROPERTY(QString, P003)
    Q_CLASSINFO("P003Category", "Group 3")
    Q_CLASSINFO("P003VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P004)
    Q_CLASSINFO("P004Category", "Group 4")
    BENCH_PROPERTY(int, P005)
    Q_CLASSINFO("P005Category", "Group 5")
    BENCH_PROPERTY(double, P006)
    Q_CLASSINFO("P006Category", "Group 6")
    BENCH_PROPERTY(bool, P007)
    Q_CLASSINFO("P007Category", "Group 7")
    Q_CLASSINFO("P007VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P008)
    Q_CLASSINFO("P008Category", "Group 8")
    BENCH_PROPERTY(Mode, P009)
    Q_CLASSINFO("P009Category", "Group 9")
    BENCH_PROPERTY(int, P010)
    Q_CLASSINFO("P010Category", "Group 0")
    BENCH_PROPERTY(double, P011)
    Q_CLASSINFO("P011Category", "Group 1")
    Q_CLASSINFO("P011VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P012)
    Q_CLASSINFO("P012Category", "Group 2")
    BENCH_PROPERTY(QString, P013)
    Q_CLASSINFO("P013Category", "Group 3")
    BENCH_PROPERTY(Mode, P014)
    Q_CLASSINFO("P014Category", "Group 4")
    BENCH_PROPERTY(int, P015)
    Q_CLASSINFO("P015Category", "Group 5")
    Q_CLASSINFO("P015VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P016)
    Q_CLASSINFO("P016Category", "Group 6")
    BENCH_PROPERTY(bool, P017)
    Q_CLASSINFO("P017Category", "Group 7")
    BENCH_PROPERTY(QString, P018)
    Q_CLASSINFO("P018Category", "Group 8")
    BENCH_PROPERTY(Mode, P019)
    Q_CLASSINFO("P019Category", "Group 9")
    Q_CLASSINFO("P019VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P020)
    Q_CLASSINFO("P020Category", "Group 0")
    BENCH_PROPERTY(double, P021)
    Q_CLASSINFO("P021Category", "Group 1")
    BENCH_PROPERTY(bool, P022)
    Q_CLASSINFO("P022Category", "Group 2")
    BENCH_PROPERTY(QString, P023)
    Q_CLASSINFO("P023Category", "Group 3")
    Q_CLASSINFO("P023VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P024)
    Q_CLASSINFO("P024Category", "Group 4")
    BENCH_PROPERTY(int, P025)
    Q_CLASSINFO("P025Category", "Group 5")
    BENCH_PROPERTY(double, P026)
    Q_CLASSINFO("P026Category", "Group 6")
    BENCH_PROPERTY(bool, P027)
    Q_CLASSINFO("P027Category", "Group 7")
    Q_CLASSINFO("P027VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P028)
    Q_CLASSINFO("P028Category", "Group 8")
    BENCH_PROPERTY(Mode, P029)
    Q_CLASSINFO("P029Category", "Group 9")
    BENCH_PROPERTY(int, P030)
    Q_CLASSINFO("P030Category", "Group 0")
    BENCH_PROPERTY(double, P031)
    Q_CLASSINFO("P031Category", "Group 1")
    Q_CLASSINFO("P031VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P032)
    Q_CLASSINFO("P032Category", "Group 2")
    BENCH_PROPERTY(QString, P033)
    Q_CLASSINFO("P033Category", "Group 3")
    BENCH_PROPERTY(Mode, P034)
    Q_CLASSINFO("P034Category", "Group 4")
    BENCH_PROPERTY(int, P035)
    Q_CLASSINFO("P035Category", "Group 5")
    Q_CLASSINFO("P035VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P036)
    Q_CLASSINFO("P036Category", "Group 6")
    BENCH_PROPERTY(bool, P037)
    Q_CLASSINFO("P037Category", "Group 7")
    BENCH_PROPERTY(QString, P038)
    Q_CLASSINFO("P038Category", "Group 8")
    BENCH_PROPERTY(Mode, P039)
    Q_CLASSINFO("P039Category", "Group 9")
    Q_CLASSINFO("P039VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P040)
    Q_CLASSINFO("P040Category", "Group 0")
    BENCH_PROPERTY(double, P041)
    Q_CLASSINFO("P041Category", "Group 1")
    BENCH_PROPERTY(bool, P042)
    Q_CLASSINFO("P042Category", "Group 2")
    BENCH_PROPERTY(QString, P043)
    Q_CLASSINFO("P043Category", "Group 3")
    Q_CLASSINFO("P043VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P044)
    Q_CLASSINFO("P044Category", "Group 4")
    BENCH_PROPERTY(int, P045)
    Q_CLASSINFO("P045Category", "Group 5")
    BENCH_PROPERTY(double, P046)
    Q_CLASSINFO("P046Category", "Group 6")
    BENCH_PROPERTY(bool, P047)
    Q_CLASSINFO("P047Category", "Group 7")
    Q_CLASSINFO("P047VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P048)
    Q_CLASSINFO("P048Category", "Group 8")
    BENCH_PROPERTY(Mode, P049)
    Q_CLASSINFO("P049Category", "Group 9")
    BENCH_PROPERTY(int, P050)
    Q_CLASSINFO("P050Category", "Group 0")
    BENCH_PROPERTY(double, P051)
    Q_CLASSINFO("P051Category", "Group 1")
    Q_CLASSINFO("P051VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P052)
    Q_CLASSINFO("P052Category", "Group 2")
    BENCH_PROPERTY(QString, P053)
    Q_CLASSINFO("P053Category", "Group 3")
    BENCH_PROPERTY(Mode, P054)
    Q_CLASSINFO("P054Category", "Group 4")
    BENCH_PROPERTY(int, P055)
    Q_CLASSINFO("P055Category", "Group 5")
    Q_CLASSINFO("P055VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P056)
    Q_CLASSINFO("P056Category", "Group 6")
    BENCH_PROPERTY(bool, P057)
    Q_CLASSINFO("P057Category", "Group 7")
    BENCH_PROPERTY(QString, P058)
    Q_CLASSINFO("P058Category", "Group 8")
    BENCH_PROPERTY(Mode, P059)
    Q_CLASSINFO("P059Category", "Group 9")
    Q_CLASSINFO("P059VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P060)
    Q_CLASSINFO("P060Category", "Group 0")
    BENCH_PROPERTY(double, P061)
    Q_CLASSINFO("P061Category", "Group 1")
    BENCH_PROPERTY(bool, P062)
    Q_CLASSINFO("P062Category", "Group 2")
    BENCH_PROPERTY(QString, P063)
    Q_CLASSINFO("P063Category", "Group 3")
    Q_CLASSINFO("P063VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P064)
    Q_CLASSINFO("P064Category", "Group 4")
    BENCH_PROPERTY(int, P065)
    Q_CLASSINFO("P065Category", "Group 5")
    BENCH_PROPERTY(double, P066)
    Q_CLASSINFO("P066Category", "Group 6")
    BENCH_PROPERTY(bool, P067)
    Q_CLASSINFO("P067Category", "Group 7")
    Q_CLASSINFO("P067VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P068)
    Q_CLASSINFO("P068Category", "Group 8")
    BENCH_PROPERTY(Mode, P069)
    Q_CLASSINFO("P069Category", "Group 9")
    BENCH_PROPERTY(int, P070)
    Q_CLASSINFO("P070Category", "Group 0")
    BENCH_PROPERTY(double, P071)
    Q_CLASSINFO("P071Category", "Group 1")
    Q_CLASSINFO("P071VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P072)
    Q_CLASSINFO("P072Category", "Group 2")
    BENCH_PROPERTY(QString, P073)
    Q_CLASSINFO("P073Category", "Group 3")
    BENCH_PROPERTY(Mode, P074)
    Q_CLASSINFO("P074Category", "Group 4")
    BENCH_PROPERTY(int, P075)
    Q_CLASSINFO("P075Category", "Group 5")
    Q_CLASSINFO("P075VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P076)
    Q_CLASSINFO("P076Category", "Group 6")
    BENCH_PROPERTY(bool, P077)
    Q_CLASSINFO("P077Category", "Group 7")
    BENCH_PROPERTY(QString, P078)
    Q_CLASSINFO("P078Category", "Group 8")
    BENCH_PROPERTY(Mode, P079)
    Q_CLASSINFO("P079Category", "Group 9")
    Q_CLASSINFO("P079VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P080)
    Q_CLASSINFO("P080Category", "Group 0")
    BENCH_PROPERTY(double, P081)
    Q_CLASSINFO("P081Category", "Group 1")
    BENCH_PROPERTY(bool, P082)
    Q_CLASSINFO("P082Category", "Group 2")
    BENCH_PROPERTY(QString, P083)
    Q_CLASSINFO("P083Category", "Group 3")
    Q_CLASSINFO("P083VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P084)
    Q_CLASSINFO("P084Category", "Group 4")
    BENCH_PROPERTY(int, P085)
    Q_CLASSINFO("P085Category", "Group 5")
    BENCH_PROPERTY(double, P086)
    Q_CLASSINFO("P086Category", "Group 6")
    BENCH_PROPERTY(bool, P087)
    Q_CLASSINFO("P087Category", "Group 7")
    Q_CLASSINFO("P087VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P088)
    Q_CLASSINFO("P088Category", "Group 8")
    BENCH_PROPERTY(Mode, P089)
    Q_CLASSINFO("P089Category", "Group 9")
    BENCH_PROPERTY(int, P090)
    Q_CLASSINFO("P090Category", "Group 0")
    BENCH_PROPERTY(double, P091)
    Q_CLASSINFO("P091Category", "Group 1")
    Q_CLASSINFO("P091VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P092)
    Q_CLASSINFO("P092Category", "Group 2")
    BENCH_PROPERTY(QString, P093)
    Q_CLASSINFO("P093Category", "Group 3")
    BENCH_PROPERTY(Mode, P094)
    Q_CLASSINFO("P094Category", "Group 4")
    BENCH_PROPERTY(int, P095)
    Q_CLASSINFO("P095Category", "Group 5")
    Q_CLASSINFO("P095VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P096)
    Q_CLASSINFO("P096Category", "Group 6")
    BENCH_PROPERTY(bool, P097)
    Q_CLASSINFO("P097Category", "Group 7")
    BENCH_PROPERTY(QString, P098)
    Q_CLASSINFO("P098Category", "Group 8")
    BENCH_PROPERTY(Mode, P099)
    Q_CLASSINFO("P099Category", "Group 9")
    Q_CLASSINFO("P099VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P100)
    Q_CLASSINFO("P100Category", "Group 0")
    BENCH_PROPERTY(double, P101)
    Q_CLASSINFO("P101Category", "Group 1")
    BENCH_PROPERTY(bool, P102)
    Q_CLASSINFO("P102Category", "Group 2")
    BENCH_PROPERTY(QString, P103)
    Q_CLASSINFO("P103Category", "Group 3")
    Q_CLASSINFO("P103VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P104)
    Q_CLASSINFO("P104Category", "Group 4")
    BENCH_PROPERTY(int, P105)
    Q_CLASSINFO("P105Category", "Group 5")
    BENCH_PROPERTY(double, P106)
    Q_CLASSINFO("P106Category", "Group 6")
    BENCH_PROPERTY(bool, P107)
    Q_CLASSINFO("P107Category", "Group 7")
    Q_CLASSINFO("P107VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P108)
    Q_CLASSINFO("P108Category", "Group 8")
    BENCH_PROPERTY(Mode, P109)
    Q_CLASSINFO("P109Category", "Group 9")
    BENCH_PROPERTY(int, P110)
    Q_CLASSINFO("P110Category", "Group 0")
    BENCH_PROPERTY(double, P111)
    Q_CLASSINFO("P111Category", "Group 1")
    Q_CLASSINFO("P111VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P112)
    Q_CLASSINFO("P112Category", "Group 2")
    BENCH_PROPERTY(QString, P113)
    Q_CLASSINFO("P113Category", "Group 3")
    BENCH_PROPERTY(Mode, P114)
    Q_CLASSINFO("P114Category", "Group 4")
    BENCH_PROPERTY(int, P115)
    Q_CLASSINFO("P115Category", "Group 5")
    Q_CLASSINFO("P115VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P116)
    Q_CLASSINFO("P116Category", "Group 6")
    BENCH_PROPERTY(bool, P117)
    Q_CLASSINFO("P117Category", "Group 7")
    BENCH_PROPERTY(QString, P118)
    Q_CLASSINFO("P118Category", "Group 8")
    BENCH_PROPERTY(Mode, P119)
    Q_CLASSINFO("P119Category", "Group 9")
    Q_CLASSINFO("P119VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P120)
    Q_CLASSINFO("P120Category", "Group 0")
    BENCH_PROPERTY(double, P121)
    Q_CLASSINFO("P121Category", "Group 1")
    BENCH_PROPERTY(bool, P122)
    Q_CLASSINFO("P122Category", "Group 2")
    BENCH_PROPERTY(QString, P123)
    Q_CLASSINFO("P123Category", "Group 3")
    Q_CLASSINFO("P123VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P124)
    Q_CLASSINFO("P124Category", "Group 4")
    BENCH_PROPERTY(int, P125)
    Q_CLASSINFO("P125Category", "Group 5")
    BENCH_PROPERTY(double, P126)
    Q_CLASSINFO("P126Category", "Group 6")
    BENCH_PROPERTY(bool, P127)
    Q_CLASSINFO("P127Category", "Group 7")
    Q_CLASSINFO("P127VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P128)
    Q_CLASSINFO("P128Category", "Group 8")
    BENCH_PROPERTY(Mode, P129)
    Q_CLASSINFO("P129Category", "Group 9")
    BENCH_PROPERTY(int, P130)
    Q_CLASSINFO("P130Category", "Group 0")
    BENCH_PROPERTY(double, P131)
    Q_CLASSINFO("P131Category", "Group 1")
    Q_CLASSINFO("P131VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P132)
    Q_CLASSINFO("P132Category", "Group 2")
    BENCH_PROPERTY(QString, P133)
    Q_CLASSINFO("P133Category", "Group 3")
    BENCH_PROPERTY(Mode, P134)
    Q_CLASSINFO("P134Category", "Group 4")
    BENCH_PROPERTY(int, P135)
    Q_CLASSINFO("P135Category", "Group 5")
    Q_CLASSINFO("P135VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P136)
    Q_CLASSINFO("P136Category", "Group 6")
    BENCH_PROPERTY(bool, P137)
    Q_CLASSINFO("P137Category", "Group 7")
    BENCH_PROPERTY(QString, P138)
    Q_CLASSINFO("P138Category", "Group 8")
    BENCH_PROPERTY(Mode, P139)
    Q_CLASSINFO("P139Category", "Group 9")
    Q_CLASSINFO("P139VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P140)
    Q_CLASSINFO("P140Category", "Group 0")
    BENCH_PROPERTY(double, P141)
    Q_CLASSINFO("P141Category", "Group 1")
    BENCH_PROPERTY(bool, P142)
    Q_CLASSINFO("P142Category", "Group 2")
    BENCH_PROPERTY(QString, P143)
    Q_CLASSINFO("P143Category", "Group 3")
    Q_CLASSINFO("P143VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P144)
    Q_CLASSINFO("P144Category", "Group 4")
    BENCH_PROPERTY(int, P145)
    Q_CLASSINFO("P145Category", "Group 5")
    BENCH_PROPERTY(double, P146)
    Q_CLASSINFO("P146Category", "Group 6")
    BENCH_PROPERTY(bool, P147)
    Q_CLASSINFO("P147Category", "Group 7")
    Q_CLASSINFO("P147VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P148)
    Q_CLASSINFO("P148Category", "Group 8")
    BENCH_PROPERTY(Mode, P149)
    Q_CLASSINFO("P149Category", "Group 9")
    BENCH_PROPERTY(int, P150)
    Q_CLASSINFO("P150Category", "Group 0")
    BENCH_PROPERTY(double, P151)
    Q_CLASSINFO("P151Category", "Group 1")
    Q_CLASSINFO("P151VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P152)
    Q_CLASSINFO("P152Category", "Group 2")
    BENCH_PROPERTY(QString, P153)
    Q_CLASSINFO("P153Category", "Group 3")
    BENCH_PROPERTY(Mode, P154)
    Q_CLASSINFO("P154Category", "Group 4")
    BENCH_PROPERTY(int, P155)
    Q_CLASSINFO("P155Category", "Group 5")
    Q_CLASSINFO("P155VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P156)
    Q_CLASSINFO("P156Category", "Group 6")
    BENCH_PROPERTY(bool, P157)
    Q_CLASSINFO("P157Category", "Group 7")
    BENCH_PROPERTY(QString, P158)
    Q_CLASSINFO("P158Category", "Group 8")
    BENCH_PROPERTY(Mode, P159)
    Q_CLASSINFO("P159Category", "Group 9")
    Q_CLASSINFO("P159VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P160)
    Q_CLASSINFO("P160Category", "Group 0")
    BENCH_PROPERTY(double, P161)
    Q_CLASSINFO("P161Category", "Group 1")
    BENCH_PROPERTY(bool, P162)
    Q_CLASSINFO("P162Category", "Group 2")
    BENCH_PROPERTY(QString, P163)
    Q_CLASSINFO("P163Category", "Group 3")
    Q_CLASSINFO("P163VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P164)
    Q_CLASSINFO("P164Category", "Group 4")
    BENCH_PROPERTY(int, P165)
    Q_CLASSINFO("P165Category", "Group 5")
    BENCH_PROPERTY(double, P166)
    Q_CLASSINFO("P166Category", "Group 6")
    BENCH_PROPERTY(bool, P167)
    Q_CLASSINFO("P167Category", "Group 7")
    Q_CLASSINFO("P167VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P168)
    Q_CLASSINFO("P168Category", "Group 8")
    BENCH_PROPERTY(Mode, P169)
    Q_CLASSINFO("P169Category", "Group 9")
    BENCH_PROPERTY(int, P170)
    Q_CLASSINFO("P170Category", "Group 0")
    BENCH_PROPERTY(double, P171)
    Q_CLASSINFO("P171Category", "Group 1")
    Q_CLASSINFO("P171VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P172)
    Q_CLASSINFO("P172Category", "Group 2")
    BENCH_PROPERTY(QString, P173)
    Q_CLASSINFO("P173Category", "Group 3")
    BENCH_PROPERTY(Mode, P174)
    Q_CLASSINFO("P174Category", "Group 4")
    BENCH_PROPERTY(int, P175)
    Q_CLASSINFO("P175Category", "Group 5")
    Q_CLASSINFO("P175VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P176)
    Q_CLASSINFO("P176Category", "Group 6")
    BENCH_PROPERTY(bool, P177)
    Q_CLASSINFO("P177Category", "Group 7")
    BENCH_PROPERTY(QString, P178)
    Q_CLASSINFO("P178Category", "Group 8")
    BENCH_PROPERTY(Mode, P179)
    Q_CLASSINFO("P179Category", "Group 9")
    Q_CLASSINFO("P179VisibleBound", "Switch:true")
    BENCH_PROPERTY(int, P180)
    Q_CLASSINFO("P180Category", "Group 0")
    BENCH_PROPERTY(double, P181)
    Q_CLASSINFO("P181Category", "Group 1")
    BENCH_PROPERTY(bool, P182)
    Q_CLASSINFO("P182Category", "Group 2")
    BENCH_PROPERTY(QString, P183)
    Q_CLASSINFO("P183Category", "Group 3")
    Q_CLASSINFO("P183VisibleBound", "Switch:true")
    BENCH_PROPERTY(Mode, P184)
    Q_CLASSINFO("P184Category", "Group 4")
    BENCH_PROPERTY(int, P185)
    Q_CLASSINFO("P185Category", "Group 5")
    BENCH_PROPERTY(double, P186)
    Q_CLASSINFO("P186Category", "Group 6")
    BENCH_PROPERTY(bool, P187)
    Q_CLASSINFO("P187Category", "Group 7")
    Q_CLASSINFO("P187VisibleBound", "Switch:true")
    BENCH_PROPERTY(QString, P188)
    Q_CLASSINFO("P188Category", "Group 8")
    BENCH_PROPERTY(Mode, P189)
    Q_CLASSINFO("P189Category", "Group 9")
    BENCH_PROPERTY(int, P190)
    Q_CLASSINFO("P190Category", "Group 0")
    BENCH_PROPERTY(double, P191)
    Q_CLASSINFO("P191Category", "Group 1")
    Q_CLASSINFO("P191VisibleBound", "Switch:true")
    BENCH_PROPERTY(bool, P192)
    Q_CLASSINFO("P192Category", "Group 2")
    BENCH_PROPERTY(QString, P193)
    Q_CLASSINFO("P193Category", "Group 3")
    BENCH_PROPERTY(Mode, P194)
    Q_CLASSINFO("P194Category", "Group 4")
    BENCH_PROPERTY(int, P195)
    Q_CLASSINFO("P195Category", "Group 5")
    Q_CLASSINFO("P195VisibleBound", "Switch:true")
    BENCH_PROPERTY(double, P196)
    Q_CLASSINFO("P196Category", "Group 6")
    BENCH_PROPERTY(bool, P197)
    Q_CLASSINFO("P197Category", "Group 7")
    BENCH_PROPERTY(QString, P198)
    Q_CLASSINFO("P198Category", "Group 8")
    BENCH_PROPERTY(Mode, P199)
    Q_CLASSINFO("P199Category", "Group 9")
    Q_CLASSINFO("P199VisibleBound", "Switch:true")

public:
    explicit BenchSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    BENCH_SETTING(bool, Switch, false)
    BENCH_SETTING(int, P000, 0)
    BENCH_SETTING(double, P001, 0.5)
    BENCH_SETTING(bool, P002, false)
    BENCH_SETTING(QString, P003, QString())
    BENCH_SETTING(Mode, P004, Mode_A)
    BENCH_SETTING(int, P005, 0)
    BENCH_SETTING(double, P006, 0.5)
    BENCH_SETTING(bool, P007, false)
    BENCH_SETTING(QString, P008, QString())
    BENCH_SETTING(Mode, P009, Mode_A)
    BENCH_SETTING(int, P010, 0)
    BENCH_SETTING(double, P011, 0.5)
    BENCH_SETTING(bool, P012, false)
    BENCH_SETTING(QString, P013, QString())
    BENCH_SETTING(Mode, P014, Mode_A)
    BENCH_SETTING(int, P015, 0)
    BENCH_SETTING(double, P016, 0.5)
    BENCH_SETTING(bool, P017, false)
    BENCH_SETTING(QString, P018, QString())
    BENCH_SETTING(Mode, P019, Mode_A)
    BENCH_SETTING(int, P020, 0)
    BENCH_SETTING(double, P021, 0.5)
    BENCH_SETTING(bool, P022, false)
    BENCH_SETTING(QString, P023, QString())
    BENCH_SETTING(Mode, P024, Mode_A)
    BENCH_SETTING(int, P025, 0)
    BENCH_SETTING(double, P026, 0.5)
    BENCH_SETTING(bool, P027, false)
    BENCH_SETTING(QString, P028, QString())
    BENCH_SETTING(Mode, P029, Mode_A)
    BENCH_SETTING(int, P030, 0)
    BENCH_SETTING(double, P031, 0.5)
    BENCH_SETTING(bool, P032, false)
    BENCH_SETTING(QString, P033, QString())
    BENCH_SETTING(Mode, P034, Mode_A)
    BENCH_SETTING(int, P035, 0)
    BENCH_SETTING(double, P036, 0.5)
    BENCH_SETTING(bool, P037, false)
    BENCH_SETTING(QString, P038, QString())
    BENCH_SETTING(Mode, P039, Mode_A)
    BENCH_SETTING(int, P040, 0)
    BENCH_SETTING(double, P041, 0.5)
    BENCH_SETTING(bool, P042, false)
    BENCH_SETTING(QString, P043, QString())
    BENCH_SETTING(Mode, P044, Mode_A)
    BENCH_SETTING(int, P045, 0)
    BENCH_SETTING(double, P046, 0.5)
    BENCH_SETTING(bool, P047, false)
    BENCH_SETTING(QString, P048, QString())
    BENCH_SETTING(Mode, P049, Mode_A)
    BENCH_SETTING(int, P050, 0)
    BENCH_SETTING(double, P051, 0.5)
    BENCH_SETTING(bool, P052, false)
    BENCH_SETTING(QString, P053, QString())
    BENCH_SETTING(Mode, P054, Mode_A)
    BENCH_SETTING(int, P055, 0)
    BENCH_SETTING(double, P056, 0.5)
    BENCH_SETTING(bool, P057, false)
    BENCH_SETTING(QString, P058, QString())
    BENCH_SETTING(Mode, P059, Mode_A)
    BENCH_SETTING(int, P060, 0)
    BENCH_SETTING(double, P061, 0.5)
    BENCH_SETTING(bool, P062, false)
    BENCH_SETTING(QString, P063, QString())
    BENCH_SETTING(Mode, P064, Mode_A)
    BENCH_SETTING(int, P065, 0)
    BENCH_SETTING(double, P066, 0.5)
    BENCH_SETTING(bool, P067, false)
    BENCH_SETTING(QString, P068, QString())
    BENCH_SETTING(Mode, P069, Mode_A)
    BENCH_SETTING(int, P070, 0)
    BENCH_SETTING(double, P071, 0.5)
    BENCH_SETTING(bool, P072, false)
    BENCH_SETTING(QString, P073, QString())
    BENCH_SETTING(Mode, P074, Mode_A)
    BENCH_SETTING(int, P075, 0)
    BENCH_SETTING(double, P076, 0.5)
    BENCH_SETTING(bool, P077, false)
    BENCH_SETTING(QString, P078, QString())
    BENCH_SETTING(Mode, P079, Mode_A)
    BENCH_SETTING(int, P080, 0)
    BENCH_SETTING(double, P081, 0.5)
    BENCH_SETTING(bool, P082, false)
    BENCH_SETTING(QString, P083, QString())
    BENCH_SETTING(Mode, P084, Mode_A)
    BENCH_SETTING(int, P085, 0)
    BENCH_SETTING(double, P086, 0.5)
    BENCH_SETTING(bool, P087, false)
    BENCH_SETTING(QString, P088, QString())
    BENCH_SETTING(Mode, P089, Mode_A)
    BENCH_SETTING(int, P090, 0)
    BENCH_SETTING(double, P091, 0.5)
    BENCH_SETTING(bool, P092, false)
    BENCH_SETTING(QString, P093, QString())
    BENCH_SETTING(Mode, P094, Mode_A)
    BENCH_SETTING(int, P095, 0)
    BENCH_SETTING(double, P096, 0.5)
    BENCH_SETTING(bool, P097, false)
    BENCH_SETTING(QString, P098, QString())
    BENCH_SETTING(Mode, P099, Mode_A)
    BENCH_SETTING(int, P100, 0)
    BENCH_SETTING(double, P101, 0.5)
    BENCH_SETTING(bool, P102, false)
    BENCH_SETTING(QString, P103, QString())
    BENCH_SETTING(Mode, P104, Mode_A)
    BENCH_SETTING(int, P105, 0)
    BENCH_SETTING(double, P106, 0.5)
    BENCH_SETTING(bool, P107, false)
    BENCH_SETTING(QString, P108, QString())
    BENCH_SETTING(Mode, P109, Mode_A)
    BENCH_SETTING(int, P110, 0)
    BENCH_SETTING(double, P111, 0.5)
    BENCH_SETTING(bool, P112, false)
    BENCH_SETTING(QString, P113, QString())
    BENCH_SETTING(Mode, P114, Mode_A)
    BENCH_SETTING(int, P115, 0)
    BENCH_SETTING(double, P116, 0.5)
    BENCH_SETTING(bool, P117, false)
    BENCH_SETTING(QString, P118, QString())
    BENCH_SETTING(Mode, P119, Mode_A)
    BENCH_SETTING(int, P120, 0)
    BENCH_SETTING(double, P121, 0.5)
    BENCH_SETTING(bool, P122, false)
    BENCH_SETTING(QString, P123, QString())
    BENCH_SETTING(Mode, P124, Mode_A)
    BENCH_SETTING(int, P125, 0)
    BENCH_SETTING(double, P126, 0.5)
    BENCH_SETTING(bool, P127, false)
    BENCH_SETTING(QString, P128, QString())
    BENCH_SETTING(Mode, P129, Mode_A)
    BENCH_SETTING(int, P130, 0)
    BENCH_SETTING(double, P131, 0.5)
    BENCH_SETTING(bool, P132, false)
    BENCH_SETTING(QString, P133, QString())
    BENCH_SETTING(Mode, P134, Mode_A)
    BENCH_SETTING(int, P135, 0)
    BENCH_SETTING(double, P136, 0.5)
    BENCH_SETTING(bool, P137, false)
    BENCH_SETTING(QString, P138, QString())
    BENCH_SETTING(Mode, P139, Mode_A)
    BENCH_SETTING(int, P140, 0)
    BENCH_SETTING(double, P141, 0.5)
    BENCH_SETTING(bool, P142, false)
    BENCH_SETTING(QString, P143, QString())
    BENCH_SETTING(Mode, P144, Mode_A)
    BENCH_SETTING(int, P145, 0)
    BENCH_SETTING(double, P146, 0.5)
    BENCH_SETTING(bool, P147, false)
    BENCH_SETTING(QString, P148, QString())
    BENCH_SETTING(Mode, P149, Mode_A)
    BENCH_SETTING(int, P150, 0)
    BENCH_SETTING(double, P151, 0.5)
    BENCH_SETTING(bool, P152, false)
    BENCH_SETTING(QString, P153, QString())
    BENCH_SETTING(Mode, P154, Mode_A)
    BENCH_SETTING(int, P155, 0)
    BENCH_SETTING(double, P156, 0.5)
    BENCH_SETTING(bool, P157, false)
    BENCH_SETTING(QString, P158, QString())
    BENCH_SETTING(Mode, P159, Mode_A)
    BENCH_SETTING(int, P160, 0)
    BENCH_SETTING(double, P161, 0.5)
    BENCH_SETTING(bool, P162, false)
    BENCH_SETTING(QString, P163, QString())
    BENCH_SETTING(Mode, P164, Mode_A)
    BENCH_SETTING(int, P165, 0)
    BENCH_SETTING(double, P166, 0.5)
    BENCH_SETTING(bool, P167, false)
    BENCH_SETTING(QString, P168, QString())
    BENCH_SETTING(Mode, P169, Mode_A)
    BENCH_SETTING(int, P170, 0)
    BENCH_SETTING(double, P171, 0.5)
    BENCH_SETTING(bool, P172, false)
    BENCH_SETTING(QString, P173, QString())
    BENCH_SETTING(Mode, P174, Mode_A)
    BENCH_SETTING(int, P175, 0)
    BENCH_SETTING(double, P176, 0.5)
    BENCH_SETTING(bool, P177, false)
    BENCH_SETTING(QString, P178, QString())
    BENCH_SETTING(Mode, P179, Mode_A)
    BENCH_SETTING(int, P180, 0)
    BENCH_SETTING(double, P181, 0.5)
    BENCH_SETTING(bool, P182, false)
    BENCH_SETTING(QString, P183, QString())
    BENCH_SETTING(Mode, P184, Mode_A)
    BENCH_SETTING(int, P185, 0)
    BENCH_SETTING(double, P186, 0.5)
    BENCH_SETTING(bool, P187, false)
    BENCH_SETTING(QString, P188, QString())
    BENCH_SETTING(Mode, P189, Mode_A)
    BENCH_SETTING(int, P190, 0)
    BENCH_SETTING(double, P191, 0.5)
    BENCH_SETTING(bool, P192, false)
    BENCH_SETTING(QString, P193, QString())
    BENCH_SETTING(Mode, P194, Mode_A)
    BENCH_SETTING(int, P195, 0)
    BENCH_SETTING(double, P196, 0.5)
    BENCH_SETTING(bool, P197, false)
    BENCH_SETTING(QString, P198, QString())
    BENCH_SETTING(Mode, P199, Mode_A)
};

// The page as one would write it by hand for exactly these properties.
class PlainList
{
public:
    explicit PlainList(BenchSettings* settings)
    {
        area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        const QMetaObject* meta = settings->metaObject();
        QMap<QString, QList<int>> byCategory;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            byCategory[info(meta, meta->property(i).name(), "Category")].append(i);
        int row = 0;
        for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
            grid->addWidget(new QLabel(it.key()), row++, 0, 1, 2);
            for (int index : it.value()) {
                const QMetaProperty property = meta->property(index);
                auto* label = new QLabel(QString::fromLatin1(property.name()));
                QWidget* editor = makeEditor(settings, property);
                grid->addWidget(label, row, 0);
                grid->addWidget(editor, row++, 1);
                if (info(meta, property.name(), "VisibleBound") == QLatin1String("Switch:true"))
                    bound << label << editor;
            }
        }
        area->setWidget(page);
        showBound(settings->getSwitch());
        QObject::connect(settings, &BenchSettings::changedSwitch, area.get(), [this](bool on) { showBound(on); });
    }

    std::unique_ptr<QScrollArea> area;

private:
    static QString info(const QMetaObject* meta, const char* name, const char* key)
    {
        const int index = meta->indexOfClassInfo((QByteArray(name) + key).constData());
        return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
    }

    void showBound(bool on)
    {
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
        QObject::connect(editor, changed, settings, [settings, property](Value value) {
            property.write(settings, QVariant::fromValue(std::decay_t<Value>(value)));
        });
        const int slot = editor->metaObject()->indexOfMethod(setter);
        QObject::connect(settings, property.notifySignal(), editor, editor->metaObject()->method(slot));
        return editor;
    }

    static QWidget* makeEditor(BenchSettings* settings, const QMetaProperty& property)
    {
        if (property.isEnumType()) {
            auto* combo = new QComboBox;
            const QMetaEnum keys = property.enumerator();
            for (int k = 0; k < keys.keyCount(); ++k)
                combo->addItem(QString::fromLatin1(keys.key(k)));
            combo->setCurrentIndex(property.read(settings).toInt());
            QObject::connect(combo, &QComboBox::currentIndexChanged, settings,
                             [settings, property](int index) { property.write(settings, index); });
            return combo;
        }
        switch (property.userType()) {
        case QMetaType::Int:
            return bind(settings, property, new QSpinBox, &QSpinBox::setValue, &QSpinBox::valueChanged,
                        "setValue(int)");
        case QMetaType::Double:
            return bind(settings, property, new QDoubleSpinBox, &QDoubleSpinBox::setValue,
                        &QDoubleSpinBox::valueChanged, "setValue(double)");
        case QMetaType::Bool:
            return bind(settings, property, new QCheckBox, &QCheckBox::setChecked, &QCheckBox::toggled,
                        "setChecked(bool)");
        default:
            return bind(settings, property, new QLineEdit, &QLineEdit::setText, &QLineEdit::textEdited,
                        "setText(QString)");
        }
    }

    QList<QWidget*> bound;
};

static void BM_BuildListControl(benchmark::State& state)
{
    BenchSettings settings;
    for (auto _ : state) {
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        benchmark::DoNotOptimize(list.getLayout());
    }
    state.SetLabel("200 properties, 10 categories");
}
BENCHMARK(BM_BuildListControl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_BuildPlainListFloor(benchmark::State& state)
{
    BenchSettings settings;
    for (auto _ : state) {
        PlainList list(&settings);
        benchmark::DoNotOptimize(list.area.get());
    }
}
BENCHMARK(BM_BuildPlainListFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Toggles the switch on the shown page `list` until the state is pressed.
template<typename List>
void toggleSwitch(benchmark::State& state, List& list, BenchSettings& settings)
{
    list.resize(600, 800);
    list.show();
    QCoreApplication::processEvents();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        settings.setSwitch(on);
        QCoreApplication::sendPostedEvents();
    }
}

static void BM_ToggleBoundSwitch(benchmark::State& state)
{
    BenchSettings settings;
    PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
    toggleSwitch(state, list, settings);
    state.SetLabel("50 bound rows shown or hidden");
}
BENCHMARK(BM_ToggleBoundSwitch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_TogglePlainListFloor(benchmark::State& state)
{
    BenchSettings settings;
    PlainList list(&settings);
    toggleSwitch(state, *list.area, settings);
}
BENCHMARK(BM_TogglePlainListFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

template<typename List>
void changeUnbound(benchmark::State& state, List& list, BenchSettings& settings)
{
    benchmark::DoNotOptimize(&list);
    int value = 0;
    for (auto _ : state) {
        settings.setP000(++value);
        QCoreApplication::sendPostedEvents();
    }
}

static void BM_ChangeUnboundProperty(benchmark::State& state)
{
    BenchSettings settings;
    PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
    changeUnbound(state, list, settings);
    state.SetLabel("a property no condition names");
}
BENCHMARK(BM_ChangeUnboundProperty)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_ChangePlainListFloor(benchmark::State& state)
{
    BenchSettings settings;
    PlainList list(&settings);
    changeUnbound(state, list, settings);
}
BENCHMARK(BM_ChangePlainListFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StyleHelper::Instance()->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    using Bench::Goal;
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
