#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;

// The core library's small HTTP client: blocking GET and POST calls that wait in
// a local event loop, asynchronous GET calls that report through callbacks, JSON
// variants, a download-progress signal and a parser for the query of a URL.
//
// No call can wait forever: calls without a time-out of their own give up after
// transferTimeout() ms without progress and report that as a failure.
class HttpHelper : public QObject
{
    Q_OBJECT
public:
    explicit HttpHelper(QObject* parent = nullptr);
    ~HttpHelper() override;

    // Emits progress() and parents the time-out timers of getAsync().
    static HttpHelper* Instance();
    // Shared by the asynchronous calls.
    static QNetworkAccessManager* manager();

    // How long a transfer may stay without progress before it fails (ms);
    // values of 0 or less restore the default of 30 s.
    static int transferTimeout();
    static void setTransferTimeout(int msec);

    // The reply's body. When `error` is given, failures are appended to it: the
    // texts of rejected certificates (one after another), otherwise the reply's
    // own error text, or "Request timed out". On an HTTP error status the body
    // the server sent is still returned.
    static QByteArray get(const QString& url, QString* error = nullptr);
    static QJsonDocument getJson(const QString& url, QString* error = nullptr);

    // Calls onData once, with the body, or with an empty array when the request
    // failed or timed out.
    static void getAsync(const QString& url, std::function<void(QByteArray)> onData);
    // Calls exactly one of the two, once: onError with the reply's error text, or
    // with "Request timed out" when no reply came within `timeout` ms (0 or less
    // means transferTimeout()).
    static void getAsync(const QString& url, std::function<void(QByteArray)> onData,
                         std::function<void(QString)> onError, int timeout);

    // Sends the parameters as form data (keys in ascending order, every key and
    // value percent-encoded in UTF-8, "+" included) and returns the reply's
    // body; failures as in get().
    static QByteArray post(const QString& url, const QVariantMap& params, QString* error = nullptr);
    static QJsonDocument postJson(const QString& url, const QVariantMap& params,
                                  QString* error = nullptr);

    // The query items of a URL, percent-decoded; a later key replaces an earlier
    // one, "+" stays "+".
    static QMap<QString, QString> parseUrl(const QString& url);

signals:
    void progress(QString url, qlonglong bytesReceived, qlonglong bytesTotal);

protected:
    void emitProgress(const QString& url, qint64 bytesReceived, qint64 bytesTotal);

    static HttpHelper* _instance;
    static QNetworkAccessManager* m_manager;
};
