// One running instance per data folder: two holders in one process, holders
// in child processes that answer, hang, crash or restart.

#include "core/apphelper.h"
#include "core/singleinstance.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

const char* const FolderVariable = "VASOMER_INSTANCE_FOLDER";

QString childFolder()
{
    return qEnvironmentVariable(FolderVariable);
}

// A line for the parent, at once rather than when the scenario returns.
void tell(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char* outcomeName(SingleInstance::Outcome outcome)
{
    switch (outcome) {
    case SingleInstance::Outcome::First: return "first";
    case SingleInstance::Outcome::Raised: return "raised";
    case SingleInstance::Outcome::Refused: return "refused";
    }
    return "?";
}

} // namespace

// Holds the folder and answers one request to come forward, then ends.
VASOMER_SCENARIO(answeringHolder)
{
    SingleInstance instance(childFolder());
    tell(outcomeName(instance.start()));
    QObject::connect(&instance, &SingleInstance::raiseRequested, [] {
        tell("asked to come forward");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return QString();
}

// Holds the folder and never looks at its events again (a hung instance),
// until the parent closes its standard input.
VASOMER_SCENARIO(hungHolder)
{
    SingleInstance instance(childFolder());
    tell(outcomeName(instance.start()));
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
    return QString();
}

// Restarts itself as AppHelper::restart does after a language change, then
// takes its time to shut down while it still holds the folder.
VASOMER_SCENARIO(restartingHolder)
{
    SingleInstance instance(childFolder());
    tell(outcomeName(instance.start()));
    QTimer::singleShot(0, qApp, [] {
        qputenv("VASOMER_TEST_SCENARIO", "restartedNewcomer");
        AppHelper::restart();
    });
    QCoreApplication::exec();
    // Devices being closed, settings being written: the folder is still ours.
    QThread::msleep(600);
    return QString();
}

// The instance a restart started: what it made of the folder, into a file.
VASOMER_SCENARIO(restartedNewcomer)
{
    SingleInstance instance(childFolder());
    QElapsedTimer clock;
    clock.start();
    // Less time for an answer than the old instance takes to shut down: a
    // holder still listening then would be taken for hung.
    const SingleInstance::Outcome outcome = instance.start({300, 20000});
    // Whole or not at all: the parent reads it as soon as it appears.
    QSaveFile report(childFolder() + QStringLiteral("/newcomer.txt"));
    if (report.open(QIODevice::WriteOnly)) {
        report.write(QByteArray(outcomeName(outcome)) + ' ' + QByteArray::number(clock.elapsed()));
        report.commit();
    }
    return QString();
}

class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_child;

    QString folder() const { return m_dir->path(); }

    // A child running `scenario` over the test's folder; its first line (the
    // outcome of its own start) is returned.
    QString startChild(const char* scenario)
    {
        m_child = TestSupport::startScenario(QString::fromLatin1(scenario), {{QString::fromLatin1(FolderVariable), folder()}});
        if (!m_child->waitForStarted())
            return QStringLiteral("not started");
        return readLine();
    }

    QString readLine()
    {
        while (!m_child->canReadLine()) {
            if (!m_child->waitForReadyRead(15000))
                return QStringLiteral("no line");
        }
        return QString::fromUtf8(m_child->readLine()).trimmed();
    }

    void endChild()
    {
        if (!m_child)
            return;
        m_child->closeWriteChannel();
        if (!m_child->waitForFinished(15000)) {
            m_child->kill();
            m_child->waitForFinished();
        }
        m_child.reset();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        endChild();
        m_dir.reset();
    }

    void twoHoldersInOneProcess()
    {
        SingleInstance running(folder());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QCOMPARE(running.start(), SingleInstance::Outcome::First);
        QVERIFY(running.isFirst());
        QVERIFY(QFileInfo::exists(running.lockFilePath()));
        QCOMPARE(QFileInfo(running.lockFilePath()).absolutePath(), QFileInfo(folder()).absoluteFilePath());

        // A program runs for days: a lock that old is still held.
        {
            QFile lock(running.lockFilePath());
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        SingleInstance second(folder());
        QCOMPARE(second.serverName(), running.serverName());
        QCOMPARE(second.start(), SingleInstance::Outcome::Raised);
        QVERIFY(!second.isFirst());
        QCOMPARE(raised.size(), 1);
        // Asking again is not taking the folder.
        QCOMPARE(running.start(), SingleInstance::Outcome::First);

        // Another folder is another program's business.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.serverName() != running.serverName());
        QCOMPARE(elsewhere.start(), SingleInstance::Outcome::First);
        QCOMPARE(raised.size(), 1);
    }

    // A holder that stopped listening is closing: the newcomer waits for the
    // folder and gets it when the holder is gone, within the limit.
    void closingHolderHandsOver()
    {
        auto running = std::make_unique<SingleInstance>(folder());
        QCOMPARE(running->start(), SingleInstance::Outcome::First);
        running->leave();
        QTimer::singleShot(300, this, [&running] { running.reset(); });
        SingleInstance newcomer(folder());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(newcomer.start({1000, 10000}), SingleInstance::Outcome::First);
        QVERIFY(!running);
        QVERIFY(clock.elapsed() < 5000);

        // A holder that leaves but never goes keeps the folder.
        SingleInstance late(folder());
        newcomer.leave();
        clock.restart();
        QCOMPARE(late.start({1000, 300}), SingleInstance::Outcome::Refused);
        QVERIFY(clock.elapsed() >= 300);
    }

    void holderInAnotherProcessComesForward()
    {
        QCOMPARE(startChild("answeringHolder"), QStringLiteral("first"));
        SingleInstance second(folder());
        QCOMPARE(second.start(), SingleInstance::Outcome::Raised);
        QCOMPARE(readLine(), QStringLiteral("asked to come forward"));
        QVERIFY(m_child->waitForFinished(15000));
        QCOMPARE(m_child->exitCode(), 0);
    }

    // A crash leaves the lock file behind, naming a process that is gone: it
    // must not keep the program from starting.
    void lockOfDeadProcessIsTakenOver()
    {
        QCOMPARE(startChild("hungHolder"), QStringLiteral("first"));
        const QString lockPath = SingleInstance(folder()).lockFilePath();
        QVERIFY(QFileInfo::exists(lockPath));
        m_child->kill();
        QVERIFY(m_child->waitForFinished(15000));
        QVERIFY(QFileInfo::exists(lockPath));

        SingleInstance next(folder());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(next.start({1000, 10000}), SingleInstance::Outcome::First);
        QVERIFY(clock.elapsed() < 3000);
    }

    // Holding the folder and not answering: refused once the answer is late,
    // without waiting for a hand-over.
    void hungHolderRefuses()
    {
        QCOMPARE(startChild("hungHolder"), QStringLiteral("first"));
        SingleInstance second(folder());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(second.start({500, 20000}), SingleInstance::Outcome::Refused);
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!second.isFirst());
    }

    // The program's own restart starts the new instance before the old one
    // has gone; the new one must wait for it, not be refused or sent away.
    void restartHandsOver()
    {
        QCOMPARE(startChild("restartingHolder"), QStringLiteral("first"));
        QVERIFY(m_child->waitForFinished(15000));
        QCOMPARE(m_child->exitCode(), 0);
        const QString report = folder() + QStringLiteral("/newcomer.txt");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 25000);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> parts = file.readAll().split(' ');
        QCOMPARE(parts.value(0), QByteArray("first"));
        // It waited for the old instance to shut down.
        QVERIFY2(parts.value(1).toInt() >= 300, parts.value(1).constData());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
