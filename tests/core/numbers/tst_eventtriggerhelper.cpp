#include "core/numbers/eventtriggerhelper.h"
#include "testsupport.h"

#include <cmath>
#include <limits>

class TestEventTriggerHelper : public QObject
{
    Q_OBJECT

private slots:
    // Each step is a value to add, or: c (clear), t1/t0 (force on/off),
    // s<n> (accumulator size), thr<x>, min<x>, max<x> (setters), nan.
    // The log holds the signals in order (C1/C0 triggerChanged, T triggered,
    // U untriggered) and r1/r0 for the result of every added value.
    void sequences_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("held");

        QTest::newRow("no vote before the list is full") << "60 70" << "r0 r0" << "60 70";
        QTest::newRow("third value switches on") << "60 70 80" << "r0 r0 C1 T r1" << "60 70 80";
        QTest::newRow("mixed keeps on, three below switch off")
            << "60 70 80 40 60 40 30 20" << "r0 r0 C1 T r1 r1 r1 r1 r1 C0 U r0" << "40 30 20";
        QTest::newRow("equal to the threshold counts as above") << "50 50 50" << "r0 r0 C1 T r1" << "50 50 50";
        QTest::newRow("just below the threshold") << "60 60 49.999" << "r0 r0 r0" << "60 60 49.999";
        QTest::newRow("values are clamped") << "120 -5 100" << "r0 r0 r0" << "100 0 100";
        QTest::newRow("NaN votes for nothing")
            << "60 nan 70 80 90" << "r0 r0 r0 r0 C1 T r1" << "70 80 90";
        QTest::newRow("NaN does not switch off")
            << "60 70 80 nan 10 10 10" << "r0 r0 C1 T r1 r1 r1 r1 C0 U r0" << "10 10 10";
        QTest::newRow("growing the accumulator")
            << "60 70 80 s5 90 90 40 40 40 40 40" << "r0 r0 C1 T r1 r1 r1 r1 r1 r1 r1 C0 U r0" << "40 40 40 40 40";
        QTest::newRow("shrinking trims and votes at once") << "30 60 70 s2 80" << "r0 r0 r0 C1 T r1" << "70 80";
        QTest::newRow("size below one is one") << "s0 60 40" << "C1 T r1 C0 U r0" << "40";
        QTest::newRow("clear when already off") << "c" << "C0 U" << "";
        QTest::newRow("clear starts counting anew") << "60 70 c 80 90" << "r0 r0 C0 U r0 r0" << "80 90";
        QTest::newRow("clear when on") << "60 70 80 c" << "r0 r0 C1 T r1 C0 U" << "";
        QTest::newRow("forcing twice signals twice") << "t1 t1" << "C1 T C1 T" << "";
        QTest::newRow("forced state holds until an opposite vote")
            << "t1 60 40 45 30" << "C1 T r1 r1 r1 C0 U r0" << "40 45 30";
        QTest::newRow("forced off, an agreeing vote is silent") << "t0 10 10 10" << "C0 U r0 r0 r0" << "10 10 10";
        QTest::newRow("setters do not vote") << "60 70 80 thr90 85" << "r0 r0 C1 T r1 C0 U r0" << "70 80 85";
        QTest::newRow("setters do not re-clamp") << "60 70 80 max50 90" << "r0 r0 C1 T r1 r1" << "70 80 50";
        QTest::newRow("crossed bounds give the maximum") << "min60 max40 10 90 50" << "r0 r0 r0" << "40 40 40";
    }

    void sequences()
    {
        QFETCH(QString, steps);
        QFETCH(QString, log);
        QFETCH(QString, held);

        EventTriggerHelper trigger;
        QStringList events;
        connect(&trigger, &EventTriggerHelper::triggerChanged, this,
                [&events](bool on) { events << (on ? QStringLiteral("C1") : QStringLiteral("C0")); });
        connect(&trigger, &EventTriggerHelper::triggered, this, [&events] { events << QStringLiteral("T"); });
        connect(&trigger, &EventTriggerHelper::untriggered, this, [&events] { events << QStringLiteral("U"); });

        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("c")) {
                trigger.clear();
            } else if (step == QLatin1String("t1") || step == QLatin1String("t0")) {
                trigger.setIsTriggered(step == QLatin1String("t1"));
            } else if (step.startsWith(QLatin1String("thr"))) {
                trigger.setThreshold(step.mid(3).toDouble());
            } else if (step.startsWith(QLatin1String("min"))) {
                trigger.setValueMin(step.mid(3).toDouble());
            } else if (step.startsWith(QLatin1String("max"))) {
                trigger.setValueMax(step.mid(3).toDouble());
            } else if (step.startsWith(QLatin1Char('s'))) {
                trigger.setAccumulatorSize(step.mid(1).toInt());
            } else {
                const double value = step == QLatin1String("nan") ? std::numeric_limits<double>::quiet_NaN()
                                                                  : step.toDouble();
                const bool on = trigger.addValue(value);
                QCOMPARE(on, trigger.isTriggered());
                events << (on ? QStringLiteral("r1") : QStringLiteral("r0"));
            }
        }
        QCOMPARE(events.join(QLatin1Char(' ')), log);

        QStringList values;
        for (const double value : trigger.values())
            values << (std::isnan(value) ? QStringLiteral("nan") : QString::number(value));
        QCOMPARE(values.join(QLatin1Char(' ')), held);
    }

    void constructorArguments()
    {
        EventTriggerHelper trigger(10, 0, -5, 5);
        QCOMPARE(trigger.accumulatorSize(), 1);
        QCOMPARE(trigger.threshold(), 10.0);
        QVERIFY(!trigger.isTriggered());
        // Clamped to 5, below the threshold of 10.
        QVERIFY(!trigger.addValue(50));
        QCOMPARE(trigger.values(), QList<double>{5});
        trigger.setThreshold(5);
        QVERIFY(trigger.addValue(50));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestEventTriggerHelper)
#include "tst_eventtriggerhelper.moc"
