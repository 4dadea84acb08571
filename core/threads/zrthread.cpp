/*
 * Runs a worker loop on the thread. run() calls startwork() once and then, while the working flag
 * holds, makes passes. On each pass it calls work() when processing is on, followed by an optional
 * workSleep pause, or else sleeps idleSleep ms. Each pass then handles the thread's pending events
 * and emits idle(). The flags are atomics that any thread may set: init() or initAndStart() begin
 * the loop, and finish() or the destructor clear the working flag so the loop stops after its
 * pass.
 */
#include "core/threads/zrthread.h"

#include <QCoreApplication>
#include <QEventLoop>

ZRThread::ZRThread(QObject* parent) : QThread(parent) {}

ZRThread::~ZRThread()
{
    m_working = false;
    wait();
}

void ZRThread::init()
{
    m_working = true;
    start(QThread::InheritPriority);
}

void ZRThread::initAndStart()
{
    m_working = true;
    start(QThread::InheritPriority);
    m_processing = true;
}

void ZRThread::finish()
{
    endwork();
    m_working = false;
}

void ZRThread::startProcessing()
{
    m_processing = true;
}

void ZRThread::stopProcessing()
{
    m_processing = false;
}

void ZRThread::setIsProcessing(bool processing)
{
    m_processing = processing;
}

bool ZRThread::isProcessing() const
{
    return m_processing;
}

bool ZRThread::isWorking() const
{
    return m_working;
}

bool ZRThread::isCurrentlyProcessing() const
{
    return m_currentlyProcessing;
}

void ZRThread::run()
{
    startwork();
    // If the working flag was cleared before or during startwork(), the loop never makes a pass.
    if (!m_working)
        return;
    while (m_working) {
        if (m_processing) {
            m_currentlyProcessing = true;
            work();
            m_currentlyProcessing = false;
            const quint32 pause = workSleep;
            if (pauseAfterWork && pause != 0) {
                QThread::msleep(pause);
                QCoreApplication::processEvents(QEventLoop::AllEvents, int(pause));
            }
        } else {
            QThread::msleep(idleSleep);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(workSleep));
        emit idle();
    }
}

void ZRThread::startwork() {}

void ZRThread::endwork() {}
