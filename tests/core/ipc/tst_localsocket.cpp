// The local sockets one instance of the program asks another over: lines both
// ways, either end closing or vanishing, more data than the system holds at
// once, socket files in the way, names that do not fit, and QtNetwork's own
// local sockets at the other end (an older version of the program).

#include "core/ipc/localsocket.h"
#include "core/ipc/singleinstance.h"
#include "core/platform/platform.h"
#include "otheruser.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

const char* const PathVariable = "VASOMER_SOCKET_PATH";

// Both ends of a connection made through a LocalServer.
struct Pair
{
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<LocalSocket> client;
    // A child of the server.
    QPointer<LocalSocket> accepted;
};

// The name an older version gave the single instance of a folder: made
// from the path it was given.
QString olderKey(const QString& folder)
{
    return QStringLiteral("vasomer-")
        + QString::fromLatin1(QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(24));
}

LocalSocket::Error errorIn(const QSignalSpy& spy, int index = 0)
{
    return spy.at(index).at(0).value<LocalSocket::Error>();
}

#ifdef Q_OS_UNIX
// A socket file at `path` with nobody listening: what a server that died
// leaves behind.
bool makeStaleSocket(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// A path of exactly `length` bytes in `base` whose file name has
// `nameLength` of them, its folders made.
QString pathOfLength(const QString& base, int length, int nameLength)
{
    int left = length - int(base.size()) - 1 - nameLength - 1;
    if (left < 1)
        return QString();
    QString folder = base + QLatin1Char('/');
    // Folder names of at most 200 bytes, one more for each '/'.
    for (; left > 200; left -= 200)
        folder += QString(199, QLatin1Char('d')) + QLatin1Char('/');
    folder += QString(left, QLatin1Char('d'));
    if (!QDir().mkpath(folder))
        return QString();
    return folder + QLatin1Char('/') + QString(nameLength, QLatin1Char('s'));
}
#endif

} // namespace

#ifdef Q_OS_UNIX
// Listens at the path given, with a umask that would give everybody every
// right, and reports the socket file's kind and mode and what else the
// listening left in its folder.
VASOMER_SCENARIO(listenWithOpenUmask)
{
    ::umask(0);
    const QString path = qEnvironmentVariable(PathVariable);
    LocalServer server;
    if (!server.listen(path))
        return QStringLiteral("not listening: ") + server.errorString();
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("no socket file");
    QStringList others = QDir(QFileInfo(path).absolutePath())
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    others.removeAll(QFileInfo(path).fileName());
    return QStringLiteral("%1 %2 %3")
        .arg(S_ISSOCK(status.st_mode) ? QStringLiteral("socket") : QStringLiteral("not a socket"))
        .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))
        .arg(others.isEmpty() ? QStringLiteral("alone") : others.join(QLatin1Char(',')));
}
#endif

#ifdef Q_OS_UNIX
// A server that runs out of descriptors with three connections waiting:
// how often the log says so, whether it tried again meanwhile, and how many
// connections it took once descriptors were free.
VASOMER_SCENARIO(acceptWithoutDescriptors)
{
    static int warnings = 0;
    static int retries = 0;
    QLoggingCategory::setFilterRules(QStringLiteral("vasomer.core.debug=true"));
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QLatin1String("Cannot take a connection")))
            return;
        if (type == QtWarningMsg)
            ++warnings;
        else if (type == QtDebugMsg)
            ++retries;
    });
    LocalServer server;
    if (!server.listen(qEnvironmentVariable(PathVariable)))
        return server.errorString();
    std::vector<std::unique_ptr<LocalSocket>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<LocalSocket>());
        clients.back()->connectToServer(server.fullServerName());
    }
    // Every descriptor taken, under a limit low enough to reach.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    const bool retried = QTest::qWaitFor([] { return retries >= 5; }, 20000);
    for (int fd : taken)
        ::close(fd);
    int accepted = 0;
    QObject::connect(&server, &LocalServer::newConnection, &server, [&server, &accepted] {
        while (server.nextPendingConnection())
            ++accepted;
    });
    while (server.nextPendingConnection())
        ++accepted;
    const bool tookAll = QTest::qWaitFor([&accepted] { return accepted == 3; }, 20000);
    Q_UNUSED(tookAll) // the count tells
    return QStringLiteral("warnings=%1 retried=%2 taken=%3")
        .arg(warnings)
        .arg(retried ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(accepted);
}
#endif

class TestLocalSocket : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString socketPath(const QString& name = QStringLiteral("instance")) const
    {
        return m_dir->filePath(name);
    }

    // A connection to a fresh server at `name`; check QTest::currentTestFailed().
    void connectPair(Pair& pair, const QString& name)
    {
        pair.server = std::make_unique<LocalServer>();
        QVERIFY2(pair.server->listen(name), qPrintable(pair.server->errorString()));
        QVERIFY(pair.server->isListening());
        QSignalSpy incoming(pair.server.get(), &LocalServer::newConnection);
        pair.client = std::make_unique<LocalSocket>();
        QSignalSpy connected(pair.client.get(), &LocalSocket::connected);
        pair.client->connectToServer(name);
        // A listening server takes the connection at once.
        QCOMPARE(connected.size(), 1);
        QCOMPARE(pair.client->state(), LocalSocket::ConnectedState);
        QVERIFY(incoming.wait());
        QVERIFY(pair.server->hasPendingConnections());
        pair.accepted = pair.server->nextPendingConnection();
        QVERIFY(pair.accepted);
        QCOMPARE(pair.accepted->state(), LocalSocket::ConnectedState);
        QVERIFY(!pair.server->hasPendingConnections());
        QVERIFY(!pair.server->nextPendingConnection());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    void exchangeLinesAndEnd_data()
    {
        QTest::addColumn<bool>("clientEnds");
        QTest::newRow("the client ends") << true;
        QTest::newRow("the server ends") << false;
    }

    void exchangeLinesAndEnd()
    {
        QFETCH(bool, clientEnds);
        Pair pair;
        connectPair(pair, socketPath());
        if (QTest::currentTestFailed())
            return;
        LocalSocket* const client = pair.client.get();
        LocalSocket* const server = pair.accepted;

        QCOMPARE(client->write("hello\nwor"), 9);
        QCOMPARE(client->write("ld\n"), 3);
        QTRY_COMPARE(server->bytesAvailable(), 12);
        QVERIFY(server->canReadLine());
        QCOMPARE(server->readLine(), QByteArray("hello\n"));
        QCOMPARE(server->readLine(), QByteArray("world\n"));
        QVERIFY(!server->canReadLine());
        QCOMPARE(server->bytesAvailable(), 0);

        QSignalSpy clientRead(client, &LocalSocket::readyRead);
        QCOMPARE(server->write("answer\npart"), 11);
        QVERIFY(server->flush());
        QVERIFY(clientRead.wait());
        QCOMPARE(client->bytesAvailable(), 11);
        QCOMPARE(client->readLine(), QByteArray("answer\n"));
        QVERIFY(!client->canReadLine());
        // Without a line end: all there is.
        QCOMPARE(client->readLine(), QByteArray("part"));
        QCOMPARE(client->readAll(), QByteArray());

        // The last words go out before the connection ends, and stay
        // readable after it.
        LocalSocket* const ending = clientEnds ? client : server;
        LocalSocket* const other = clientEnds ? server : client;
        QSignalSpy endingGone(ending, &LocalSocket::disconnected);
        QSignalSpy endingError(ending, &LocalSocket::errorOccurred);
        QSignalSpy otherGone(other, &LocalSocket::disconnected);
        QSignalSpy otherError(other, &LocalSocket::errorOccurred);
        QCOMPARE(ending->write("last\n"), 5);
        ending->disconnectFromServer();
        QTRY_COMPARE(endingGone.size(), 1);
        QCOMPARE(ending->state(), LocalSocket::UnconnectedState);
        QCOMPARE(endingError.size(), 0);
        QTRY_COMPARE(otherGone.size(), 1);
        QCOMPARE(other->state(), LocalSocket::UnconnectedState);
        QCOMPARE(otherError.size(), 1);
        QCOMPARE(errorIn(otherError), LocalSocket::PeerClosedError);
        QCOMPARE(other->error(), LocalSocket::PeerClosedError);
        QVERIFY(!other->errorString().isEmpty());
        QCOMPARE(other->readAll(), QByteArray("last\n"));
        QCOMPARE(other->write("late\n"), -1);
        // Once is enough.
        ending->disconnectFromServer();
        ending->abort();
        QCOMPARE(endingGone.size(), 1);
    }

    // A process that crashes or is killed closes its end without a word: the
    // other end learns it from the system, after what was sent before.
    void vanishingPeerGivesDisconnected_data()
    {
        QTest::addColumn<bool>("clientVanishes");
        QTest::newRow("the client vanishes") << true;
        QTest::newRow("the server's end vanishes") << false;
    }

    void vanishingPeerGivesDisconnected()
    {
        QFETCH(bool, clientVanishes);
        Pair pair;
        connectPair(pair, socketPath());
        if (QTest::currentTestFailed())
            return;
        LocalSocket* const vanishing = clientVanishes ? pair.client.get() : pair.accepted.data();
        LocalSocket* const other = clientVanishes ? pair.accepted.data() : pair.client.get();
        QSignalSpy vanishingGone(vanishing, &LocalSocket::disconnected);
        QSignalSpy otherGone(other, &LocalSocket::disconnected);
        QSignalSpy otherError(other, &LocalSocket::errorOccurred);
        vanishing->write("bye\n");
        QVERIFY(vanishing->flush());
        if (clientVanishes)
            pair.client.reset();
        else
            delete pair.accepted;
        // Going quietly: no signal from the end destroyed.
        QCOMPARE(vanishingGone.size(), 0);
        QVERIFY(otherGone.wait());
        QCOMPARE(otherGone.size(), 1);
        QCOMPARE(otherError.size(), 1);
        QCOMPARE(errorIn(otherError), LocalSocket::PeerClosedError);
        QCOMPARE(other->state(), LocalSocket::UnconnectedState);
        QCOMPARE(other->readAll(), QByteArray("bye\n"));
    }

    // Far more than the system's socket buffers hold: what does not fit is
    // kept and sent as the other end reads, without blocking either end, and
    // an end that disconnects sends it all before it goes.
    void moreThanTheSystemHolds()
    {
        Pair pair;
        connectPair(pair, socketPath());
        if (QTest::currentTestFailed())
            return;
        QByteArray data(8 * 1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char('a' + (i * 7 + i / 4096) % 26);
        data.append('\n');
        QCOMPARE(pair.client->write(data), qint64(data.size()));
        pair.client->flush();
        pair.client->disconnectFromServer();
        QCOMPARE(pair.client->state(), LocalSocket::ClosingState);
        QSignalSpy clientGone(pair.client.get(), &LocalSocket::disconnected);
        QSignalSpy serverGone(pair.accepted.data(), &LocalSocket::disconnected);
        QTRY_COMPARE_WITH_TIMEOUT(serverGone.size(), 1, 20000);
        QCOMPARE(clientGone.size(), 1);
        QVERIFY(pair.accepted->canReadLine());
        const QByteArray received = pair.accepted->readAll();
        QCOMPARE(received.size(), data.size());
        QVERIFY(received == data);
    }

    // Every connection is handed out once, in order; closing the server
    // turns away those not taken and keeps those taken.
    void connectionsWaitToBeTaken()
    {
        LocalServer server;
        QVERIFY2(server.listen(socketPath()), qPrintable(server.errorString()));
        QCOMPARE(server.fullServerName(), socketPath());
        QSignalSpy incoming(&server, &LocalServer::newConnection);
        std::vector<std::unique_ptr<LocalSocket>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<LocalSocket>());
            clients.back()->connectToServer(socketPath());
            QCOMPARE(clients.back()->state(), LocalSocket::ConnectedState);
            clients.back()->write(QByteArray::number(i) + '\n');
        }
        QTRY_COMPARE(incoming.size(), 3);
        for (int i = 0; i < 2; ++i) {
            LocalSocket* const taken = server.nextPendingConnection();
            QVERIFY(taken);
            QCOMPARE(taken->parent(), &server);
            QTRY_VERIFY(taken->canReadLine());
            QCOMPARE(taken->readLine(), QByteArray::number(i) + '\n');
        }
        QVERIFY(server.hasPendingConnections());
        QSignalSpy untakenGone(clients[2].get(), &LocalSocket::disconnected);
        QSignalSpy takenGone(clients[1].get(), &LocalSocket::disconnected);
        server.close();
        QVERIFY(!server.isListening());
        QVERIFY(!server.hasPendingConnections());
        QVERIFY(!QFileInfo::exists(socketPath()));
        QVERIFY(untakenGone.wait());
        QCOMPARE(takenGone.size(), 0);
        QCOMPARE(clients[1]->state(), LocalSocket::ConnectedState);

        LocalSocket late;
        QSignalSpy lateError(&late, &LocalSocket::errorOccurred);
        late.connectToServer(socketPath());
        QCOMPARE(lateError.size(), 1);
        QCOMPARE(errorIn(lateError), LocalSocket::ServerNotFoundError);
    }

    // Ending a connection at once drops what was not read or sent; the owner
    // of an accepted socket relies on disconnected() to let it go.
    void abortEndsAtOnce_data()
    {
        QTest::addColumn<bool>("useClose");
        QTest::newRow("abort") << false;
        QTest::newRow("close") << true;
    }

    void abortEndsAtOnce()
    {
        QFETCH(bool, useClose);
        Pair pair;
        connectPair(pair, socketPath());
        if (QTest::currentTestFailed())
            return;
        LocalSocket* const server = pair.accepted;
        pair.client->write("far too long a request\n");
        QTRY_VERIFY(server->canReadLine());
        QSignalSpy serverGone(server, &LocalSocket::disconnected);
        QSignalSpy clientGone(pair.client.get(), &LocalSocket::disconnected);
        QSignalSpy clientError(pair.client.get(), &LocalSocket::errorOccurred);
        server->write("never sent\n");
        if (useClose)
            server->close();
        else
            server->abort();
        QCOMPARE(serverGone.size(), 1);
        QCOMPARE(server->state(), LocalSocket::UnconnectedState);
        QCOMPARE(server->bytesAvailable(), 0);
        QVERIFY(clientGone.wait());
        QCOMPARE(errorIn(clientError), LocalSocket::PeerClosedError);
        QCOMPARE(pair.client->readAll(), QByteArray());
        server->abort();
        QCOMPARE(serverGone.size(), 1);
    }

    // The single instance of a version that listened with QLocalServer, in
    // XDG_RUNTIME_DIR where the variable named a folder, else in the
    // temporary folder, under a name made from the path it was given: this
    // one finds it in both places.
    void olderHoldersAreFound_data()
    {
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::newRow("in XDG_RUNTIME_DIR") << true;
        QTest::newRow("in the temporary folder") << false;
    }

    void olderHoldersAreFound()
    {
        QFETCH(bool, inRuntimeFolder);
        const QString folder = m_dir->path();
        const QString name = (inRuntimeFolder ? qEnvironmentVariable("XDG_RUNTIME_DIR") : QDir::tempPath())
            + QLatin1Char('/') + olderKey(folder);
        QVERIFY(!QFileInfo::exists(name));
        const auto removeName = qScopeGuard([&name] { QFile::remove(name); });
        // The folder's lock and a QLocalServer answering.
        QLockFile lock(SingleInstance(folder).lockFilePath());
        QVERIFY(lock.tryLock(0));
        QLocalServer older;
        older.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY2(older.listen(name), qPrintable(older.errorString()));
        QByteArray request;
        connect(&older, &QLocalServer::newConnection, &older, [&older, &request] {
            QLocalSocket* const asker = older.nextPendingConnection();
            connect(asker, &QLocalSocket::readyRead, asker, [asker, &request] {
                if (!asker->canReadLine())
                    return;
                request = asker->readLine();
                asker->write("raised\n");
                asker->disconnectFromServer();
            });
        });
        SingleInstance newcomer(folder);
        QCOMPARE(newcomer.start({3000, 3000}), SingleInstance::Outcome::Raised);
        QCOMPARE(request, QByteArray("raise\n"));
    }

    // A newcomer of an older version asks where its environment puts the
    // name: in XDG_RUNTIME_DIR (a folder only this user may enter) this
    // version listens too; in the shared temporary folder, where anyone could
    // take the name first, it does not, and the older newcomer finds the
    // folder locked and nobody to ask.
    void olderNewcomersAreAnsweredInThePrivateFolder()
    {
        const QString folder = m_dir->path();
        SingleInstance holder(folder);
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        QLocalSocket older;
        QSignalSpy gone(&older, &QLocalSocket::disconnected);
        older.connectToServer(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + olderKey(folder));
        QVERIFY2(older.waitForConnected(5000), qPrintable(older.errorString()));
        older.write("raise\n");
        QVERIFY(gone.wait());
        QCOMPARE(older.readAll(), QByteArray("raised\n"));
        QCOMPARE(raised.size(), 1);

        QVERIFY(!QFileInfo::exists(QDir::tempPath() + QLatin1Char('/') + olderKey(folder)));
        QLockFile lock(holder.lockFilePath());
        QVERIFY(!lock.tryLock(0));
    }

    // The caller learns of a server that is not there before connectToServer()
    // returns: the single instance takes that for "nobody listens".
    void connectingToNothingFailsAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("no file") << QStringLiteral("missing") << int(LocalSocket::ServerNotFoundError);
        QTest::newRow("no folder") << QStringLiteral("missing/instance") << int(LocalSocket::ServerNotFoundError);
        QTest::newRow("no name") << QString() << int(LocalSocket::ServerNotFoundError);
#ifdef Q_OS_UNIX
        QTest::newRow("a plain file") << QStringLiteral("plain") << int(LocalSocket::ConnectionRefusedError);
        QTest::newRow("a stale socket") << QStringLiteral("stale") << int(LocalSocket::ConnectionRefusedError);
#endif
    }

    void connectingToNothingFailsAtOnce()
    {
        QFETCH(QString, name);
        QFETCH(int, expected);
        QFile plain(socketPath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
#ifdef Q_OS_UNIX
        QVERIFY(makeStaleSocket(socketPath(QStringLiteral("stale"))));
#endif
        LocalSocket socket;
        QSignalSpy connected(&socket, &LocalSocket::connected);
        QSignalSpy gone(&socket, &LocalSocket::disconnected);
        QSignalSpy failed(&socket, &LocalSocket::errorOccurred);
        socket.connectToServer(name.isEmpty() ? name : socketPath(name));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(int(errorIn(failed)), expected);
        QCOMPARE(int(socket.error()), expected);
        QVERIFY(!socket.errorString().isEmpty());
        QCOMPARE(socket.state(), LocalSocket::UnconnectedState);
        QCOMPARE(socket.write("raise\n"), -1);
        TestSupport::drainPostedEvents();
        QCOMPARE(connected.size(), 0);
        QCOMPARE(gone.size(), 0);
        QCOMPARE(failed.size(), 1);

        // The same object connects once there is a server.
        LocalServer server;
        QVERIFY(LocalServer::removeServer(socketPath(QStringLiteral("missing"))));
        QVERIFY2(server.listen(socketPath(QStringLiteral("missing"))), qPrintable(server.errorString()));
        socket.connectToServer(socketPath(QStringLiteral("missing")));
        QCOMPARE(connected.size(), 1);
        QCOMPARE(socket.error(), LocalSocket::NoError);
    }

    // QtNetwork's local sockets at the other end: an older version of the
    // program is found, and finds this one.
    void speaksWithQtLocalSockets_data()
    {
        QTest::addColumn<bool>("qtServer");
        QTest::newRow("QLocalServer, LocalSocket") << true;
        QTest::newRow("LocalServer, QLocalSocket") << false;
    }

    void speaksWithQtLocalSockets()
    {
        QFETCH(bool, qtServer);
        const QString name = socketPath();
        if (qtServer) {
            QLocalServer server;
            server.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY2(server.listen(name), qPrintable(server.errorString()));
            LocalSocket client;
            QSignalSpy connected(&client, &LocalSocket::connected);
            client.connectToServer(name);
            QCOMPARE(connected.size(), 1);
            QVERIFY(server.waitForNewConnection(5000));
            QLocalSocket* const accepted = server.nextPendingConnection();
            QVERIFY(accepted);
            client.write("raise\n");
            QTRY_VERIFY(accepted->canReadLine());
            QCOMPARE(accepted->readLine(), QByteArray("raise\n"));
            QSignalSpy gone(&client, &LocalSocket::disconnected);
            accepted->write("raised\n");
            accepted->disconnectFromServer();
            QVERIFY(gone.wait());
            QCOMPARE(client.readAll(), QByteArray("raised\n"));
        } else {
            LocalServer server;
            QVERIFY2(server.listen(name), qPrintable(server.errorString()));
            QSignalSpy incoming(&server, &LocalServer::newConnection);
            QLocalSocket client;
            client.connectToServer(name);
            QVERIFY2(client.waitForConnected(5000), qPrintable(client.errorString()));
            QVERIFY(incoming.wait());
            LocalSocket* const accepted = server.nextPendingConnection();
            QVERIFY(accepted);
            client.write("raise\n");
            client.flush();
            QTRY_VERIFY(accepted->canReadLine());
            QCOMPARE(accepted->readLine(), QByteArray("raise\n"));
            accepted->write("raised\n");
            accepted->disconnectFromServer();
            QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
            QCOMPARE(client.readAll(), QByteArray("raised\n"));
            // And the other way round.
            QLocalSocket second;
            QSignalSpy secondGone(&second, &QLocalSocket::disconnected);
            second.connectToServer(name);
            QVERIFY(second.waitForConnected(5000));
            QVERIFY(incoming.wait());
            LocalSocket* const secondAccepted = server.nextPendingConnection();
            QSignalSpy acceptedGone(secondAccepted, &LocalSocket::disconnected);
            second.write("bye\n");
            second.disconnectFromServer();
            QVERIFY(acceptedGone.wait());
            QCOMPARE(secondAccepted->readAll(), QByteArray("bye\n"));
        }
    }

#ifdef Q_OS_UNIX
    // A name given without a folder lies where QLocalServer puts it.
    void bareNameLiesInTheTemporaryFolder()
    {
        const QString name = QStringLiteral("vasomer-tst-localsocket-%1").arg(QCoreApplication::applicationPid());
        LocalServer server;
        QVERIFY2(server.listen(name), qPrintable(server.errorString()));
        QCOMPARE(server.fullServerName(), QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name);
        QVERIFY(QFileInfo::exists(server.fullServerName()));
        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY2(client.waitForConnected(5000), qPrintable(client.errorString()));
        server.close();
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name));
    }

    // A server that died leaves its socket file. Taking the name over (as
    // QLocalServer does) replaces it in one step; an exclusive server leaves
    // it (a living one may be there) until removeServer() clears it. close()
    // removes no socket but its own.
    void socketFilesInTheWay_data()
    {
        QTest::addColumn<LocalServer::ListenMode>("mode");
        QTest::newRow("take over") << LocalServer::TakeOver;
        QTest::newRow("exclusive") << LocalServer::Exclusive;
    }

    void socketFilesInTheWay()
    {
        QFETCH(LocalServer::ListenMode, mode);
        const QString name = socketPath();
        QVERIFY(makeStaleSocket(name));
        LocalServer server;
        if (mode == LocalServer::Exclusive) {
            QVERIFY(!server.listen(name, mode));
            QVERIFY2(server.errorString().contains(QStringLiteral("in use")), qPrintable(server.errorString()));
            QVERIFY(!server.isListening());
            QVERIFY(QFileInfo::exists(name));
            QVERIFY(LocalServer::removeServer(name));
            QVERIFY(!QFileInfo::exists(name));
            QVERIFY(LocalServer::removeServer(name));
        }
        QVERIFY2(server.listen(name, mode), qPrintable(server.errorString()));
        // Nothing of the listening is left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("instance")});
        LocalSocket client;
        client.connectToServer(name);
        QCOMPARE(client.state(), LocalSocket::ConnectedState);

        // A living server is left alone by an exclusive one, and its name
        // taken over by another: then its close leaves that one's socket.
        LocalServer second;
        QVERIFY(!second.listen(name, LocalServer::Exclusive));
        LocalSocket stillFirst;
        QSignalSpy firstIncoming(&server, &LocalServer::newConnection);
        stillFirst.connectToServer(name);
        QVERIFY(firstIncoming.wait());
        QVERIFY2(second.listen(name, LocalServer::TakeOver), qPrintable(second.errorString()));
        server.close();
        QVERIFY(QFileInfo::exists(name));
        LocalSocket next;
        QSignalSpy incoming(&second, &LocalServer::newConnection);
        next.connectToServer(name);
        QCOMPARE(next.state(), LocalSocket::ConnectedState);
        QVERIFY(incoming.wait());
        second.close();
        QVERIFY(!QFileInfo::exists(name));
    }

    // A connection for this user only is made to a socket of the user's own
    // that a process of the user serves, and to nothing else: another user's
    // socket (squatting the name), a socket file of this user's that another
    // user's process serves, a link to a socket of this user's. Nothing is
    // sent there; the same connections without the check are made.
    void thisUserOnly_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QByteArray>("foreignSees"); // connections and bytes that reached the other user
        QTest::newRow("this user's server") << "ours" << true << QByteArray();
        QTest::newRow("another user's server") << "foreign" << false << QByteArray("0 0");
        QTest::newRow("another user's server behind a file of ours") << "foreign, file chowned" << false
                                                                       << QByteArray("1 0");
        QTest::newRow("a link to a server of ours") << "link" << false << QByteArray();
    }

    void thisUserOnly()
    {
        QFETCH(QString, place);
        QFETCH(bool, connects);
        QFETCH(QByteArray, foreignSees);
        const bool foreign = place.startsWith(QLatin1String("foreign"));
        if (foreign && !OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        // A folder the other user may write in, as in /tmp.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ExeGroup | QFile::ExeOther));
        const QString shared = m_dir->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString name = shared + QStringLiteral("/instance");

        OtherUser::Server squatter;
        LocalServer ours;
        QSignalSpy oursIncoming(&ours, &LocalServer::newConnection);
        if (foreign) {
            QVERIFY(squatter.start(name));
            if (place.endsWith(QLatin1String("chowned")))
                QVERIFY(::lchown(QFile::encodeName(name).constData(), ::geteuid(), ::getegid()) == 0);
        } else if (place == QLatin1String("link")) {
            QVERIFY(ours.listen(m_dir->filePath(QStringLiteral("real"))));
            QVERIFY(QFile::link(ours.fullServerName(), name));
        } else {
            QVERIFY(ours.listen(name));
        }

        LocalSocket client;
        QSignalSpy connected(&client, &LocalSocket::connected);
        QSignalSpy failed(&client, &LocalSocket::errorOccurred);
        connect(&client, &LocalSocket::connected, &client, [&client] { client.write("raise\n"); });
        client.connectToServer(name, LocalSocket::ThisUserOnly);
        if (connects) {
            QCOMPARE(connected.size(), 1);
            QVERIFY(oursIncoming.wait());
            return;
        }
        QCOMPARE(connected.size(), 0);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(errorIn(failed), LocalSocket::SocketAccessError);
        QCOMPARE(client.state(), LocalSocket::UnconnectedState);
        QCOMPARE(client.write("raise\n"), -1);
        TestSupport::drainPostedEvents();
        QCOMPARE(oursIncoming.size(), 0);
        if (foreign)
            QCOMPARE(squatter.finish(), foreignSees);

        // The check is what refuses: without it, the connection is made.
        if (place == QLatin1String("link")) {
            LocalSocket unchecked;
            unchecked.connectToServer(name);
            QCOMPARE(unchecked.state(), LocalSocket::ConnectedState);
        }
    }

    // Out of descriptors, a server cannot take the connections waiting for
    // it: it tries again every so often, says so once in the log for the
    // whole burst, and takes them all when descriptors are free again.
    void acceptFailuresAreLoggedOncePerBurst()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("acceptWithoutDescriptors"),
                                                     {{QString::fromLatin1(PathVariable), socketPath()}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("warnings=1 retried=yes taken=3"));
    }

    // Only this user may connect: the socket file has no rights for others,
    // whatever the umask, and however the name is made.
    void socketFileIsThisUsersOnly_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("a usual name") << 0 << 32;
        QTest::newRow("a short name at the limit") << 107 << 2;
    }

    void socketFileIsThisUsersOnly()
    {
        QFETCH(int, length);
        QFETCH(int, nameLength);
        const QString path = length > 0 ? pathOfLength(m_dir->path(), length, nameLength)
                                        : socketPath(QString(nameLength, QLatin1Char('s')));
        QVERIFY(!path.isEmpty());
        const TestSupport::ChildResult result =
            TestSupport::runScenario(QStringLiteral("listenWithOpenUmask"), {{QString::fromLatin1(PathVariable), path}});
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("socket 0600 alone"));
    }

    // A path that does not fit a socket address is refused with a clear
    // error, never cut short to another file's name; one that just fits works.
    void namesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("fits");
        QTest::newRow("107 bytes") << 107 << 40 << true;
        QTest::newRow("107 bytes, a short file name") << 107 << 2 << true;
        QTest::newRow("108 bytes") << 108 << 40 << false;
        QTest::newRow("300 bytes") << 300 << 150 << false;
    }

    void namesThatDoNotFitAreRefused()
    {
        QFETCH(int, length);
        QFETCH(int, nameLength);
        QFETCH(bool, fits);
        const QString path = pathOfLength(m_dir->path(), length, nameLength);
        QCOMPARE(QFile::encodeName(path).size(), length);
        LocalServer server;
        LocalSocket client;
        QSignalSpy failed(&client, &LocalSocket::errorOccurred);
        if (fits) {
            QVERIFY2(server.listen(path), qPrintable(server.errorString()));
            client.connectToServer(path);
            QCOMPARE(client.state(), LocalSocket::ConnectedState);
            return;
        }
        QVERIFY(!server.listen(path));
        QVERIFY2(server.errorString().contains(QStringLiteral("too long")), qPrintable(server.errorString()));
        QVERIFY(server.fullServerName().isEmpty());
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

        client.connectToServer(path);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(errorIn(failed), LocalSocket::ServerNotFoundError);
        QVERIFY2(client.errorString().contains(QStringLiteral("too long")), qPrintable(client.errorString()));
        QCOMPARE(client.state(), LocalSocket::UnconnectedState);
    }

    // A server whose queue is full refuses for the moment: the client keeps
    // trying, and is taken when there is room.
    void fullQueueIsWaitedFor()
    {
        const QString path = socketPath();
        const QByteArray encoded = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        const auto closeListener = qScopeGuard([listener] { ::close(listener); });
        QVERIFY(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 0) == 0);
        std::vector<std::unique_ptr<LocalSocket>> clients;
        LocalSocket* waiting = nullptr;
        for (int i = 0; i < 16 && !waiting; ++i) {
            clients.push_back(std::make_unique<LocalSocket>());
            clients.back()->connectToServer(path);
            if (clients.back()->state() == LocalSocket::ConnectingState)
                waiting = clients.back().get();
            else
                QCOMPARE(clients.back()->state(), LocalSocket::ConnectedState);
        }
        QVERIFY(waiting);
        QSignalSpy connected(waiting, &LocalSocket::connected);
        QSignalSpy failed(waiting, &LocalSocket::errorOccurred);
        // Room again.
        for (std::size_t i = 0; i + 1 < clients.size(); ++i) {
            const int taken = ::accept(listener, nullptr, nullptr);
            QVERIFY(taken >= 0);
            ::close(taken);
        }
        QVERIFY(connected.wait());
        QCOMPARE(failed.size(), 0);
        QCOMPARE(waiting->state(), LocalSocket::ConnectedState);
    }
#endif
};

VASOMER_TEST_GUILESS_MAIN(TestLocalSocket)
#include "tst_localsocket.moc"
