// LineEditAdapter and TextEditAdapter (focus and resize signals) and TimeEdit
// (display format from the largest duration, stepping that stops at the ends).

#include "testsupport.h"

#include "widgets/inputs/editadapters.h"
#include "widgets/inputs/timeedit.h"

#include <QSignalSpy>
#include <QVBoxLayout>

class TestInputs : public QObject
{
    Q_OBJECT

private slots:
    void lineAdapterReportsFocusAfterItsOwnHandling()
    {
        // Two widgets in one active window, so focus can move between the adapter and a plain line
        // edit the way a user would move it.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* adapter = new LineEditAdapter;
        auto* other = new QLineEdit;
        layout->addWidget(adapter);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        QStringList order;
        connect(adapter, &QLineEdit::editingFinished, this, [&] { order << "editingFinished"; });
        // Records whether the adapter already holds focus when focusGained fires, which shows that
        // the signal comes after the base class has taken focus.
        connect(adapter, &LineEditAdapter::focusGained, this, [&] {
            order << (adapter->hasFocus() ? "focusGained with focus" : "focusGained without focus");
        });
        connect(adapter, &LineEditAdapter::focusLost, this, [&] { order << "focusLost"; });

        adapter->setFocus();
        QTRY_COMPARE(order, QStringList{"focusGained with focus"});
        // Typing changes the text, so losing focus commits it and QLineEdit emits editingFinished.
        QTest::keyClicks(adapter, QStringLiteral("120"));
        other->setFocus();
        // The commit that QLineEdit makes on losing focus comes first.
        QTRY_COMPARE(order, (QStringList{"focusGained with focus", "editingFinished", "focusLost"}));
        QCOMPARE(adapter->text(), QStringLiteral("120"));
    }

    void textAdapterReportsFocusAndResize()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* adapter = new TextEditAdapter(QStringLiteral("first line"), nullptr);
        auto* other = new QLineEdit;
        layout->addWidget(adapter);
        layout->addWidget(other);
        QSignalSpy gained(adapter, &TextEditAdapter::focusGained);
        QSignalSpy lost(adapter, &TextEditAdapter::focusLost);
        QSignalSpy resized(adapter, &TextEditAdapter::resized);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The first show and the layout sizing resize the adapter, so resized has fired at least
        // once by now.
        QVERIFY(resized.count() >= 1);
        QCOMPARE(adapter->toPlainText(), QStringLiteral("first line"));

        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // Signals from focus changes during show are discarded, so each count below results from
        // one focus move only.
        gained.clear();
        lost.clear();
        adapter->setFocus();
        QTRY_COMPARE(gained.count(), 1);
        other->setFocus();
        QTRY_COMPARE(lost.count(), 1);

        const int before = int(resized.count());
        // A fixed height 20 pixels larger forces a new size, which must emit resized again.
        adapter->setFixedHeight(adapter->height() + 20);
        QTRY_VERIFY(resized.count() > before);
    }

    void autoFormat_data()
    {
        QTest::addColumn<int>("maxMs");
        QTest::addColumn<bool>("withMs");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QTime>("maximum");

        // The format follows the largest duration, and the maximum time is the duration itself.
        // 90000 ms = 1:30 needs minutes, so mm:ss. 3599999 ms = 59:59.999 is still under an hour,
        // while 3600000 needs an hour field.
        QTest::newRow("90 s") << 90000 << false << "mm:ss" << QTime(0, 1, 30);
        QTest::newRow("2 h with ms") << 7200000 << true << "hh:mm:ss.zzz" << QTime(2, 0);
        QTest::newRow("below 1 h") << 3599999 << false << "mm:ss" << QTime(0, 59, 59, 999);
        // A maximum of one hour must be able to show 01:00:00.
        QTest::newRow("exactly 1 h") << 3600000 << false << "hh:mm:ss" << QTime(1, 0);
        // Zero and negative durations give a maximum of 0:00 and the seconds-only format.
        // 100000000 ms, about 27.8 h, is capped at 23:59:59.999, the largest QTime.
        QTest::newRow("zero") << 0 << false << "ss" << QTime(0, 0);
        QTest::newRow("zero with ms") << 0 << true << "ss.zzz" << QTime(0, 0);
        QTest::newRow("negative") << -5 << false << "ss" << QTime(0, 0);
        QTest::newRow("beyond a day") << 100000000 << false << "hh:mm:ss" << QTime(23, 59, 59, 999);
    }

    void autoFormat()
    {
        QFETCH(int, maxMs);
        QFETCH(bool, withMs);
        QFETCH(QString, format);
        QFETCH(QTime, maximum);

        TimeEdit edit;
        // Wrapping is on by default, yet the stepping tests below show that the value stops at
        // both ends.
        QVERIFY(edit.wrapping());
        edit.setMaxMsAndAutoFormat(maxMs, withMs);
        QCOMPARE(edit.displayFormat(), format);
        QCOMPARE(edit.maximumTime(), maximum);

        TimeEdit fromTime;
        // The QTime path gets the same duration clamped to 0..86399999, the range a QTime within
        // one day can hold. The negative and beyond-a-day rows therefore reach it as 0 and
        // 23:59:59.999, and must give the same format and maximum.
        fromTime.setMaxTimeAndAutoFormat(QTime::fromMSecsSinceStartOfDay(std::clamp(maxMs, 0, 86399999)), withMs);
        QCOMPARE(fromTime.displayFormat(), format);
        QCOMPARE(fromTime.maximumTime(), maximum);
    }

    void invalidMaximumTimeCountsAsZero()
    {
        TimeEdit edit;
        // A null QTime counts as a zero duration: ss.zzz and a maximum of 0:00.
        edit.setMaxTimeAndAutoFormat(QTime(), true);
        QCOMPARE(edit.displayFormat(), QStringLiteral("ss.zzz"));
        QCOMPARE(edit.maximumTime(), QTime(0, 0));
    }

    void stepping_data()
    {
        QTest::addColumn<int>("maxMs");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("key");
        QTest::addColumn<QTime>("expected");

        const int ms = QDateTimeEdit::MSecSection;
        const int s = QDateTimeEdit::SecondSection;
        const int m = QDateTimeEdit::MinuteSection;
        const int h = QDateTimeEdit::HourSection;
        const int up = Qt::Key_Up;
        const int down = Qt::Key_Down;
        const int pageUp = Qt::Key_PageUp;

        // Milliseconds step by 100: 1.000 goes to 1.100 up and to 0.900 down. The other sections
        // step by one unit of their own.
        QTest::newRow("ms up") << 60000 << QTime(0, 0, 1) << ms << up << QTime(0, 0, 1, 100);
        QTest::newRow("ms down") << 60000 << QTime(0, 0, 1) << ms << down << QTime(0, 0, 0, 900);
        QTest::newRow("seconds up") << 60000 << QTime(0, 0, 1) << s << up << QTime(0, 0, 2);
        QTest::newRow("minutes up") << 600000 << QTime(0, 0, 1) << m << up << QTime(0, 1, 1);
        QTest::newRow("hours up") << 7200000 << QTime(0, 0, 1) << h << up << QTime(1, 0, 1);
        // Stepping clamps instead of wrapping. One second down from 0.300 lands on 0:00. One
        // second up from 1:29.500 with a 90 s maximum lands on 1:30, and one minute up from 1:00
        // also stops at 1:30.
        QTest::newRow("down from 0.300 stops at zero") << 60000 << QTime(0, 0, 0, 300) << s << down << QTime(0, 0);
        QTest::newRow("down to exactly zero") << 60000 << QTime(0, 0, 1) << s << down << QTime(0, 0);
        QTest::newRow("down at zero stays") << 60000 << QTime(0, 0) << s << down << QTime(0, 0);
        QTest::newRow("up past the maximum stops there") << 90000 << QTime(0, 1, 29, 500) << s << up
                                                         << QTime(0, 1, 30);
        QTest::newRow("up at the maximum stays") << 90000 << QTime(0, 1, 30) << s << up << QTime(0, 1, 30);
        QTest::newRow("minutes past the maximum") << 90000 << QTime(0, 1) << m << up << QTime(0, 1, 30);
        // Page Up steps ten units of the current section: 1 s + 10 s = 11 s.
        QTest::newRow("page up is ten steps") << 600000 << QTime(0, 0, 1) << s << pageUp << QTime(0, 0, 11);
    }

    void stepping()
    {
        QFETCH(int, maxMs);
        QFETCH(QTime, start);
        QFETCH(int, section);
        QFETCH(int, key);
        QFETCH(QTime, expected);

        TimeEdit edit;
        // Milliseconds are always on here, so the ms section exists for the ms rows.
        edit.setMaxMsAndAutoFormat(maxMs, true);
        edit.setTime(start);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setCurrentSection(QDateTimeEdit::Section(section));
        QSignalSpy changed(&edit, &QTimeEdit::timeChanged);

        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(edit.time(), expected);
        // A step that cannot move, because the time is already at an end, emits no timeChanged.
        QCOMPARE(changed.count(), start == expected ? 0 : 1);
        // The stepped section stays the one under the cursor.
        QCOMPARE(int(edit.currentSection()), section);
    }

    void largeStepCountsStopAtTheEnds()
    {
        TimeEdit edit;
        edit.setMaxMsAndAutoFormat(600000, false);
        edit.setTime(QTime(0, 2, 0));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setCurrentSection(QDateTimeEdit::MinuteSection);
        // Large counts clamp too. 2 minutes less 5 stops at 0:00, and plus 100 stops at the
        // 10-minute maximum. That shows as 10:00 because 600000 ms without milliseconds gives
        // mm:ss.
        edit.stepBy(-5);
        QCOMPARE(edit.time(), QTime(0, 0));
        edit.stepBy(100);
        QCOMPARE(edit.time(), QTime(0, 10));
        QCOMPARE(edit.text(), QStringLiteral("10:00"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestInputs)
#include "tst_inputs.moc"
