/*
 * A QTimer whose stop() logs the timer's object name when it has one, and whose destructor logs
 * every destruction.
 */
#include "core/threads/ztimer.h"

#include "core/logcategories.h"

#include <QDebug>

ZTimer::ZTimer(QObject* parent)
    : QTimer(parent)
{
}

ZTimer::~ZTimer()
{
    qCDebug(lcCore) << "Destroy ztimer";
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
        qCDebug(lcCore) << objectName() << "stopped";
    QTimer::stop();
}
