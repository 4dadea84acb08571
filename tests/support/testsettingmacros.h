/*
 * TEST_SETTING expands inside a class body into a public getter, setter, reset and change signal,
 * then leaves the access at private with the stored member initialised to Initial. The setter
 * stores the value before it emits changed##Name and calls changedProperty with the name as a
 * string, so a slot reading the getter already sees the new value. Type must support == and
 * copying. Reset goes through the setter, so it emits nothing when the value already equals
 * Initial. TEST_PROPERTY declares a Q_PROPERTY naming the members that TEST_SETTING creates for
 * the same Name.
 */
#pragma once

// Settings declared in tests as the application declares its own: getter,
// setter that returns on an unchanged value, reset to an initial value, a
// change signal and changedProperty(name). Meant for ZRSettings subclasses.

#define TEST_SETTING(Type, Name, Initial)                                                                      \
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
    void reset##Name() { set##Name(Initial); }                                                                 \
    Q_SIGNAL void changed##Name(Type value);                                                                   \
                                                                                                               \
private:                                                                                                       \
    Type m_##Name = Initial;

// The class info key is Name joined to "Editable" by literal concatenation, so a Name of width
// gives the key "widthEditable".
#define TEST_PROPERTY(Type, Name)                                                                              \
    Q_PROPERTY(Type Name READ get##Name WRITE set##Name RESET reset##Name NOTIFY changed##Name)                \
    Q_CLASSINFO(#Name "Editable", "true")
