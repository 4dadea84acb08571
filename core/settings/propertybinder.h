#pragma once

#include "core/helpers/connectionhelper.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// Keeps two Q_PROPERTYs of two objects equal (both ways, one way or once), or
// keeps a property equal to the result of a method re-run whenever one of its
// input properties changes. Owns neither object; the binding ends when either
// is destroyed.
class PropertyBinder : public QObject
{
    Q_OBJECT

public:
    enum BindingMode { TwoWay = 0, OneWay = 1, OneTime = 2 };
    Q_ENUM(BindingMode)

    explicit PropertyBinder(QObject* parent = nullptr);
    ~PropertyBinder() override;

    // Copies object1's property to object2's at once and then as the mode
    // says. A property without a notify signal is copied only at once.
    bool bind(QObject* object1, QObject* object2, const QString& property1, const QString& property2,
              BindingMode mode = TwoWay);
    // Writes object1's method result (method given as a signature such as
    // "sum()") to object2's targetProperty, at once and whenever one of the
    // input properties of object1 changes.
    bool bind(QObject* object1, QObject* object2, QStringList inputProperties, QString method,
              const QString& targetProperty);

    bool isBound() const;

private slots:
    void onValueChanged1();
    void onValueChanged2();
    void onValueChangedForMethod();
    void destroyBinding();

private:
    QMetaMethod slotMethod(const char* signature) const;
    static void writeProperty(QObject* source, QObject* destination, const QMetaProperty& sourceProperty,
                              const QMetaProperty& destinationProperty);

    ConnectionHelper connections;
    QPointer<QObject> object1;
    QPointer<QObject> object2;
    QMetaProperty property1;
    QMetaProperty property2;
    QMetaMethod method;
};
