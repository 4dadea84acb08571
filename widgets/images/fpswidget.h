#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/numbers/frameratecounter.h"
class QLabel;

// A label showing a FrameRateCounter's rate with one decimal and a suffix.
// While hidden it keeps its old text.
class FPSWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(FrameRateCounter* counter READ getCounter WRITE setCounter NOTIFY counterChanged)

public:
    explicit FPSWidget(FrameRateCounter* counter = nullptr, QWidget* parent = nullptr);
    ~FPSWidget() override;

    // The counter is not owned.
    void setCounter(FrameRateCounter* counter);
    FrameRateCounter* getCounter() const;
    // Shown from the next rate on.
    void setSuffix(QString suffix);
    QString text() const;

signals:
    void counterChanged(FrameRateCounter* value);

public slots:
    void frameRateChanged(double value);

private:
    QPointer<FrameRateCounter> m_counter;
    QLabel* m_label = nullptr;
    QString m_suffix;
};
