#pragma once

// One declaration per settings property. A property of a ZRSettings subclass
// is its Q_PROPERTY line, its class-info entries, its change signal and one
// VASOMER_SETTING line:
//
//     class MySettings : public ZRSettings
//     {
//         Q_OBJECT
//         Q_PROPERTY(double Ratio READ getRatio WRITE setRatio RESET resetRatio NOTIFY changedRatio)
//         Q_CLASSINFO("RatioEditable", "true")
//         Q_CLASSINFO("RatioDefault", "0.2")
//     public:
//         using ZRSettings::ZRSettings;
//         VASOMER_SETTING(double, Ratio)   // public accessors; ends in private:
//     signals:
//         void changedRatio(double value);
//     };
//
// The macro gives the invokable accessors setRatio, getRatio and resetRatio
// (in that order), the static defaultRatio() and the member holding the value.
// The setter returns on an equal value (exact comparison), else stores it,
// emits changedRatio(value) and calls changedProperty("Ratio"), which autosaves.
// The default is the "Default" class-info entry ("DefaultOverride" wins), read
// as a settings file reads that text, worked out once per class; without an
// entry it is the type's empty value. The value starts at the default and the
// reset restores it, so the default is written down only once. (A default
// naming a method, "name()", is not called here: there is no object yet.)
// Each settings class gets a row in a defaults test (tests/support/
// settingdefaults.h), which checks all of this against the class info.
//
// moc follows the #include of this header and expands the macro, which makes
// the accessors invokable. The Q_PROPERTY, Q_CLASSINFO and signal lines stay
// written out: they are the file format and the notify wiring, and a macro
// moc could not expand (a header it cannot find) would drop them silently.

#include <QMetaObject>
#include <QString>
#include <QVariant>

namespace SettingProperty {

// The default of property `name` of `meta` (see above) as a value of the
// property's type; invalid when there is no default entry or the entry is no
// value of the type.
QVariant declaredDefault(const QMetaObject& meta, const char* name);

template<typename T>
T declaredDefault(const QMetaObject& meta, const char* name)
{
    const QVariant value = declaredDefault(meta, name);
    return value.isValid() ? value.value<T>() : T{};
}

} // namespace SettingProperty

#define VASOMER_SETTING(Type, Name)                                                                            \
public:                                                                                                        \
    Q_INVOKABLE void set##Name(Type value)                                                                     \
    {                                                                                                          \
        if (m_##Name == value)                                                                                 \
            return;                                                                                            \
        m_##Name = value;                                                                                      \
        emit changed##Name(value);                                                                             \
        changedProperty(QStringLiteral(#Name));                                                                \
    }                                                                                                          \
    Q_INVOKABLE Type get##Name() const { return m_##Name; }                                                    \
    Q_INVOKABLE void reset##Name() { set##Name(default##Name()); }                                             \
    static Type default##Name()                                                                                \
    {                                                                                                          \
        static const Type value = SettingProperty::declaredDefault<Type>(staticMetaObject, #Name);            \
        return value;                                                                                          \
    }                                                                                                          \
                                                                                                               \
private:                                                                                                       \
    Type m_##Name = default##Name();
