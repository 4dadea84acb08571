#include "core/web/webtransport.h"

#include "core/logcategories.h"
#include "core/network/networkmodule.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace {

// The module's entry point, found by the first request on the requests'
// thread; why there is none, said once.
struct Entry
{
    HttpsClient::Get get = nullptr;
    QString error;
};

const Entry& entry()
{
    static const Entry found = [] {
        Entry result;
        result.get = NetworkModule::entry<HttpsClient::Get>(HttpsClient::GetSymbol, &result.error);
        if (!result.get)
            qCWarning(lcCore).noquote() << QStringLiteral("Web requests fail: %1").arg(result.error);
        return result;
    }();
    return found;
}

// The requests' thread and the object that holds their relays in it.
QThread* s_thread = nullptr;
QObject* s_hub = nullptr;

// Run when the application object goes: the requests still running are
// aborted in their own thread, and the thread is gone before the libraries
// it used are unloaded.
void stopRequestThread()
{
    if (!s_thread)
        return;
    s_thread->quit();
    s_thread->wait();
    delete s_thread;
    s_thread = nullptr;
    s_hub = nullptr;
}

QObject* requestHub()
{
    if (!s_hub) {
        s_thread = new QThread;
        s_thread->setObjectName(QStringLiteral("vasomer-web"));
        s_hub = new QObject;
        s_hub->moveToThread(s_thread);
        // The hub and every request under it are deleted in their thread as
        // it ends.
        QObject::connect(s_thread, &QThread::finished, s_hub, &QObject::deleteLater);
        s_thread->start();
        qAddPostRoutine(stopRequestThread);
    }
    return s_hub;
}

} // namespace

// One request as its caller's thread sees it: made there, connected to the
// caller's context there (so that Qt drops the answer of a context that is
// gone), then moved to the requests' thread, where the module's request
// objects are its children.
class WebRequestRelay : public QObject
{
    Q_OBJECT
public:
    void start(const QString& url, const HttpsClient::Limits& limits)
    {
        const Entry& loaded = entry();
        if (!loaded.get) {
            finish(QByteArray(), loaded.error);
            return;
        }
        loaded.get(url, limits, this, [this](const QByteArray& body, const QString& error) { finish(body, error); });
    }

    // The caller's context is gone: the request's objects go with this one.
    void abandon()
    {
        m_finished = true;
        deleteLater();
    }

signals:
    void finished(const QByteArray& body, const QString& error);

private:
    void finish(const QByteArray& body, const QString& error)
    {
        if (m_finished)
            return;
        m_finished = true;
        emit finished(body, error);
        deleteLater();
    }

    bool m_finished = false;
};

namespace WebTransport {

void get(const QString& url, const HttpsClient::Limits& limits, QObject* context, HttpsClient::Done done)
{
    QObject* hub = requestHub();
    auto* relay = new WebRequestRelay;
    QObject::connect(relay, &WebRequestRelay::finished, context,
                     [done = std::move(done)](const QByteArray& body, const QString& error) { done(body, error); },
                     Qt::QueuedConnection);
    QObject::connect(context, &QObject::destroyed, relay, &WebRequestRelay::abandon, Qt::QueuedConnection);
    relay->moveToThread(hub->thread());
    QMetaObject::invokeMethod(hub, [hub, relay, url, limits] {
        relay->setParent(hub);
        relay->start(url, limits);
    });
}

} // namespace WebTransport

#include "webtransport.moc"
