/*
 * Checks that Platform::runningAddresses gives the same set as QtNetwork: the IPv4 addresses of
 * each interface that is running and is not a loopback. Both lists are sorted before the
 * comparison, so their order does not matter, but duplicates still count.
 */
#include "core/platform/platform.h"
#include "testsupport.h"

#include <QNetworkInterface>

// The about page lists the machine's addresses without QtNetwork in the
// program; the list is the one QtNetwork gives.
class TestRunningAddresses : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtNetwork()
    {
        QStringList expected;
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface& interface : interfaces) {
            const auto flags = interface.flags();
            if (!flags.testFlag(QNetworkInterface::IsRunning) || flags.testFlag(QNetworkInterface::IsLoopBack))
                continue;
            for (const QNetworkAddressEntry& entry : interface.addressEntries())
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    expected << entry.ip().toString();
        }
        QStringList found = Platform::runningAddresses();
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        QVERIFY(!found.contains(QStringLiteral("127.0.0.1")));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestRunningAddresses)
#include "tst_runningaddresses.moc"
