#pragma once

#include <QList>
#include <QObject>

// Turns a stream of numbers into an on/off state. The last few values, each
// clamped to a range, must all be at or above the threshold to switch on, and
// all below it to switch off, so that a lone value on the other side switches
// nothing.
class EventTriggerHelper : public QObject
{
    Q_OBJECT

public:
    explicit EventTriggerHelper(double threshold = 50, int accumulatorSize = 3, double valueMin = 0,
                                double valueMax = 100, QObject* parent = nullptr);

    QList<double> values() const;
    bool isTriggered() const;
    double threshold() const;
    int accumulatorSize() const;

public slots:
    // Adds one value and returns the state after it.
    bool addValue(double value);
    // Forgets every value and switches off (signalled even when already off).
    void clear();
    // The setters only store: held values are neither clamped again nor voted on.
    void setThreshold(double threshold);
    void setValueMin(double valueMin);
    void setValueMax(double valueMax);
    // Sizes below 1 count as 1; held values are trimmed at the next addValue.
    void setAccumulatorSize(int size);
    // Forces the state and signals it, also when it does not change.
    void setIsTriggered(bool activated);

signals:
    void triggered();
    void untriggered();
    void triggerChanged(bool triggered);

protected:
    // 1 when every held value is at or above the threshold, -1 when every one
    // is below it, 0 otherwise (a NaN is neither).
    int triggerResult();

private:
    QList<double> m_values;
    int m_accumulatorSize = 3;
    double m_threshold = 50;
    double m_valueMin = 0;
    double m_valueMax = 100;
    bool m_triggered = false;
};
