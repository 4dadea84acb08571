#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: it records what
// clients send and answers, stays silent, hangs up, or misbehaves (streams
// without end, trickles), as the test asks.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

struct ReceivedRequest
{
    QByteArray method;
    QByteArray target; // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

class LoopbackServer
{
public:
    // Babble: sends replyBody as raw bytes at once, before any request, and
    // hangs up (a peer that does not speak TLS).
    // Stream: answers a request with streamHead and then streamChunk again
    // and again, as fast as the client takes it, until streamLimit bytes
    // are sent or the client hangs up.
    // Trickle: answers as Answer does, one byte every trickleIntervalMs.
    // Raw: answers a request with replyBody as the whole response.
    enum class Mode { Answer, Silent, HangUp, Babble, Stream, Trickle, Raw };

    // `server` may be a QSslServer; by default a plain QTcpServer is used.
    explicit LoopbackServer(QTcpServer* server = nullptr)
        : m_server(server ? server : new QTcpServer)
    {
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server,
                         [this] { acceptAll(); });
    }
    ~LoopbackServer() { delete m_server; }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listen() { return m_server->listen(QHostAddress::LocalHost, 0); }
    void close() { m_server->close(); }
    quint16 port() const { return m_server->serverPort(); }
    QString url(const QString& pathAndQuery = QStringLiteral("/"),
                const QString& scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(pathAndQuery);
    }

    Mode mode = Mode::Answer;
    QByteArray status = "200 OK";
    QByteArray replyBody;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray extraHeaders; // whole lines, each ending in "\r\n"

    QByteArray streamHead;
    QByteArray streamChunk;
    qint64 streamLimit = 0;
    int trickleIntervalMs = 100;

    int connections = 0;
    QList<ReceivedRequest> requests;
    // Bytes written to clients in Stream and Trickle modes.
    qint64 bytesStreamed = 0;

    // Connections the clients have not closed (nor the server).
    int openConnections() const
    {
        int open = 0;
        for (const auto& socket : m_sockets) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                ++open;
        }
        return open;
    }

    // Answers the requests held back in Silent mode.
    void answerHeld()
    {
        const auto held = m_held;
        m_held.clear();
        for (const auto& socket : held) {
            if (socket)
                answer(socket);
        }
    }
    int heldOpen() const
    {
        int open = 0;
        for (const auto& socket : m_held) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                ++open;
        }
        return open;
    }

private:
    void acceptAll()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            ++connections;
            m_sockets << QPointer<QTcpSocket>(socket);
            if (mode == Mode::HangUp) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            if (mode == Mode::Babble) {
                socket->write(replyBody);
                socket->disconnectFromHost();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                continue;
            }
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                ReceivedRequest request;
                if (!parse(*buffer, request))
                    return;
                buffer->clear();
                requests << request;
                if (mode == Mode::Silent)
                    m_held << QPointer<QTcpSocket>(socket);
                else if (mode == Mode::Stream)
                    stream(socket);
                else if (mode == Mode::Trickle)
                    trickle(socket);
                else if (mode == Mode::Raw)
                    raw(socket);
                else
                    answer(socket);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QByteArray response() const
    {
        QByteArray response = "HTTP/1.1 " + status + "\r\n";
        response += "Content-Type: " + contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(replyBody.size()) + "\r\n";
        response += extraHeaders;
        response += "Connection: close\r\n\r\n";
        response += replyBody;
        return response;
    }

    void raw(QTcpSocket* socket)
    {
        socket->write(replyBody);
        socket->disconnectFromHost();
    }

    void answer(QTcpSocket* socket)
    {
        socket->write(response());
        socket->disconnectFromHost();
    }

    // Writes only while little waits to be sent, so that the server holds no
    // more than that however much it is asked to send.
    void stream(QTcpSocket* socket)
    {
        socket->write(streamHead);
        bytesStreamed += streamHead.size();
        const auto pump = [this, socket] {
            constexpr qint64 waiting = 256 * 1024;
            while (socket->state() == QAbstractSocket::ConnectedState && bytesStreamed < streamLimit
                   && socket->bytesToWrite() + pendingEncrypted(socket) < waiting) {
                socket->write(streamChunk);
                bytesStreamed += streamChunk.size();
            }
            if (bytesStreamed >= streamLimit)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        if (auto* tls = qobject_cast<QSslSocket*>(socket))
            QObject::connect(tls, &QSslSocket::encryptedBytesWritten, socket, pump);
        pump();
    }

    static qint64 pendingEncrypted(QTcpSocket* socket)
    {
        auto* tls = qobject_cast<QSslSocket*>(socket);
        return tls ? tls->encryptedBytesToWrite() : 0;
    }

    void trickle(QTcpSocket* socket)
    {
        auto* timer = new QTimer(socket);
        auto left = std::make_shared<QByteArray>(response());
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, left] {
            if (left->isEmpty() || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(left->left(1));
            left->remove(0, 1);
            ++bytesStreamed;
        });
        timer->start(trickleIntervalMs);
    }

    static bool parse(const QByteArray& data, ReceivedRequest& request)
    {
        const int headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length", "0").toInt();
        if (data.size() - (headerEnd + 4) < length)
            return false;
        request.body = data.mid(headerEnd + 4, length);
        return true;
    }

    QTcpServer* m_server;
    QList<QPointer<QTcpSocket>> m_held;
    QList<QPointer<QTcpSocket>> m_sockets;
};
