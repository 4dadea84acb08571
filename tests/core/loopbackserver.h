#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: it records what
// clients send and answers, stays silent or hangs up, as the test asks.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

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
    enum class Mode { Answer, Silent, HangUp, Babble };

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

    int connections = 0;
    QList<ReceivedRequest> requests;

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
                else
                    answer(socket);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket* socket)
    {
        QByteArray response = "HTTP/1.1 " + status + "\r\n";
        response += "Content-Type: " + contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(replyBody.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += replyBody;
        socket->write(response);
        socket->disconnectFromHost();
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
};
