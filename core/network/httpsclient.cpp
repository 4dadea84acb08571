// The network module's HTTPS client (see httpsclient.h): the module is
// loaded for the first request (WebTransport), so that QtNetwork is in the
// process only once a request is made. It uses nothing of the program but Qt.
//
// A GET over TLS, written on QSslSocket rather than QNetworkAccessManager,
// for a need measured on Debian 12's Qt 6.4.2: the access manager does not
// bound an answer's headers over TLS. A server sending endless headers grew
// the process from 39 to 920 MB in 30 s; with readBufferSize set, and aborts
// from metaDataChanged, readyRead and downloadProgress and from a 30 s timer,
// still to 660 MB, as no signal came before the abort. Here every byte that
// comes over the connection is counted against the answer's limit, headers
// included, and the whole request against its deadline; the answer itself is
// read by HttpAnswerReader, held to HTTP/1.1's grammar.

#include "core/network/httpanswer.h"
#include "core/network/httpsaddress.h"
#include "core/network/httpsclient.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <type_traits>
#include <utility>

namespace {

QString describeDuration(int ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

// The address as it may be written to the log: without a user's password.
QString printable(const QUrl& url)
{
    return url.toString(QUrl::RemovePassword);
}

// An address that QUrl cannot read (a port out of range, say), as it may be
// written to the log: printable, and without what would be a password.
QString printableLocation(const QByteArray& location)
{
    QString text;
    for (const char c : location)
        text += uchar(c) >= 0x20 && uchar(c) < 0x7f ? QChar::fromLatin1(c) : QChar(u'?');
    const int authority = text.indexOf(QLatin1String("//"));
    if (authority < 0)
        return text;
    const int at = text.indexOf(QLatin1Char('@'), authority + 2);
    const int pathStart = text.indexOf(QLatin1Char('/'), authority + 2);
    const int colon = text.indexOf(QLatin1Char(':'), authority + 2);
    if (at >= 0 && (pathStart < 0 || at < pathStart) && colon >= 0 && colon < at)
        text.remove(colon, at - colon);
    return text;
}

// One GET, with the redirects it is sent on, in the thread that made it.
class HttpsGet : public QObject
{
public:
    HttpsGet(const HttpsClient::Limits& limits, HttpsClient::Done done, QObject* owner)
        : QObject(owner)
        , m_limits(limits)
        , m_done(std::move(done))
    {
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("no complete answer within %1").arg(describeDuration(m_limits.deadlineMs)));
        });
    }

    void start(const QString& address)
    {
        m_deadline.start(qMax(0, m_limits.deadlineMs));
        if (!isHttpsAddress(address)) {
            const QUrl url(address, QUrl::StrictMode);
            fail(QStringLiteral("not an https address: %1")
                     .arg(url.isValid() ? printable(url) : printableLocation(address.toUtf8())));
            return;
        }
        connectTo(QUrl(address, QUrl::StrictMode));
    }

private:
    void connectTo(const QUrl& url)
    {
        m_answer = std::make_unique<HttpAnswerReader>(m_limits.maxAnswerBytes);
        m_tlsErrors.clear();
        m_url = url;
        m_socket = new QSslSocket(this);
        QSslConfiguration configuration = m_socket->sslConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_socket->setSslConfiguration(configuration);
        connect(m_socket, &QSslSocket::encrypted, this, [this] { sendRequest(); });
        connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            // Recorded, never ignored: the handshake fails and says why.
            for (const QSslError& error : errors)
                m_tlsErrors << error.errorString();
        });
        connect(m_socket, &QSslSocket::readyRead, this, [this] { readAvailable(); });
        connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A server that closes after its answer is no failure: the
            // disconnection decides whether the answer was complete.
            if (error != QAbstractSocket::RemoteHostClosedError)
                socketFailed(error);
        });
        connect(m_socket, &QSslSocket::disconnected, this, [this] { connectionClosed(); });
        // The certificate must be valid for this host name (or address).
        m_socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    }

    void sendRequest()
    {
        QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (m_url.hasQuery())
            target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        if (m_url.port() != -1 && m_url.port() != 443)
            host += ':' + QByteArray::number(m_url.port());
        QByteArray request = "GET " + target + " HTTP/1.1\r\n";
        request += "Host: " + host + "\r\n";
        request += "User-Agent: " + QCoreApplication::applicationName().toUtf8() + "\r\n";
        request += "Accept: application/json\r\n";
        // Nothing here decompresses: an answer may not be compressed.
        request += "Accept-Encoding: identity\r\n";
        request += "Connection: close\r\n\r\n";
        m_socket->write(request);
    }

    void readAvailable()
    {
        while (!m_finished && m_socket && m_socket->bytesAvailable() > 0) {
            const QByteArray chunk = m_socket->read(qMin(m_socket->bytesAvailable(), m_answer->room()));
            answerRead(m_answer->read(chunk));
        }
    }

    void answerRead(HttpAnswerReader::State state)
    {
        switch (state) {
        case HttpAnswerReader::State::Reading:
            break;
        case HttpAnswerReader::State::Complete:
            succeed();
            break;
        case HttpAnswerReader::State::Redirect:
            redirect(m_answer->location());
            break;
        case HttpAnswerReader::State::Failed:
            fail(m_answer->error());
            break;
        }
    }

    void redirect(const QByteArray& location)
    {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
        const QString address = next.toString(QUrl::FullyEncoded);
        if (!isHttpsAddress(address)) {
            fail(QStringLiteral("a redirect to an address that is not https was refused: %1")
                     .arg(next.isValid() ? printable(next) : printableLocation(location)));
            return;
        }
        if (++m_redirects > m_limits.maxRedirects) {
            fail(QStringLiteral("more than %1 redirects").arg(m_limits.maxRedirects));
            return;
        }
        dropSocket();
        connectTo(QUrl(address, QUrl::StrictMode));
    }

    void socketFailed(QAbstractSocket::SocketError error)
    {
        QString reason;
        if (!m_tlsErrors.isEmpty())
            reason = QStringLiteral("TLS: %1").arg(m_tlsErrors.join(QStringLiteral("; ")));
        else if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
                 || error == QAbstractSocket::SslInvalidUserDataError)
            reason = QStringLiteral("TLS: %1").arg(m_socket->errorString());
        else
            reason = m_socket->errorString();
        // After a redirect the address is no longer the one the log named.
        if (m_redirects > 0)
            reason += QStringLiteral(" (at %1)").arg(printable(m_url));
        fail(reason);
    }

    void connectionClosed()
    {
        if (m_finished)
            return;
        readAvailable();
        if (m_finished)
            return;
        if (!m_tlsErrors.isEmpty())
            socketFailed(QAbstractSocket::SslHandshakeFailedError);
        else
            answerRead(m_answer->close());
    }

    void succeed()
    {
        const int status = m_answer->status();
        if (status >= 200 && status < 300)
            finish(m_answer->body(), QString());
        else
            finish(m_answer->body(),
                   QStringLiteral("the service answered %1 %2").arg(status).arg(m_answer->reason()).trimmed());
    }

    void fail(const QString& reason)
    {
        finish(QByteArray(), reason);
    }

    void finish(const QByteArray& body, const QString& error)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_deadline.stop();
        dropSocket();
        // Last: the owner may end this request from here on.
        std::exchange(m_done, {})(body, error);
    }

    void dropSocket()
    {
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    const HttpsClient::Limits m_limits;
    HttpsClient::Done m_done;
    QTimer m_deadline;
    QUrl m_url;
    QSslSocket* m_socket = nullptr;
    int m_redirects = 0;
    bool m_finished = false;
    // The answer of the current connection.
    std::unique_ptr<HttpAnswerReader> m_answer;
    QStringList m_tlsErrors;
};

} // namespace

extern "C" Q_DECL_EXPORT void vasomerWebGet(const QString& url, const HttpsClient::Limits& limits, QObject* owner,
                                            HttpsClient::Done done)
{
    auto* request = new HttpsGet(limits, std::move(done), owner);
    request->start(url);
}

// The declaration the loader resolves by name must match this definition.
static_assert(std::is_same_v<decltype(&vasomerWebGet), HttpsClient::Get>);
