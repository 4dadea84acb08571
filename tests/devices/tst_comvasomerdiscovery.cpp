/*
 * Checks ComVasomerDiscovery, which lists serial ports, reports each matching port once through
 * deviceFound and remembers it in knownPorts. Tests replace the system listing with a lister built
 * from "NAME|description" strings, and sometimes add a signature function that decides whether a
 * pass must list at all. scan runs one pass directly. start runs one pass at once and then repeats
 * on a timer whose period comes from a static override. cleanup flushes deferred deletes and
 * clears that override.
 */
#include "devices/comvasomerdiscovery.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

// A port as "NAME|description".
QList<ComVasomerDiscovery::PortEntry> ports(const QStringList& entries)
{
    QList<ComVasomerDiscovery::PortEntry> result;
    for (const QString& entry : entries) {
        // Without a bar, indexOf gives -1, so left(-1) and mid(0) both yield the whole entry.
        const qsizetype bar = entry.indexOf('|');
        result.append({entry.left(bar), entry.mid(bar + 1)});
    }
    return result;
}

// Collects the names deviceFound reported from emission index from on, so one scan's output can be
// separated from earlier ones.
QStringList found(const QSignalSpy& spy, qsizetype from)
{
    QStringList names;
    for (qsizetype i = from; i < spy.size(); ++i)
        names.append(spy.at(i).at(0).toString());
    return names;
}

// The two descriptions the data rows show being matched.
const QString St = QStringLiteral("STMicroelectronics Virtual COM Port");
const QString Tv = QStringLiteral("TESSARANOVA VASOMER");

// The scan timer's period in the tests that wait for its ticks, and how long
// they wait for one at most.
constexpr int ScanMs = 40;
constexpr int TickWaitMs = 5000;

} // namespace

class TestComVasomerDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The scan timer is released with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An override of 0 restores the default interval for the next test.
        ComVasomerDiscovery::setScanIntervalOverride(0);
    }

    void scanIntervalComesFromTheOverride()
    {
        // Without an override the interval is ScanIntervalMs, 2000 ms, and a negative override
        // counts as none.
        QCOMPARE(ComVasomerDiscovery::scanIntervalMs(), ComVasomerDiscovery::ScanIntervalMs);
        ComVasomerDiscovery::setScanIntervalOverride(ScanMs);
        QCOMPARE(ComVasomerDiscovery::scanIntervalMs(), ScanMs);
        ComVasomerDiscovery::setScanIntervalOverride(-5);
        QCOMPARE(ComVasomerDiscovery::scanIntervalMs(), ComVasomerDiscovery::ScanIntervalMs);
        QCOMPARE(ComVasomerDiscovery::ScanIntervalMs, 2000);
    }

    void scans_data()
    {
        QTest::addColumn<QList<QStringList>>("scans");
        QTest::addColumn<QList<QStringList>>("expected"); // found per scan

        // Each row lists the ports present at each scan and the names reported by that scan; a
        // port once reported is not reported again.
        QTest::newRow("two in one pass, then none")
            << QList<QStringList>{{"COM3|" + St, "COM4|" + Tv}, {"COM3|" + St, "COM4|" + Tv}}
            << QList<QStringList>{{"COM3", "COM4"}, {}};
        QTest::newRow("system order kept")
            << QList<QStringList>{{"COM9|" + Tv, "COM2|" + St}} << QList<QStringList>{{"COM9", "COM2"}};
        // A description containing Bluetooth is skipped even when it also holds a matching text.
        QTest::newRow("Bluetooth is never reported")
            << QList<QStringList>{{"COM5|Standard Serial over Bluetooth link STMicroelectronics"},
                                  {"COM6|TESSARANOVA VASOMER Bluetooth"}}
            << QList<QStringList>{{}, {}};
        // Matching is case-sensitive both ways. Lowercase bluetooth does not exclude COM10, and
        // vendor texts in other cases do not match.
        QTest::newRow("letter case matters")
            << QList<QStringList>{{"COM6|stmicroelectronics virtual com port", "COM7|Tessaranova Vasomer",
                                   "COM8|STMICROELECTRONICS", "COM10|bluetooth STMicroelectronics"}}
            << QList<QStringList>{{"COM10"}};
        QTest::newRow("other devices")
            << QList<QStringList>{{"COM1|Communications Port (COM1)", "COM7|USB-SERIAL CH340", "COM8|"}}
            << QList<QStringList>{{}};
        // Matching texts may sit inside longer descriptions.
        QTest::newRow("within a longer description")
            << QList<QStringList>{{"ttyACM0|USB STMicroelectronicsX device", "ttyACM1|A TESSARANOVA VASOMER 2"}}
            << QList<QStringList>{{"ttyACM0", "ttyACM1"}};
        // A returning port name is already known, so nothing is reported; a new name is.
        QTest::newRow("unplugged and back on the same port")
            << QList<QStringList>{{"COM3|" + St}, {}, {"COM3|" + St}} << QList<QStringList>{{"COM3"}, {}, {}};
        QTest::newRow("back on a new port")
            << QList<QStringList>{{"COM3|" + St}, {}, {"COM8|" + St}}
            << QList<QStringList>{{"COM3"}, {}, {"COM8"}};
        QTest::newRow("plugged in later")
            << QList<QStringList>{{"COM1|Communications Port"}, {"COM1|Communications Port", "COM9|" + Tv}}
            << QList<QStringList>{{}, {"COM9"}};
        QTest::newRow("passed-over port matches later")
            << QList<QStringList>{{"COM2|Bluetooth link"}, {"COM2|" + St}} << QList<QStringList>{{}, {"COM2"}};
        // com3 counts as a different port from COM3.
        QTest::newRow("port names compared case-sensitively")
            << QList<QStringList>{{"COM3|" + St}, {"com3|" + St}} << QList<QStringList>{{"COM3"}, {"com3"}};
        // A duplicate name within one pass is reported once.
        QTest::newRow("same name twice in one pass")
            << QList<QStringList>{{"COM3|" + St, "COM3|" + Tv}} << QList<QStringList>{{"COM3"}};
        QTest::newRow("no ports") << QList<QStringList>{{}, {}} << QList<QStringList>{{}, {}};
    }

    void scans()
    {
        QFETCH(QList<QStringList>, scans);
        QFETCH(QList<QStringList>, expected);

        ComVasomerDiscovery discovery;
        QStringList current;
        // The lister reads current by reference, so each loop step changes what the next scan
        // sees.
        discovery.setPortLister([&current] { return ports(current); });
        QSignalSpy spy(&discovery, &ComVasomerDiscovery::deviceFound);
        QStringList all;
        for (qsizetype k = 0; k < scans.size(); ++k) {
            current = scans[k];
            const qsizetype before = spy.size();
            discovery.scan();
            QCOMPARE(found(spy, before), expected[k]);
            all += expected[k];
        }
        // knownPorts holds every reported name in report order, and scan alone never starts the
        // timer.
        QCOMPARE(discovery.knownPorts(), all);
        QVERIFY(!discovery.isRunning());
    }

    void startScansAtOnceAndThenPeriodically()
    {
        ComVasomerDiscovery::setScanIntervalOverride(ScanMs);
        ComVasomerDiscovery discovery;
        QStringList current{"COM3|" + St};
        discovery.setPortLister([&current] { return ports(current); });
        QSignalSpy spy(&discovery, &ComVasomerDiscovery::deviceFound);

        // start scans synchronously, so COM3 is reported before it returns.
        discovery.start();
        QCOMPARE(found(spy, 0), QStringList{"COM3"});
        QVERIFY(discovery.isRunning());

        current.append("COM4|" + Tv);
        // COM4 can only be found by a timer tick, which must come within TickWaitMs.
        QVERIFY(spy.wait(TickWaitMs));
        QCOMPARE(found(spy, 1), QStringList{"COM4"});

        discovery.stop();
        QVERIFY(!discovery.isRunning());
        current.append("COM5|" + Tv);
        // Started again: the same timer, a scan at once.
        discovery.start();
        QCOMPARE(found(spy, 2), QStringList{"COM5"});
        QVERIFY(discovery.isRunning());
    }

    void listsOnlyWhenTheSignatureChanges()
    {
        ComVasomerDiscovery discovery;
        QStringList current{"COM1|Communications Port"};
        int listings = 0;
        QByteArray signature("COM1");
        discovery.setPortLister([&] {
            ++listings;
            return ports(current);
        });
        discovery.setPortSignature([&signature] { return signature; });
        QSignalSpy spy(&discovery, &ComVasomerDiscovery::deviceFound);

        // The signature is unchanged, so the lister is not called again.
        discovery.scan();
        QCOMPARE(listings, 1); // the first scan always lists
        discovery.scan();
        discovery.scan();
        QCOMPARE(listings, 1);

        current.append("COM9|" + Tv);
        signature = "COM1 COM9";
        discovery.scan();
        QCOMPARE(listings, 2);
        QCOMPARE(found(spy, 0), QStringList{"COM9"});
        discovery.scan();
        QCOMPARE(listings, 2);

        // No fingerprint to be had: every scan lists.
        signature = QByteArray();
        // An empty signature makes each scan list, which takes the count from 2 to 4.
        discovery.scan();
        discovery.scan();
        QCOMPARE(listings, 4);
        // A port that came while there was none is still found.
        current.append("COM4|" + St);
        signature = "COM1 COM4 COM9";
        discovery.scan();
        // The new signature differs from the empty one, so this scan lists (5) and reports COM4.
        QCOMPARE(listings, 5);
        QCOMPARE(found(spy, 1), QStringList{"COM4"});
    }

    void pluggedInDeviceIsFoundOnTheNextTick()
    {
        ComVasomerDiscovery::setScanIntervalOverride(ScanMs);
        ComVasomerDiscovery discovery;
        QStringList current;
        int ticks = 0;
        int listings = 0;
        QByteArray signature("none");
        discovery.setPortLister([&] {
            ++listings;
            return ports(current);
        });
        // ticks counts signature calls, one per scan, including the scan inside start.
        discovery.setPortSignature([&] {
            ++ticks;
            return signature;
        });
        QSignalSpy spy(&discovery, &ComVasomerDiscovery::deviceFound);
        discovery.start();
        QCOMPARE(listings, 1);
        // Idle ticks look at the fingerprint only.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, TickWaitMs);
        QCOMPARE(listings, 1);

        int ticksAtFound = -1;
        connect(&discovery, &ComVasomerDiscovery::deviceFound, this, [&] { ticksAtFound = ticks; });
        const int ticksAtPlug = ticks;
        current.append("ttyACM0|" + St);
        signature = "ttyACM0";
        QVERIFY(spy.wait(TickWaitMs));
        QCOMPARE(found(spy, 0), QStringList{"ttyACM0"});
        // The plug must be found on the first tick after the signature changed.
        QCOMPARE(ticksAtFound, ticksAtPlug + 1);
        QCOMPARE(listings, 2);
    }

    void ownListerWithoutSignatureListsEveryScan()
    {
        // The system's fingerprint does not describe a lister of one's own.
        ComVasomerDiscovery discovery;
        int listings = 0;
        discovery.setPortLister([&listings] {
            ++listings;
            return ports({});
        });
        discovery.scan();
        discovery.scan();
        discovery.scan();
        // Without setPortSignature, each of the three scans lists.
        QCOMPARE(listings, 3);
    }

    void stopBeforeStartIsHarmless()
    {
        ComVasomerDiscovery discovery;
        discovery.setPortLister([] { return ports({}); });
        discovery.stop();
        QVERIFY(!discovery.isRunning());
    }

    void destroyedByAReceiver()
    {
        auto* discovery = new ComVasomerDiscovery;
        discovery->setPortLister([] { return ports({"COM3|" + St, "COM4|" + St}); });
        QStringList names;
        // The receiver deletes discovery inside the first deviceFound, emitted during start. COM4
        // is never reported, so the pass ends once the object is gone.
        connect(discovery, &ComVasomerDiscovery::deviceFound, discovery, [&names, discovery](const QString& name) {
            names.append(name);
            delete discovery;
        });
        discovery->start();
        QCOMPARE(names, QStringList{"COM3"});
    }

    void processWideSource()
    {
        // The default lister serves every object that has no lister of its own.
        ComVasomerDiscovery::setDefaultPortLister([] { return ports({"COM3|" + St}); });
        ComVasomerDiscovery discovery;
        discovery.scan();
        QCOMPARE(discovery.knownPorts(), QStringList{"COM3"});
        // An object's own source comes first.
        ComVasomerDiscovery own;
        own.setPortLister([] { return ports({"COM4|" + St}); });
        own.scan();
        QCOMPARE(own.knownPorts(), QStringList{"COM4"});
        // Cleared so later tests do not inherit it.
        ComVasomerDiscovery::setDefaultPortLister({});
    }

    void systemPortsCanBeListed()
    {
        // Whatever this machine has; the call itself must work without a
        // matching device.
        ComVasomerDiscovery discovery;
        // An empty lister leaves the scan on the system's own port list.
        discovery.setPortLister({});
        discovery.scan();
        for (const QString& name : discovery.knownPorts())
            QVERIFY(!name.isEmpty());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestComVasomerDiscovery)
#include "tst_comvasomerdiscovery.moc"
