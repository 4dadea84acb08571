#pragma once

#include <QMap>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// A map of texts stored as one settings property: one child element per key in
// the XML form. Declare such properties with this name.
using StringMap = QMap<QString, QString>;

// Everything the editors, the file forms and the settings objects need to know
// about one property: its name and type, the class-info annotations that
// describe it, and the means to read and write its value.
class AbstractMetaDescription : public QObject
{
    Q_OBJECT

public:
    explicit AbstractMetaDescription(QObject* parent = nullptr);
    ~AbstractMetaDescription() override;

    // The attributes are read directly by the editors and the file forms.
    QString defaultText;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    int maxWidth = -1;
    int minWidth = -1;
    QString typeName;
    QString displayName;
    QMap<QString, QString> visibleBound;
    QString name;
    QString category;
    QString pickOption;
    QString pickExtensions;
    QString specialType;
    QString suffix = QStringLiteral("");
    QString prefix = QStringLiteral("");
    QStringList enumKeys;
    QString icon = QStringLiteral("");
    QMap<QString, QString> hints;
    int typeId = 0;
    int priority = 2147483647;
    bool showDefault = true;
    bool readOnly = false;
    bool editable = false;
    bool visible = true;
    bool shown = true;
    bool hasMinimum = false;
    bool hasMaximum = false;
    bool hasDefault = false;
    bool hasStep = false;
    bool hasSpecialType = false;
    bool hasMinWidth = false;
    bool hasMaxWidth = false;

    virtual QMetaEnum enumerator() = 0;
    virtual bool isEnumType() = 0;

    // True when the described type is a map of texts, however the type's name
    // is spelled (the alias "StringMap" or Qt's own spelling of the map).
    bool isStringMap() const;

public slots:
    virtual bool setValue(const QVariant& value) = 0;
    virtual QVariant getValue() = 0;
    virtual void setDefault() = 0;
    virtual void valueChangedSlot() = 0;
    virtual bool setTextValue(QString value) = 0;

signals:
    void valueChanged(QVariant value);
};

// The description of one real Q_PROPERTY of one object, filled from the
// property and the class-info entries named after it.
class MetaDescription : public AbstractMetaDescription
{
    Q_OBJECT

public:
    explicit MetaDescription(QObject* parent = nullptr);

    int metapropertyindex = 0;
    QObject* object = nullptr; // not owned; must outlive the description's use

    QMetaEnum enumerator() override;
    bool isEnumType() override;

    // Text of the class-info entry named after the property followed by `key`;
    // a null string when there is none.
    QString getClassInfo(const QString& key);
    int clindex(const QString& key);
    QString clinfo(const QString& key);

    // Two numbers of a point or size text such as "QSize(640, 480)" or "1.5f, 2".
    static bool parsePointOrSize(QString text, double& a, double& b);
    // A "QPoint", "QPointF" or "QSize" from two numbers; invalid for another
    // type name, and when an integer coordinate is no number or lies beyond
    // the int range: such a coordinate has no sound value (a clamped window
    // size or position would be just as wrong), so the value is refused.
    static QVariant pointOrSize(const QString& typeName, double a, double b);

public slots:
    void set(int metapropertyindex, QObject* object);
    bool setValue(const QVariant& value) override;
    QVariant getValue() override;
    void setDefault() override;
    void valueChangedSlot() override;
    bool setTextValue(QString value) override;

private:
    QString stringForAlias(const QString& key);
    bool assignDouble(double& target, QString& text);
    bool assignInt(int& target, QString& text);
    QMetaProperty metaprop() const;
    void normaliseDefault(const QString& declared, const QMetaProperty& property);
    void readBindings(const QString& text);
};

// A description that holds its own value, for editors not backed by a property.
class CustomMetaDescription : public AbstractMetaDescription
{
    Q_OBJECT

public:
    explicit CustomMetaDescription(QObject* parent = nullptr);

    QVariant value;

    QMetaEnum enumerator() override;
    bool isEnumType() override;

public slots:
    bool setValue(const QVariant& value) override;
    QVariant getValue() override;
    void setDefault() override;
    void valueChangedSlot() override;
    bool setTextValue(QString value) override;
};
