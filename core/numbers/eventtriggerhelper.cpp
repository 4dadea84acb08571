/*
 * Keeps a sliding window of the latest clamped values and changes the triggered state only when
 * the window is full and every value lies on one side of the threshold. addValue clamps, trims and
 * appends, then asks triggerResult for a vote: 1 when all are at or above, -1 when all are below,
 * 0 otherwise. A mixed window therefore keeps the previous state. clear and setIsTriggered set the
 * state directly and emit even when it does not change.
 */
#include "core/numbers/eventtriggerhelper.h"

EventTriggerHelper::EventTriggerHelper(double threshold, int accumulatorSize, double valueMin, double valueMax,
                                       QObject* parent)
    : QObject(parent),
      m_accumulatorSize(accumulatorSize < 1 ? 1 : accumulatorSize),
      m_threshold(threshold),
      m_valueMin(valueMin),
      m_valueMax(valueMax)
{
}

QList<double> EventTriggerHelper::values() const
{
    return m_values;
}

bool EventTriggerHelper::isTriggered() const
{
    return m_triggered;
}

double EventTriggerHelper::threshold() const
{
    return m_threshold;
}

int EventTriggerHelper::accumulatorSize() const
{
    return m_accumulatorSize;
}

bool EventTriggerHelper::addValue(double value)
{
    // Written out rather than with min/max so that a NaN stays a NaN and the
    // upper bound wins when the bounds are crossed.
    double clamped = value;
    if (clamped < m_valueMin)
        clamped = m_valueMin;
    if (clamped > m_valueMax)
        clamped = m_valueMax;

    // A loop rather than one removal: after the size shrinks, several old values go at once. With
    // five values and a new size of 2, four are dropped and one appended.
    while (m_values.size() >= m_accumulatorSize)
        m_values.removeFirst();
    m_values.append(clamped);

    // No vote until the window is full: with a size of 3, the first two values never change the
    // state.
    if (m_values.size() == m_accumulatorSize) {
        const int vote = triggerResult();
        if (vote == 1 && !m_triggered) {
            m_triggered = true;
            emit triggerChanged(true);
            emit triggered();
        } else if (vote == -1 && m_triggered) {
            m_triggered = false;
            emit triggerChanged(false);
            emit untriggered();
        }
    }
    return m_triggered;
}

void EventTriggerHelper::clear()
{
    m_values.clear();
    m_triggered = false;
    emit triggerChanged(false);
    emit untriggered();
}

void EventTriggerHelper::setThreshold(double threshold)
{
    m_threshold = threshold;
}

void EventTriggerHelper::setValueMin(double valueMin)
{
    m_valueMin = valueMin;
}

void EventTriggerHelper::setValueMax(double valueMax)
{
    m_valueMax = valueMax;
}

void EventTriggerHelper::setAccumulatorSize(int size)
{
    // The window is trimmed only by the next addValue; until then values() may hold more than the
    // new size.
    m_accumulatorSize = size < 1 ? 1 : size;
}

void EventTriggerHelper::setIsTriggered(bool activated)
{
    m_triggered = activated;
    emit triggerChanged(activated);
    if (activated)
        emit triggered();
    else
        emit untriggered();
}

int EventTriggerHelper::triggerResult()
{
    bool allAbove = true;
    bool allBelow = true;
    for (const double value : std::as_const(m_values)) {
        // Written as negations so that a NaN counts as neither above nor below, making the vote 0.
        if (!(value >= m_threshold))
            allAbove = false;
        if (!(value < m_threshold))
            allBelow = false;
    }
    if (allAbove)
        return 1;
    if (allBelow)
        return -1;
    return 0;
}
