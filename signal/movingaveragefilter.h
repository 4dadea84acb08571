#pragma once

#include "signal/abstractfilter.h"

// Running mean over the last N inputs, N = fs / (2 pi fc) rounded half up.
// As a HighPass it returns the input minus that mean; any other type returns
// the mean. The running sum is kept in double precision.
class MovingAverageFilter : public AbstractFilter
{
    Q_OBJECT
public:
    MovingAverageFilter(FilterTypeEnum type, float fs, float fc, QObject* parent = nullptr);

    void Reset() override;

    int windowLength() const { return m_length; }
    FilterTypeEnum type() const { return m_type; }

protected:
    float InternalProcess(float x) override;

private:
    FilterTypeEnum m_type;
    int m_length = 1;
    // The window as a ring: m_count samples starting at m_oldest, oldest first.
    QList<float> m_window;
    int m_oldest = 0;
    int m_count = 0;
    double m_sum = 0.0;
};
