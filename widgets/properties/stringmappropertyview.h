#pragma once

#include "widgets/properties/basepropertyview.h"

#include <QList>
#include <QMap>

class QGridLayout;
class QLineEdit;

// A map of texts (StringMap): one row of key and value per entry, in key
// order, with a remove button, and a last empty row that adds an entry once
// its key is typed. Keys must stay unique and non-empty: a key edit that
// would clear or duplicate a key is taken back.
class StringMapPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit StringMapPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QMap<QString, QString> currentMap() const;
    void writeMap(const QMap<QString, QString>& map);
    void rebuild();

    QWidget* container = nullptr;
    QGridLayout* grid = nullptr;
    QList<QWidget*> rowWidgets;
    ConnectionHelper rowConnections;
};
