// The web module: built as a library of its own and loaded by WebTransport,
// so that QtNetwork is in the process only once a request is made. It uses
// nothing of the program but Qt.
//
// A GET over TLS, written on QSslSocket rather than QNetworkAccessManager:
// the access manager holds a reply's headers however long they grow and
// buffers its body on the thread that asked, so a hostile or broken server
// could make the program hold gigabytes; here every byte that comes over the
// connection is counted against the answer's limit, and the whole request
// against its deadline.

#include "core/web/webmodule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <type_traits>
#include <utility>

namespace {

// Whole multiples of 1024 read as KiB, and any other count as bytes, so 65536 gives "64 KiB" while
// 1000 and 0 give "1000 bytes" and "0 bytes".
QString describeBytes(qint64 bytes)
{
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Whole seconds read as seconds, so 30000 gives "30 s", 0 gives "0 s" and 2500 gives "2500 ms".
QString describeDuration(int ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

// The address as it may be written to the log: without a user's password.
QString printable(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

// Only these statuses are followed, and only when a Location header came with them; any other 3xx
// answer, such as 300 or 304, ends the request as an answer like any non-2xx one.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One GET, with the redirects it is sent on, in the thread that made it.
class HttpsGet : public QObject
{
public:
    // The object is a child of `owner` and lives until the owner deletes it; `done` is kept here
    // and called at most once, from finish().
    HttpsGet(const WebModule::Limits& limits, WebModule::Done done, QObject* owner)
        : QObject(owner)
        , m_limits(limits)
        , m_done(std::move(done))
    {
        // One single-shot deadline covers the whole request, and it is never restarted, so every
        // redirect spends from the same budget.
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("no complete answer within %1").arg(describeDuration(m_limits.deadlineMs)));
        });
    }

    void start(const QUrl& url)
    {
        // A negative deadline is clamped to zero, so the timer runs out on the next turn of the
        // event loop and the request fails before any connection completes.
        m_deadline.start(qMax(0, m_limits.deadlineMs));
        connectTo(url);
    }

private:
    enum class BodyState { ChunkSize, ChunkData, ChunkEnd, Trailer };

    // Runs for the first address and again for each redirect, so every hop is checked for https
    // and a host, and starts from a cleared answer on a new socket. The redirect count is not
    // cleared and carries across hops.
    void connectTo(const QUrl& url)
    {
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
            fail(QStringLiteral("not an https address: %1").arg(printable(url)));
            return;
        }
        // Clears the previous hop's answer, so a redirect's headers and byte count do not count
        // against the next hop.
        resetAnswer();
        m_url = url;
        m_socket = new QSslSocket(this);
        QSslConfiguration configuration = m_socket->sslConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_socket->setSslConfiguration(configuration);
        // The request is written only once the handshake has succeeded, so nothing is sent to a
        // peer whose certificate failed verification.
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
        // "Connection: close" asks the server to end the connection after its answer, which the
        // answer without a length relies on to know where its body ends.
        request += "Connection: close\r\n\r\n";
        m_socket->write(request);
    }

    // Headers and body both count against the limit, and the count starts again on each hop. For
    // example, with a limit of 65536 and 65530 bytes received, room is 7. Reading 7 bytes makes
    // 65537, which fails the request without reading more. The loop stops once the request has
    // finished or its socket is gone.
    void readAvailable()
    {
        while (!m_finished && m_socket && m_socket->bytesAvailable() > 0) {
            // One byte past the limit is enough to know it is passed.
            const qint64 room = m_limits.maxAnswerBytes - m_received + 1;
            const QByteArray chunk = m_socket->read(qMin(m_socket->bytesAvailable(), room));
            m_received += chunk.size();
            if (m_received > m_limits.maxAnswerBytes) {
                fail(QStringLiteral("the answer is larger than %1").arg(describeBytes(m_limits.maxAnswerBytes)));
                return;
            }
            m_buffer += chunk;
            process();
        }
    }

    // Bytes past a declared Content-Length are ignored. Chunked encoding takes precedence over
    // Content-Length. A 204 or 304 answer succeeds with an empty body as soon as its head is read.
    void process()
    {
        if (!m_headComplete && !readHead())
            return;
        if (m_finished || !m_headComplete)
            return;
        if (m_bodyless) {
            succeed();
        } else if (m_chunked) {
            readChunks();
        } else if (m_contentLength >= 0) {
            if (m_buffer.size() >= m_contentLength) {
                m_body = m_buffer.left(m_contentLength);
                succeed();
            }
        }
        // Otherwise the body runs to the end of the connection.
    }

    // Reads the status line and headers once they are all there; false while
    // they are not, or when the request has ended.
    bool readHead()
    {
        // Loops because an interim 1xx head is dropped and the real head may already follow it in
        // the buffer.
        for (;;) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            // Lines are split on LF alone and trimmed afterwards, which also removes each trailing
            // CR.
            const QList<QByteArray> lines = m_buffer.left(end).split('\n');
            m_buffer.remove(0, end + 4);
            // For example, "HTTP/1.1 404 Not Found" gives status 404 and status text "Not Found".
            // A status line with three parts or fewer has an empty text.
            const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
            bool ok = false;
            m_status = status.value(1).toInt(&ok);
            if (!status.value(0).startsWith("HTTP/1.") || !ok || m_status < 100 || m_status > 599) {
                fail(QStringLiteral("the answer is not HTTP"));
                return false;
            }
            m_statusText = QString::fromLatin1(status.mid(2).join(' '));
            if (m_status >= 100 && m_status < 200)
                continue; // an interim answer; the real one follows
            QByteArray location;
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const int colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                // When a header is repeated, its last value wins. A length that is not a decimal
                // number, or is negative, ends the request.
                if (name == "content-length") {
                    m_contentLength = value.toLongLong(&ok);
                    if (!ok || m_contentLength < 0) {
                        fail(QStringLiteral("the answer's length is not a number"));
                        return false;
                    }
                } else if (name == "transfer-encoding") {
                    m_chunked = value.toLower().contains("chunked");
                } else if (name == "location") {
                    location = value;
                }
            }
            // A redirect status without a Location header is not followed; it is read as an
            // ordinary answer.
            if (isRedirect(m_status) && !location.isEmpty()) {
                redirect(location);
                return false;
            }
            // A declared length over the limit fails at once, before any of the body has to
            // arrive.
            if (m_contentLength > m_limits.maxAnswerBytes) {
                fail(QStringLiteral("the answer is larger than %1").arg(describeBytes(m_limits.maxAnswerBytes)));
                return false;
            }
            m_bodyless = m_status == 204 || m_status == 304;
            m_headComplete = true;
            return true;
        }
    }

    // A state machine that consumes the buffer piece by piece. It returns whenever a piece is
    // incomplete and resumes from m_bodyState when more data comes. For example,
    // "5\r\nhello\r\n0\r\n\r\n" gives size 5, the data "hello", its CRLF, size 0, then the empty
    // trailer line, and succeeds with the body "hello".
    void readChunks()
    {
        for (;;) {
            switch (m_bodyState) {
            case BodyState::ChunkSize: {
                const int end = m_buffer.indexOf("\r\n");
                if (end < 0)
                    return;
                QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 2);
                // A chunk extension such as ";name=value" is dropped, and the size is read as
                // hexadecimal.
                const int extension = line.indexOf(';');
                if (extension >= 0)
                    line.truncate(extension);
                bool ok = false;
                m_chunkLeft = line.trimmed().toLongLong(&ok, 16);
                if (!ok || m_chunkLeft < 0) {
                    fail(QStringLiteral("the answer's chunks are broken"));
                    return;
                }
                m_bodyState = m_chunkLeft == 0 ? BodyState::Trailer : BodyState::ChunkData;
                break;
            }
            case BodyState::ChunkData: {
                // Takes whatever part of the chunk has arrived, so a chunk spread over several
                // reads is appended as it comes.
                const qint64 take = qMin<qint64>(m_chunkLeft, m_buffer.size());
                m_body += m_buffer.left(take);
                m_buffer.remove(0, take);
                m_chunkLeft -= take;
                if (m_chunkLeft > 0)
                    return;
                m_bodyState = BodyState::ChunkEnd;
                break;
            }
            case BodyState::ChunkEnd:
                if (m_buffer.size() < 2)
                    return;
                if (!m_buffer.startsWith("\r\n")) {
                    fail(QStringLiteral("the answer's chunks are broken"));
                    return;
                }
                m_buffer.remove(0, 2);
                m_bodyState = BodyState::ChunkSize;
                break;
            // Trailer lines are read and discarded. Only the empty line that ends them completes
            // the body.
            case BodyState::Trailer: {
                const int end = m_buffer.indexOf("\r\n");
                if (end < 0)
                    return;
                const bool last = end == 0;
                m_buffer.remove(0, end + 2);
                if (last) {
                    succeed();
                    return;
                }
                break;
            }
            }
        }
    }

    void redirect(const QByteArray& location)
    {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
        // Non-https targets are refused before the redirect is counted. With maxRedirects at 3,
        // the fourth redirect fails.
        if (next.scheme() != QLatin1String("https")) {
            fail(QStringLiteral("a redirect to an address that is not https was refused: %1").arg(printable(next)));
            return;
        }
        if (++m_redirects > m_limits.maxRedirects) {
            fail(QStringLiteral("more than %1 redirects").arg(m_limits.maxRedirects));
            return;
        }
        // The old socket goes first, because connectTo() creates a new one and stores it in the
        // same member.
        dropSocket();
        connectTo(next);
    }

    // Recorded certificate errors are preferred as the reason, because they name the cause better
    // than the socket's general message.
    void socketFailed(QAbstractSocket::SocketError error)
    {
        if (!m_tlsErrors.isEmpty())
            fail(QStringLiteral("TLS: %1").arg(m_tlsErrors.join(QStringLiteral("; "))));
        else if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
                 || error == QAbstractSocket::SslInvalidUserDataError)
            fail(QStringLiteral("TLS: %1").arg(m_socket->errorString()));
        else
            fail(m_socket->errorString());
    }

    // Any bytes still unread are processed first, since the answer may already be complete in
    // them. Only an answer with a complete head, no chunking and no length is completed by the
    // close, taking everything after the head as its body.
    void connectionClosed()
    {
        if (m_finished)
            return;
        readAvailable();
        if (m_finished)
            return;
        if (!m_tlsErrors.isEmpty()) {
            socketFailed(QAbstractSocket::SslHandshakeFailedError);
        } else if (m_headComplete && !m_chunked && m_contentLength < 0) {
            m_body = m_buffer;
            succeed();
        } else {
            fail(QStringLiteral("the connection closed before the answer was complete"));
        }
    }

    // A non-2xx answer still passes its body on, with an error such as "the service answered 404
    // Not Found". The trim drops the trailing space left when the status has no text.
    void succeed()
    {
        if (m_status >= 200 && m_status < 300)
            finish(m_body, QString());
        else
            finish(m_body, QStringLiteral("the service answered %1 %2").arg(m_status).arg(m_statusText).trimmed());
    }

    void fail(const QString& reason)
    {
        finish(QByteArray(), reason);
    }

    // The m_finished guard makes the first outcome win when the deadline, a socket error and the
    // end of the answer arrive close together.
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

    // Disconnecting first keeps abort() from sending disconnected or error signals back into this
    // object. Deletion is deferred because this may run inside one of the socket's own signals.
    void dropSocket()
    {
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    // Leaves the address, the redirect count, the deadline and the callback alone, since these
    // belong to the whole request and not to one hop.
    void resetAnswer()
    {
        m_buffer.clear();
        m_body.clear();
        m_received = 0;
        m_headComplete = false;
        m_bodyless = false;
        m_status = 0;
        m_statusText.clear();
        m_contentLength = -1;
        m_chunked = false;
        m_bodyState = BodyState::ChunkSize;
        m_chunkLeft = 0;
        m_tlsErrors.clear();
    }

    const WebModule::Limits m_limits;
    WebModule::Done m_done;
    QTimer m_deadline;
    QUrl m_url;
    QSslSocket* m_socket = nullptr;
    // Redirects followed so far, across every hop of this request.
    int m_redirects = 0;
    bool m_finished = false;

    // The answer being read.
    QByteArray m_buffer;
    QByteArray m_body;
    // Bytes read over the current connection, headers included.
    qint64 m_received = 0;
    bool m_headComplete = false;
    bool m_bodyless = false;
    int m_status = 0;
    QString m_statusText;
    // -1 while the head has no Content-Length.
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    BodyState m_bodyState = BodyState::ChunkSize;
    qint64 m_chunkLeft = 0;
    QStringList m_tlsErrors;
};

} // namespace

// The request is a child of `owner`, and the owner's deletion ends it. An address that fails
// strict parsing, or is not https, makes `done` run before this function returns.
extern "C" Q_DECL_EXPORT void vasomerWebGet(const QString& url, const WebModule::Limits& limits, QObject* owner,
                                            WebModule::Done done)
{
    auto* request = new HttpsGet(limits, std::move(done), owner);
    request->start(QUrl(url, QUrl::StrictMode));
}

// The declaration the loader resolves by name must match this definition.
static_assert(std::is_same_v<decltype(&vasomerWebGet), WebModule::Get>);
