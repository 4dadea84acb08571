#pragma once

#include <QObject>
#include <QString>

// One text value with a change signal, described like a stored setting.
class NotifyString : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Value READ getValue WRITE setValue NOTIFY changedValue DESIGNABLE true SCRIPTABLE true
                   STORED true)
    Q_CLASSINFO("ValueEditable", "true")

public:
    explicit NotifyString(QString value = QStringLiteral(""), QObject* parent = nullptr);

    QString getValue() const;
    // Announces every call, also with the current text, so that followers can
    // use it as a refresh.
    void setValue(QString value);

signals:
    void changedValue(QString value);

private:
    QString value;
};
