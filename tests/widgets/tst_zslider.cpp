// ZSlider: position from clicks and drags, 64-bit ends, signals, painting.

#include "testsupport.h"

#include "widgets/controls/zslider.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <limits>

namespace {

// The two ends of qlonglong; a range between them spans 2^64 - 1, one more than qlonglong can
// hold, so these rows check that the slider's arithmetic never overflows.
constexpr qlonglong Min64 = std::numeric_limits<qlonglong>::min();
constexpr qlonglong Max64 = std::numeric_limits<qlonglong>::max();

} // namespace

// Each private slot is a Qt Test case; a slot ending in _data supplies the rows that the slot of
// the same name without the suffix runs once per row.
class TestZSlider : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        ZSlider slider;
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 100);
        QCOMPARE(slider.position(), 0);
        QCOMPARE(slider.minimumSize(), QSize(30, 10));
        QCOMPARE(slider.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(slider.progressColor(), QColor(0x115599));
    }

    // Each row's expected value is minimum + span x / 100, truncated; for example "negative range
    // truncates toward min" has a span of 990, so 990 x 33 / 100 = 326.7, which truncates to 326,
    // and -1000 + 326 = -674.
    void clickPosition_data()
    {
        QTest::addColumn<qlonglong>("minimum");
        QTest::addColumn<qlonglong>("maximum");
        QTest::addColumn<int>("x");
        QTest::addColumn<qlonglong>("expected");

        // Widget 110 wide with a 10-pixel handle: usable width 100.
        QTest::newRow("middle") << 0LL << 1000LL << 50 << 500LL;
        QTest::newRow("start") << 0LL << 1000LL << 0 << 0LL;
        QTest::newRow("end") << 0LL << 1000LL << 100 << 1000LL;
        // x = 108 is still inside the 110-pixel widget but past the usable 100, so the position
        // clamps to the maximum.
        QTest::newRow("beyond end") << 0LL << 1000LL << 108 << 1000LL;
        QTest::newRow("truncates") << 0LL << 10LL << 33 << 3LL;
        QTest::newRow("negative range truncates toward min") << -1000LL << -10LL << 33 << -674LL;
        QTest::newRow("int64 full range start") << Min64 << Max64 << 0 << Min64;
        QTest::newRow("int64 full range end") << Min64 << Max64 << 100 << Max64;
        // (2^64 - 1) / 2 = 2^63 - 1 (truncated), so min + that is -1.
        QTest::newRow("int64 full range middle") << Min64 << Max64 << 50 << -1LL;
        QTest::newRow("int64 upper half end") << 0LL << Max64 << 100 << Max64;
        // Max64 x 1 / 100 truncates exactly as the integer division Max64 / 100 does.
        QTest::newRow("int64 upper half 1%") << 0LL << Max64 << 1 << Max64 / 100;
        QTest::newRow("int64 lower end") << Min64 << Min64 + 100 << 37 << Min64 + 37;
        // With a span of 100 each pixel is one step, so x = 99 lands one below the maximum.
        QTest::newRow("int64 near max") << Max64 - 100 << Max64 << 99 << Max64 - 1;
    }

    // The click must emit positionClicked with the new position even when, as in the "start" row,
    // the position does not change.
    void clickPosition()
    {
        QFETCH(qlonglong, minimum);
        QFETCH(qlonglong, maximum);
        QFETCH(int, x);
        QFETCH(qlonglong, expected);

        ZSlider slider;
        slider.resize(110, 20);
        slider.setRange(minimum, maximum);
        // Going to the maximum and then to the minimum leaves the slider at its minimum before the
        // click.
        slider.setPosition(maximum);
        slider.setPosition(minimum);
        QSignalSpy clicked(&slider, &ZSlider::positionClicked);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(x, 10));
        QCOMPARE(slider.position(), expected);
        QVERIFY(!clicked.isEmpty());
        QCOMPARE(clicked.last().at(0).toLongLong(), expected);
    }

    // A press left of the widget gives a negative x, which clamps to the minimum even when the
    // range spans all of qlonglong.
    void clickLeftOfWidgetGivesMinimum()
    {
        ZSlider slider;
        slider.resize(110, 20);
        slider.setRange(Min64, Max64);
        slider.setPosition(0);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(-20, 10));
        QCOMPARE(slider.position(), Min64);
    }

    // mulDiv(a, b, c) must equal the exact a x b / c, truncated, even where a x b does not fit in
    // 64 bits, as in the second and fourth rows.
    void mulDivIsExact_data()
    {
        QTest::addColumn<quint64>("a");
        QTest::addColumn<quint32>("b");
        QTest::addColumn<quint64>("c");
        QTest::addColumn<quint64>("expected");
        const quint64 all = std::numeric_limits<quint64>::max();
        QTest::newRow("small") << quint64(7) << quint32(3) << quint64(2) << quint64(10);
        // Multiplying all ones by 0xFFFFFFFF and then dividing by the same value must return a
        // unchanged, which needs a product wider than 64 bits.
        QTest::newRow("all ones times max over max") << all << quint32(0xFFFFFFFFu) << quint64(0xFFFFFFFFu) << all;
        QTest::newRow("all ones half") << all << quint32(1) << quint64(2) << all / 2;
        QTest::newRow("all ones times 99 over 100") << all << quint32(99) << quint64(100) << quint64(18262276632972456098ULL);
        QTest::newRow("zero") << quint64(0) << quint32(5) << all << quint64(0);
    }

    void mulDivIsExact()
    {
        QFETCH(quint64, a);
        QFETCH(quint32, b);
        QFETCH(quint64, c);
        QFETCH(quint64, expected);
        QCOMPARE(ZSlider::mulDiv(a, b, c), expected);
    }

    // With a range of 0 to 1000 over 100 usable pixels, each pixel is worth 10; x = 20 gives 200.
    void signalsOnClickAndDrag()
    {
        ZSlider slider;
        slider.resize(110, 20);
        slider.setRange(0, 1000);
        QSignalSpy changed(&slider, &ZSlider::positionChanged);
        QSignalSpy clicked(&slider, &ZSlider::positionClicked);

        // Press and release at one spot: one change, two clicks.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toLongLong(), 200);
        // Press and release each emit positionClicked, so one click emits it twice.
        QCOMPARE(clicked.count(), 2);
        QVERIFY(!slider.hasMouseTracking());

        // A second click at the same spot changes nothing more.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clicked.count(), 4);

        // Drag: tracking is on while the button is held.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(slider.hasMouseTracking());
        // The move is built by hand so that its buttons field holds LeftButton and the slider
        // treats it as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(70, 10), slider.mapToGlobal(QPointF(70, 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &move);
        QCOMPARE(slider.position(), 700);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(90, 10));
        QCOMPARE(slider.position(), 900);
        QVERIFY(!slider.hasMouseTracking());
        QCOMPARE(changed.count(), 4);

        // Setting from code does not report a user change.
        slider.setPosition(100);
        QCOMPARE(changed.count(), 4);
    }

    // At 10 pixels wide the widget is as wide as its handle, leaving no usable width, so mouse
    // input changes nothing and emits nothing.
    void tooNarrowIgnoresMouse()
    {
        ZSlider slider;
        // The default minimum size of 30 x 10 would stop the resize to 10 pixels wide, so it is
        // lowered first.
        slider.setMinimumSize(0, 0);
        slider.resize(10, 20);
        QSignalSpy changed(&slider, &ZSlider::positionChanged);
        QSignalSpy clicked(&slider, &ZSlider::positionClicked);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(slider.position(), 0);
    }

    // handleX is position offset / span x 98, truncated: "half" gives 49, and the full-range
    // middle, at 2^63 - 1 of 2^64 - 1, gives just under 49, which truncates to 48; an empty range
    // draws neither progress nor handle.
    void painting_data()
    {
        QTest::addColumn<qlonglong>("minimum");
        QTest::addColumn<qlonglong>("maximum");
        QTest::addColumn<qlonglong>("position");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("handle");
        QTest::addColumn<int>("handleX");
        // 110 x 40: the progress spans up to 98 pixels.
        QTest::newRow("half") << 0LL << 1000LL << 500LL << true << true << 49;
        QTest::newRow("at minimum") << 0LL << 1000LL << 0LL << false << true << 0;
        QTest::newRow("empty range") << 5LL << 5LL << 5LL << false << false << 0;
        QTest::newRow("int64 full range end") << Min64 << Max64 << Max64 << true << true << 98;
        QTest::newRow("int64 full range middle") << Min64 << Max64 << -1LL << true << true << 48;
    }

    // The checks sample three pixels: the track at x = 5, where it begins half a handle in; the
    // progress at x = 8; and the handle's top band at y = 3, shifted by the same 5 pixels.
    void painting()
    {
        QFETCH(qlonglong, minimum);
        QFETCH(qlonglong, maximum);
        QFETCH(qlonglong, position);
        QFETCH(bool, progress);
        QFETCH(bool, handle);
        QFETCH(int, handleX);

        ZSlider slider;
        slider.resize(110, 40);
        slider.setRange(minimum, maximum);
        slider.setPosition(position);
        const QImage image = slider.grab().toImage();
        // Track: its first column, left of the progress.
        QCOMPARE(image.pixelColor(5, 30).rgb(), QColor(0xCCCCCC).rgb());
        // Progress: just inside the track, near its start.
        QCOMPARE(image.pixelColor(8, 30).rgb() == QColor(0x115599).rgb(), progress);
        // Handle: top band at the handle's place.
        QCOMPARE(image.pixelColor(handleX + 5, 3).rgb() == QColor(0x333333).rgb(), handle);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestZSlider)
#include "tst_zslider.moc"
