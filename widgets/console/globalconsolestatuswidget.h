#pragma once

#include "core/helpers/connectionhelper.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// A grid of the diagnostic console's running averages or of its status
// values, one row per name in name order. New names rebuild the grid; values
// written on any thread arrive through the GUI thread's event loop.
class GlobalConsoleStatusWidget : public QWidget
{
    Q_OBJECT

public:
    enum ViewType { Averages = 0, Status = 1 };
    Q_ENUM(ViewType)

    explicit GlobalConsoleStatusWidget(ViewType type = Status, QWidget* parent = nullptr);
    ~GlobalConsoleStatusWidget() override;

    ViewType viewType() const;
    uchar precision() const;
    // The names shown, in order, and the value text shown for one of them.
    QStringList names() const;
    QString valueText(const QString& name) const;

public slots:
    void refill();
    // A name without a row is ignored.
    void update(QString name, QString value);
    void update(QString name, double value);
    void updateAll();
    // Decimals of averages; shown values change at their next update.
    void setPrecision(uchar precision);

private:
    QString nameStyle() const;

    QMap<QString, QLabel*> m_values;
    QList<QLabel*> m_labels;
    QList<QLabel*> m_nameLabels;
    QGridLayout* m_layout = nullptr;
    ViewType m_type = Status;
    uchar m_precision = 2;
    ConnectionHelper m_connections;
};
