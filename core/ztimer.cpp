/*
 * A QTimer that logs when it is destroyed and, when it has an object name, when it is stopped;
 * starting is plain QTimer.
 */
#include "core/ztimer.h"

#include <QDebug>

ZTimer::ZTimer(QObject* parent)
    : QTimer(parent)
{
}

ZTimer::~ZTimer()
{
    qDebug() << "Destroy ztimer";
}

void ZTimer::start(int msec)
{
    QTimer::start(msec);
}

void ZTimer::start()
{
    QTimer::start();
}

void ZTimer::stop()
{
    if (!objectName().isEmpty())
        qDebug() << objectName() << "stopped";
    QTimer::stop();
}
