#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class AbstractMetaDescriptor;

// What the property editors and the theme binding need of a settings object:
// its descriptions, values by name and a change signal.
class AbstractSettings : public QObject
{
    Q_OBJECT

public:
    explicit AbstractSettings(QObject* parent = nullptr);
    ~AbstractSettings() override;

public slots:
    // Owned by the settings object; callers never delete it.
    virtual AbstractMetaDescriptor* metaDescriptor() = 0;
    virtual QVariant getValue(QString name, QVariant defaultValue);
    virtual bool setValue(QString name, QVariant value) = 0;

signals:
    void propertyChanged(QString name);
};
