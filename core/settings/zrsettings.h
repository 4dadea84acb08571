#pragma once

#include "core/settings/abstractsettings.h"
#include "core/settings/metadescriptor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QIODevice;

// A settings object kept in one file (XML or JSON). Subclasses declare the
// settings as Q_PROPERTYs with class-info descriptions; every setter ends
// with changedProperty(name), which autosaves the whole file when asked to.
class ZRSettings : public AbstractSettings
{
    Q_OBJECT

public:
    enum ZRSettingsFormat : qint32 { XML = 0, JSON = 1 };
    Q_ENUM(ZRSettingsFormat)

    explicit ZRSettings(QString filepath = QString(), bool autoSave = false, QObject* parent = nullptr,
                        ZRSettingsFormat format = XML);
    ~ZRSettings() override;

    QString getFilepath() const;
    // Creates the file's folder; emits filePathChanged even for the same path.
    void setFilepath(QString path);
    // The same for a file known to lie in an existing folder (one just
    // listed): nothing is looked up or created on the disk.
    void setListedFilepath(QString path);
    bool getAutoSave() const;
    void setAutoSave(bool autoSave);
    ZRSettingsFormat getFormat() const;
    void setFormat(ZRSettingsFormat format);
    QString getClassName();

    AbstractMetaDescriptor* metaDescriptor() override;
    void updateMetaDescriptor();
    // Lets go of the description of the properties (one object per property,
    // with its class-info texts); the values stay, and the description is
    // made again when next needed (a save, a look-up by name). For objects
    // that are many and mostly read, such as the thousands of records of a
    // records folder. Pointers into the old description become invalid.
    void dropMetaDescriptor();

    QVariant getValue(QString name, QVariant defaultValue = QVariant()) override;
    bool setValue(QString name, QVariant value) override;
    bool setTextValue(QString name, QString text);
    QStringList getPropertiesNames();
    MetaDescription* getPropertyByName(QString name);
    QMap<QString, QVariant> getQVariantMap();

    // Writes the whole object to the path; false when the write fails, and
    // then the previous file is left as it was. saved() follows either way.
    bool save();
    bool saveAs(QString path);
    // The same, with the system's words when the write fails.
    bool saveAs(const QString& path, QString* error);
    void loadDefaults();

    QString saveToString();
    QJsonObject saveToJson();
    QString saveToJsonString(QJsonDocument::JsonFormat format = QJsonDocument::Compact);
    QString saveToJsonByteArray();
    bool loadFromXMLString(QString xml);
    bool loadFromJson(QByteArray json);
    bool loadFromJson(QJsonDocument document);
    bool loadFromJson(QJsonObject object);
    bool loadFromJson(QString json);
    bool loadFromQVariantMap(const QMap<QString, QVariant>& map);

    // Capability descriptions for outside readers, in the descriptor's order:
    // one text line per property under its name, or JSON objects with names
    // and texts translated into the current language.
    QMap<QString, QString> getPropertyCapabilities(QString name);
    QList<QMap<QString, QString>> getAllCapabilities();
    // Only editable, visible properties unless `all`.
    QJsonArray getAllCapabilitiesJson(bool all);

    static QString writeComponentsToString(QList<ZRSettings*>& list);
    static bool toogleItemInStringList(QStringList& list, QString item, bool add);

public slots:
    virtual bool reload();
    virtual bool containsProperty(QString name);
    virtual QString getTextValue(QString name);

signals:
    void reloaded();
    void saved();
    void filePathChanged();

protected slots:
    void changedProperty(QString name);

protected:
    QJsonObject getPropertyCapabilities(AbstractMetaDescription* description);
    QString getPropertyCapabilitiesString(AbstractMetaDescription* description);

    static void writeComponentsToFile(QIODevice& device, QList<ZRSettings*>& list);
    static bool saveListFromString(QList<ZRSettings*>& list, QString filePath);

private:
    MetaDescriptor* descriptorOf();
    // The "Component" document; `complete` false when a value had to be left out.
    static QString componentsText(QList<ZRSettings*>& list, bool* complete);

    bool loading = false;
    bool autoSave = false;
    ZRSettingsFormat format = XML;
    QString filepath;
    MetaDescriptor* descriptor = nullptr;
};
