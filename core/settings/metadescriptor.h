#pragma once

#include "core/settings/metadescription.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

class QXmlStreamReader;
class QXmlStreamWriter;

// The ordered descriptions of one object's properties, with look-up by name,
// bulk operations over the values and the XML and JSON forms of the object.
// Only editable descriptions are stored, read or put into value maps.
class AbstractMetaDescriptor : public QObject
{
    Q_OBJECT

public:
    explicit AbstractMetaDescriptor(QObject* parent = nullptr);
    ~AbstractMetaDescriptor() override;

    // Descriptions in property order, and the same under their names (a later
    // description wins a shared name; both stay in the list).
    QList<AbstractMetaDescription*> properties;
    QMap<QString, AbstractMetaDescription*> propertiesByName;

    QList<AbstractMetaDescription*> getProperties() const;
    int count() const;
    AbstractMetaDescription* at(int index) const;
    // Name matched ignoring case; non-editable descriptions are found too.
    AbstractMetaDescription* propertyByName(QString name) const;
    bool setValue(QString name, QVariant value);
    bool setTextValue(QString name, QString value);
    void defaults();
    QMap<QString, QString> getPropertiesNameAndType() const;
    QMap<QString, QVariant> getQVariantMap() const;
    // Names matched exactly; always true.
    bool loadFromQVariantMap(const QMap<QString, QVariant>& map);

    // XML document of the object. The document is written only when a reader
    // can read it back: a forbidden character or a map key that is no XML name
    // fails the save and leaves the file as it was.
    Q_INVOKABLE bool save(QString file);
    // The same, with the system's words (or the reason the values could not be
    // written as XML) when it fails.
    bool save(const QString& file, QString* error);
    Q_INVOKABLE QString saveAsXmlString();
    // The document and whether it is well-formed; `error` explains a failure.
    QString saveAsXmlString(bool* ok, QString* error = nullptr);
    bool loadFromXmlString(QString xml);

    // The object's element inside a larger document owned by the caller;
    // false when a value XML cannot hold had to be left out.
    bool saveXmlContent(QXmlStreamWriter& writer);
    void loadXmlContent(QString stopName, QXmlStreamReader& reader);

    Q_INVOKABLE QJsonObject saveToJson();
    Q_INVOKABLE QString saveToJsonString(QJsonDocument::JsonFormat format);
    Q_INVOKABLE QString saveToJsonString();
    Q_INVOKABLE QByteArray saveToJsonByteArray(QJsonDocument::JsonFormat format);
    Q_INVOKABLE QByteArray saveToJsonByteArray();
    Q_INVOKABLE bool load(QString file);
    bool saveToJsonFile(QString file);
    bool loadFromJson(QByteArray json);
    bool loadFromJson(QJsonDocument document);
    bool loadFromJson(QJsonObject object);
    bool loadFromJson(QString json);
    bool loadFromJsonFile(QString file);

    // Writes the bytes atomically: on any failure the previous file is intact.
    static bool writeFileAtomically(const QString& file, const QByteArray& bytes, bool textMode = false,
                                    QString* error = nullptr);

public slots:
    virtual void set(QObject* object) = 0;

public:
    // The root element name of the object's XML form.
    virtual QString getClassName() = 0;

public slots:
    void clear();

private:
    AbstractMetaDescription* firstEditable(const QString& name) const;
    bool writeElement(QXmlStreamWriter& writer, AbstractMetaDescription* description, QString* error);
    void readElement(QXmlStreamReader& reader, AbstractMetaDescription* description);
    void readDocument(const QString& xml, QString* error);
};

// Describes every writable property of a QObject except objectName.
class MetaDescriptor : public AbstractMetaDescriptor
{
    Q_OBJECT
    Q_PROPERTY(QMetaProperty* item READ getItem WRITE setItem NOTIFY itemChanged)

public:
    explicit MetaDescriptor(QObject* parent = nullptr);

    QMetaProperty* item = nullptr; // offered to users; never set by the library
    QObject* object = nullptr;     // not owned

    QString getClassName() override;
    QMetaProperty* getItem() const;
    Q_INVOKABLE void setItem(QMetaProperty* value);

public slots:
    void set(QObject* object) override;

signals:
    void itemChanged(QMetaProperty* value);

protected:
    void parse(QObject* object);
};
