#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class LocalSocket;

// A local stream server for this user's processes: a named pipe on Windows,
// elsewhere a Unix domain socket file. It speaks with QLocalSocket and
// QLocalServer, yet on Linux it does without QtNetwork, whose libraries (and
// the Kerberos and proxy libraries they pull in) would cost every start of the
// program a few milliseconds of the dynamic loader's work.
//
// A name that is an absolute path is the socket file itself; any other name
// lies in the temporary folder, as QLocalServer puts it. On Unix the path must
// fit a socket address (107 bytes); a longer one is refused, never cut short.
//
// Thread: the one that owns the object; it needs an event loop there.
class LocalServer : public QObject
{
    Q_OBJECT
public:
    // What listen() does with a file already at the name.
    enum ListenMode {
        // Takes the name over, as QLocalServer does with its access options:
        // the socket of a server that died, or an entry of someone else's
        // that this user may remove, is replaced in one step.
        TakeOver,
        // Leaves it, and fails: the server there may be alive. For a caller
        // to whom the name itself says who runs (see removeServer()).
        Exclusive,
    };
    Q_ENUM(ListenMode)

    explicit LocalServer(QObject* parent = nullptr);
    // Stops listening (see close()).
    ~LocalServer() override;

    // Listens at `name`, reachable by this user only (the socket file is made
    // with mode 0600 under a temporary name inside a folder only its owner
    // can enter, and only then renamed into place). False with errorString()
    // where the name is too long, the folder refuses, or (Exclusive) a file
    // is there already. On Windows both modes are QLocalServer's listen.
    bool listen(const QString& name, ListenMode mode = TakeOver);
    bool isListening() const;
    // The path or pipe name listened at, or empty.
    QString fullServerName() const;
    // Stops listening and removes the socket file, if it is still the one this
    // server made. Connections not taken yet are closed; those taken stay open.
    void close();
    QString errorString() const;

    bool hasPendingConnections() const;
    // The next connection made to this server, or null. The socket is a child
    // of the server, and goes with it unless the caller takes it.
    LocalSocket* nextPendingConnection();

    // Removes a socket file left at `name` by a server that is gone (its
    // connections would be refused), so that an Exclusive listen() can make
    // a new one.
    // True if nothing is left there. Nothing to do on Windows.
    static bool removeServer(const QString& name);

signals:
    // Once for every connection taken; see nextPendingConnection().
    void newConnection();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

// One end of a local stream connection: made by connectToServer(), or handed
// out by LocalServer::nextPendingConnection(). Its methods mean what those of
// QLocalSocket mean. What is written is kept until the other end takes it, so
// write() never blocks; what arrives is kept until read.
//
// Thread: the one that owns the object; it needs an event loop there.
class LocalSocket : public QObject
{
    Q_OBJECT
public:
    enum State {
        UnconnectedState,
        ConnectingState,
        ConnectedState,
        // Disconnecting: waits until what was written has gone out.
        ClosingState,
    };
    Q_ENUM(State)

    enum Error {
        NoError,
        // Nothing at the name.
        ServerNotFoundError,
        // A name at which nobody listens (a server that is gone), or a server
        // that takes no more connections.
        ConnectionRefusedError,
        // The other end closed the connection.
        PeerClosedError,
        // The name belongs to another user, or (ThisUserOnly) the server
        // runs as another user.
        SocketAccessError,
        // The server did not take the connection within 30 seconds.
        SocketTimeoutError,
        // connectToServer() while connecting or connected.
        OperationError,
        UnknownSocketError,
    };
    Q_ENUM(Error)

    explicit LocalSocket(QObject* parent = nullptr);
    // Ends the connection at once, without signals.
    ~LocalSocket() override;

    // Whom connectToServer() will speak to.
    enum PeerCheck {
        AnyPeer,
        // Only a server of this process's own user: the socket file at the
        // name must be a socket of the user's own (a symbolic link is not
        // followed), and the process listening must run as the user
        // (SO_PEERCRED); else the connection fails with SocketAccessError
        // before connected(), so that nothing is ever sent to another user's
        // server. Not checked on Windows, whose pipes QLocalSocket opens.
        ThisUserOnly,
    };
    Q_ENUM(PeerCheck)

    // Connects to the server at `name` (see LocalServer). connected() is
    // emitted when the server has taken the connection, usually before this
    // returns; where there is no server, errorOccurred() is emitted and the
    // state is UnconnectedState when this returns.
    void connectToServer(const QString& name, PeerCheck check = AnyPeer);
    State state() const;
    Error error() const;
    QString errorString() const;

    // Queues `data` to be sent: -1 unless connected, else data.size().
    qint64 write(const QByteArray& data);
    // Sends what it can of the queue now, without waiting; true if anything
    // was sent.
    bool flush();
    // Bytes that have arrived and were not read yet.
    qint64 bytesAvailable() const;
    bool canReadLine() const;
    // Up to and including the next '\n', or all that has arrived if there is
    // none.
    QByteArray readLine();
    QByteArray readAll();

    // Ends the connection once what was written has gone out; disconnected()
    // follows then. What has arrived can still be read.
    void disconnectFromServer();
    // Ends the connection at once; what was written and has not gone out, and
    // what has arrived, is dropped. disconnected() is emitted if it was open.
    void abort();
    // As abort().
    void close();

signals:
    void connected();
    // Only once the connection was made, whichever end ended it.
    void disconnected();
    // New data to read; not emitted again from inside a slot connected to it.
    void readyRead();
    // A connection attempt that failed, the loss of the connection
    // (disconnected() follows), or connectToServer() while connecting or
    // connected (OperationError; the connection stays as it was).
    void errorOccurred(LocalSocket::Error error);

private:
    friend class LocalServer;
    struct Private;
    LocalSocket(std::unique_ptr<Private> state, QObject* parent);
    std::unique_ptr<Private> const d;
};
