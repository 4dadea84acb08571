#pragma once

#include <QList>
#include <QObject>

// Turns a stream of calls, one per finished frame, into a rate in frames per
// second over the last `accumulator` + 1 frame times, or over the frames of the
// last `maxWatchTime` milliseconds when that is set.
//
// nextFrame() is meant to be called from one thread at a time (a render loop);
// frameRateChanged reaches widgets on other threads queued.
class FrameRateCounter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double frameRate READ getFrameRate WRITE setFrameRate NOTIFY frameRateChanged)
public:
    explicit FrameRateCounter(QObject* parent = nullptr);
    ~FrameRateCounter() override;

    Q_INVOKABLE void restart();
    Q_INVOKABLE void nextFrame();
    // The same with the frame's time given, in milliseconds since the epoch
    // (for frames whose times were recorded elsewhere).
    void nextFrameAt(qint64 msecsSinceEpoch);

    Q_INVOKABLE double getFrameRate() const;
    Q_INVOKABLE void setFrameRate(double rate);

    // At least 1.
    void setAccumulator(int frames);
    int accumulator() const;
    // Below 1: not used, the accumulator counts instead.
    void setMaxWatchTime(qint64 msecs);
    qint64 maxWatchTime() const;

signals:
    void frameRateChanged(double value);

private:
    double m_frameRate = 0.0;
    QList<qint64> m_times; // oldest first
    int m_accumulator = 10;
    qint64 m_maxWatchTime = 0;
};
