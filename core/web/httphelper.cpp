/*
 * Builds each request with the shared transfer timeout, turns a reply into a body and error text,
 * form-encodes POST data and percent-decodes query items. The blocking get() and post() each
 * create their own manager and event loop and return once the reply finishes. The asynchronous
 * getAsync() calls share the lazily created manager(). Instance() both relays download progress
 * and owns the time-out timers.
 */
#include "core/web/httphelper.h"

#include "core/logcategories.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <memory>

HttpHelper* HttpHelper::_instance = nullptr;
QNetworkAccessManager* HttpHelper::m_manager = nullptr;

namespace {

constexpr int defaultTransferTimeout = 30000;
// Read by makeRequest() and getAsync() when a request is made, so a change affects only later
// requests.
int s_transferTimeout = defaultTransferTimeout;

const QString timedOutText = QStringLiteral("Request timed out");

QNetworkRequest makeRequest(const QString& url, bool withTransferTimeout)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    if (withTransferTimeout)
        request.setTransferTimeout(s_transferTimeout);
    return request;
}

// A transfer that stalls is aborted by the request's transfer timeout, which
// shows as a cancelled operation.
QString failureText(const QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError)
        return timedOutText;
    return reply->errorString();
}

// The outcome of a finished blocking request. When certificate errors were
// already reported, the reply's own error text would only repeat them.
QByteArray finishBlocking(QNetworkReply* reply, QString* error, bool sslReported)
{
    // A reply that is no longer open gives an empty body, yet its error text is still reported.
    QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    if (reply->error() != QNetworkReply::NoError && !sslReported && error)
        error->append(failureText(reply));
    reply->deleteLater();
    return body;
}

QByteArray formBody(const QVariantMap& params)
{
    QByteArray body;
    // QVariantMap iterates in key order, and toString() turns a value that has no text form into
    // an empty string, e.g. {"b":"x y","a":"1+1"} gives "a=1%2B1&b=x%20y".
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key());
        body += '=';
        body += QUrl::toPercentEncoding(it.value().toString());
    }
    return body;
}

// Returns -1 for a character that is not a hex digit; callers test for that before using the
// value.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A "%" that is not followed by two hex digits stays as it is, rather than
// turning into an arbitrary byte.
QString percentDecoded(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    // Works on the UTF-8 bytes, so "%C3%A9" becomes "é". The test i + 2 < size keeps a trailing
    // "%4" as text: "a%41%4" gives "aA%4".
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0
            && hexValue(bytes[i + 2]) >= 0) {
            // Two digits make one byte, e.g. "4","1" gives 4*16+1 = 65.
            decoded += char(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return QString::fromUtf8(decoded);
}

} // namespace

HttpHelper::HttpHelper(QObject* parent)
    : QObject(parent)
{
}

HttpHelper::~HttpHelper() = default;

HttpHelper* HttpHelper::Instance()
{
    // Created on first use, with no parent, and never deleted here.
    if (!_instance)
        _instance = new HttpHelper(nullptr);
    return _instance;
}

QNetworkAccessManager* HttpHelper::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(nullptr);
    return m_manager;
}

int HttpHelper::transferTimeout()
{
    return s_transferTimeout;
}

void HttpHelper::setTransferTimeout(int msec)
{
    // E.g. 0 or -5 gives 30000, while 500 stays 500.
    s_transferTimeout = msec > 0 ? msec : defaultTransferTimeout;
}

void HttpHelper::emitProgress(const QString& url, qint64 bytesReceived, qint64 bytesTotal)
{
    emit progress(url, bytesReceived, bytesTotal);
}

QByteArray HttpHelper::get(const QString& url, QString* error)
{
    QEventLoop loop;
    // The reply is a child of this manager, so it goes away with the manager at the latest.
    QNetworkAccessManager manager;
    bool sslReported = false;
    connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    // The errors are not ignored, so a rejected certificate fails the request.
    connect(&manager, &QNetworkAccessManager::sslErrors, &loop,
            [error, &sslReported](QNetworkReply*, const QList<QSslError>& errors) {
                for (const QSslError& sslError : errors) {
                    if (error)
                        error->append(sslError.errorString());
                    qCDebug(lcCore) << sslError;
                    // Set only when the list holds at least one error, so get() then leaves out
                    // the reply's own repeated error text.
                    sslReported = true;
                }
            });
    QNetworkReply* reply = manager.get(makeRequest(url, true));
    HttpHelper* instance = Instance();
    // Progress of a blocking download goes out through the singleton's progress() signal, tagged
    // with the url.
    connect(reply, &QNetworkReply::downloadProgress, instance,
            [instance, url](qint64 received, qint64 total) { instance->emitProgress(url, received, total); });
    // exec() is entered only for an unfinished reply, since a quit() sent before exec() would not
    // end it.
    if (!reply->isFinished())
        loop.exec();
    return finishBlocking(reply, error, sslReported);
}

QJsonDocument HttpHelper::getJson(const QString& url, QString* error)
{
    return QJsonDocument::fromJson(get(url, error));
}

void HttpHelper::getAsync(const QString& url, std::function<void(QByteArray)> onData)
{
    // No timer of its own: only the transfer timeout ends a stalled request, and that failure
    // gives onData an empty body.
    QNetworkReply* reply = manager()->get(makeRequest(url, true));
    connect(reply, &QNetworkReply::finished, reply, [reply, onData] {
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        reply->deleteLater();
        if (onData)
            onData(body);
    });
}

void HttpHelper::getAsync(const QString& url, std::function<void(QByteArray)> onData,
                          std::function<void(QString)> onError, int timeout)
{
    HttpHelper* instance = Instance();
    // No transfer timeout here: the timer below limits the whole request, not just a stall. The
    // QPointer becomes null once the reply is destroyed.
    QPointer<QNetworkReply> reply = manager()->get(makeRequest(url, false));
    auto timer = new QTimer(instance);
    timer->setSingleShot(true);
    // E.g. a timeout of 0 with the default setting gives 30000 ms.
    timer->setInterval(timeout > 0 ? timeout : s_transferTimeout);
    // Whichever of completion and time-out runs first decides; the other one
    // only cleans up.
    auto decided = std::make_shared<bool>(false);

    connect(timer, &QTimer::timeout, instance, [reply, timer, decided, onError] {
        if (*decided)
            return;
        *decided = true;
        timer->deleteLater();
        if (reply) {
            // abort() makes the reply finish, so the finished handler still runs, finds decided
            // set and only releases the reply.
            reply->abort();
            reply->deleteLater();
        }
        if (onError)
            onError(timedOutText);
    });
    connect(reply, &QNetworkReply::finished, instance, [reply, timer, decided, onData, onError] {
        // Guards against a reply that was already destroyed before its finished signal was
        // handled.
        if (!reply)
            return;
        if (*decided) {
            reply->deleteLater();
            return;
        }
        *decided = true;
        // Stops the timer, so no timeout fires before its deferred deletion.
        timer->stop();
        timer->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            const QString text = reply->errorString();
            reply->deleteLater();
            if (onError)
                onError(text);
            return;
        }
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        if (onData)
            onData(body);
    });
    timer->start();
}

QByteArray HttpHelper::post(const QString& url, const QVariantMap& params, QString* error)
{
    QEventLoop loop;
    QNetworkAccessManager manager;
    connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QNetworkRequest request = makeRequest(url, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = manager.post(request, formBody(params));
    if (!reply) {
        qCDebug(lcCore) << "There was no reply available";
        if (error)
            error->append(QStringLiteral("There was no reply available"));
        return QByteArray();
    }
    if (!reply->isFinished())
        loop.exec();
    // post() connects no sslErrors handler, so certificate failures arrive as the reply's own
    // error text.
    return finishBlocking(reply, error, false);
}

QJsonDocument HttpHelper::postJson(const QString& url, const QVariantMap& params, QString* error)
{
    return QJsonDocument::fromJson(post(url, params, error));
}

QMap<QString, QString> HttpHelper::parseUrl(const QString& url)
{
    QMap<QString, QString> result;
    // Only the first "?" starts the query, and a fragment stays inside the last value: "x?a=1#f"
    // maps a to "1#f".
    const int question = url.indexOf(QLatin1Char('?'));
    if (question < 0)
        return result;
    const QStringList items = url.mid(question + 1).split(QLatin1Char('&'));
    for (const QString& item : items) {
        if (item.isEmpty())
            continue;
        // The value re-joins the rest, so "k=a=b" maps k to "a=b", and an item with no "=" maps
        // its key to an empty string. Only the key is trimmed.
        QStringList pieces = item.split(QLatin1Char('='));
        const QString key = percentDecoded(pieces.takeFirst().trimmed());
        if (key.isEmpty())
            continue;
        // insert() replaces an earlier value, so "?a=1&a=2" yields a = "2".
        result.insert(key, percentDecoded(pieces.join(QLatin1Char('='))));
    }
    return result;
}

// Its own meta-object code: in the shared one of the library it would link
// QtNetwork into every program of the library, which only its users need.
#include "moc_httphelper.cpp"
