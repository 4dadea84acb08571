// ImageHolderViewer, ImageWidget and FPSWidget: where the image lands, when
// the viewer listens to its holder, and what the rate label shows.

#include "testsupport.h"
#include "themetesting.h"

#include "core/images/imageholder.h"
#include "core/numbers/frameratecounter.h"
#include "widgets/images/fpswidget.h"
#include "widgets/images/imageholderviewer.h"
#include "widgets/images/imagewidget.h"

#include <QPainter>
#include <QSignalSpy>
#include <QThread>

#include <memory>

namespace {

using ThemeTesting::grabOf;
using ThemeTesting::pixelAt;

// Fills every pixel with one colour, so any pixel inside the drawn image rectangle must read back
// as that colour however the viewer scales it.
QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Exposes how many receivers the holder's image signal has.
class ProbeHolder : public ImageHolder
{
public:
    // receivers() is protected in QObject, so this subclass exposes it. The count, 0 or 1 in these
    // tests, tells whether the viewer currently has imageChanged connected.
    int listeners() const { return receivers(SIGNAL(imageChanged())); }
};

// A yellow window holding the widget at (0, 0), so unpainted pixels are yellow.
struct Stage
{
    QWidget window;
    // The widget is reparented into the window and sized to cover it, so any pixel the widget
    // leaves unpainted shows the window's yellow fill in the grab.
    Stage(QWidget* widget, QSize size)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(size);
        widget->setParent(&window);
        widget->setGeometry(QRect(QPoint(0, 0), size));
    }
    QImage grab() { return grabOf(window); }
};

} // namespace

class TestImageViews : public QObject
{
    Q_OBJECT

private slots:
    void viewerPlacement_data()
    {
        // The expected rectangles come from fitting the image into the 200 x 100 viewer while
        // keeping its aspect ratio. 400 x 100 scales by 0.5 to 200 x 50 and centres at y = (100 -
        // 50) / 2 = 25. 50 x 100 already fits the height, so it keeps its size and centres at x =
        // (200 - 50) / 2 = 75. The alignment rows move the same fitted rectangle to an edge; for
        // example, right gives x = 200 - 50 = 150.
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRect>("expected");
        // 200 x 100 viewer.
        QTest::newRow("wide image fills the width") << QSize(400, 100) << int(Qt::AlignCenter) << QRect(0, 25, 200, 50);
        QTest::newRow("tall image fills the height") << QSize(50, 100) << int(Qt::AlignCenter) << QRect(75, 0, 50, 100);
        QTest::newRow("left") << QSize(50, 100) << int(Qt::AlignLeft | Qt::AlignVCenter) << QRect(0, 0, 50, 100);
        QTest::newRow("right") << QSize(50, 100) << int(Qt::AlignRight | Qt::AlignVCenter) << QRect(150, 0, 50, 100);
        QTest::newRow("top") << QSize(400, 100) << int(Qt::AlignTop | Qt::AlignHCenter) << QRect(0, 0, 200, 50);
        QTest::newRow("bottom") << QSize(400, 100) << int(Qt::AlignBottom | Qt::AlignHCenter) << QRect(0, 50, 200, 50);
    }

    void viewerPlacement()
    {
        QFETCH(QSize, image);
        QFETCH(int, alignment);
        QFETCH(QRect, expected);

        ImageHolder holder;
        holder.setImage(filled(image.width(), image.height(), Qt::red));
        ImageHolderViewer viewer;
        viewer.setImageAlignment(Qt::Alignment(alignment));
        viewer.setImageHolder(&holder);
        viewer.resize(200, 100);
        QList<QRect> redrawn;
        // Connected only after setup, so the single paint done by the grab below emits redrawn
        // exactly once, with the painter still active and the image's target rectangle passed as
        // x, y, w, h.
        connect(&viewer, &ImageHolderViewer::redrawn, this, [&](QPainter* painter, int x, int y, int w, int h) {
            QVERIFY(painter && painter->isActive());
            redrawn << QRect(x, y, w, h);
        });
        const QImage grab = grabOf(viewer);
        // Exactly one entry: the viewer draws the image once per paint, into the fitted rectangle.
        QCOMPARE(redrawn, QList<QRect>{expected});
        QCOMPARE(pixelAt(grab, expected.left(), expected.top()), QColor(Qt::red));
        QCOMPARE(pixelAt(grab, expected.right(), expected.bottom()), QColor(Qt::red));
        // Outside the image the viewer draws nothing.
        const QPoint outside = expected.left() > 0 ? QPoint(expected.left() - 1, expected.top())
            : expected.top() > 0                   ? QPoint(expected.left(), expected.top() - 1)
            : expected.right() < 199               ? QPoint(expected.right() + 1, expected.top())
                                                   : QPoint(expected.left(), expected.bottom() + 1);
        // The probe is the first pixel just past the image. It is left of the image when the image
        // does not touch the left edge, else above it, else right of it (199 is the viewer's last
        // column), else below it. For the left row, (0, 0, 50, 100), that is (50, 0).
        QVERIFY(pixelAt(grab, outside.x(), outside.y()) != QColor(Qt::red));
    }

    void viewerWithoutHolderShowsPlaceholder()
    {
        auto* viewer = new ImageHolderViewer;
        Stage stage(viewer, QSize(320, 480));
        // With the stage 480 high, the 240-high black block's top is (480 - 240) / 2 = 120 and its
        // last row is 359. The probes at rows 100 and 380 lie just outside it, so they keep the
        // window's yellow.
        const QImage grab = stage.grab();
        // 320 x 240 black, centred vertically.
        QCOMPARE(pixelAt(grab, 10, 120), QColor(Qt::black));
        QCOMPARE(pixelAt(grab, 310, 359), QColor(Qt::black));
        QCOMPARE(pixelAt(grab, 10, 100), QColor(Qt::yellow));
        QCOMPARE(pixelAt(grab, 10, 380), QColor(Qt::yellow));
    }

    void viewerDrawsNothingForAnEmptyImage()
    {
        // A holder with a null image differs from having no holder: no redrawn signal fires and
        // the centre pixel stays yellow, so the viewer draws neither an image nor the placeholder.
        ImageHolder holder;
        holder.setImage(QImage());
        auto* viewer = new ImageHolderViewer;
        viewer->setImageHolder(&holder);
        Stage stage(viewer, QSize(50, 50));
        int redrawn = 0;
        connect(viewer, &ImageHolderViewer::redrawn, this, [&] { ++redrawn; });
        const QImage grab = stage.grab();
        QCOMPARE(redrawn, 0);
        QCOMPARE(pixelAt(grab, 25, 25), QColor(Qt::yellow));
    }

    void viewerListensOnlyWhileShownAndViewing()
    {
        ProbeHolder holder;
        ImageHolderViewer viewer;
        QSignalSpy holderChanged(&viewer, &ImageHolderViewer::imageHolderChanged);
        viewer.setImageHolder(&holder);
        // setImageHolder emits imageHolderChanged at once, but the viewer connects to the holder
        // only once it is shown.
        QCOMPARE(holderChanged.count(), 1);
        QCOMPARE(holder.listeners(), 0); // not shown yet

        viewer.resize(100, 100);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(holder.listeners(), 1);
        ThemeTesting::PaintCounter counter(&viewer);
        // Through the live connection, changing the holder's image makes the viewer repaint. QTRY
        // waits because the paint arrives through the event loop.
        holder.setEmptyImage(Qt::green);
        QTRY_VERIFY(counter.paints > 0);

        // hide disconnects and show reconnects, so a hidden viewer never reacts to the holder.
        viewer.hide();
        QCOMPARE(holder.listeners(), 0);
        viewer.show();
        QCOMPARE(holder.listeners(), 1);

        // Not viewing: disconnected from the next reconnection on.
        QSignalSpy viewing(&viewer, &ImageHolderViewer::isViewingChanged);
        // Setting isViewing to false emits its signal but leaves the current connection in place.
        // Only the next reconnection, here the hide/show pair, skips connecting.
        viewer.setIsViewing(false);
        QCOMPARE(viewing.count(), 1);
        QCOMPARE(holder.listeners(), 1);
        viewer.hide();
        viewer.show();
        QCOMPARE(holder.listeners(), 0);
        viewer.setIsViewing(true);
        // Once isViewing is true again, reconnectToImageHolder connects or disconnects directly
        // according to its argument.
        viewer.reconnectToImageHolder(true);
        QCOMPARE(holder.listeners(), 1);
        viewer.reconnectToImageHolder(false);
        QCOMPARE(holder.listeners(), 0);

        // Another holder takes its place.
        viewer.reconnectToImageHolder(true);
        ProbeHolder other;
        // Switching holders moves the single connection: the old holder drops to 0 and the new one
        // gets 1, because the viewer is shown and viewing.
        viewer.setImageHolder(&other);
        QCOMPARE(holder.listeners(), 0);
        QCOMPARE(other.listeners(), 1);
        QCOMPARE(viewer.imageHolder(), &other);
    }

    void viewerForgetsADestroyedHolder()
    {
        ImageHolderViewer viewer;
        viewer.resize(100, 100);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* holder = new ImageHolder;
        viewer.setImageHolder(holder);
        // Destroying the holder alone resets imageHolder() to null; the test makes no call on the
        // viewer.
        delete holder;
        QCOMPARE(viewer.imageHolder(), nullptr);
        grabOf(viewer); // paints the placeholder, no dangling holder
    }

    void imageWidgetFits_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("expected");
        // The same aspect fit applies in a 200 x 100 widget. 400 x 100 halves to 200 x 50 at y =
        // 25. 100 x 400 quarters to 25 x 100 at x = (200 - 25) / 2 = 87.5, which the expected
        // rectangle puts at column 87.
        QTest::newRow("wide") << QSize(400, 100) << QRect(0, 25, 200, 50);
        QTest::newRow("tall") << QSize(100, 400) << QRect(87, 0, 25, 100);
    }

    void imageWidgetFits()
    {
        QFETCH(QSize, image);
        QFETCH(QRect, expected);
        ImageWidget widget;
        widget.resize(200, 100);
        // The bare widget's colour is sampled first, so the check beside the image compares
        // against whatever the widget paints without an image rather than a fixed colour.
        const QColor empty = pixelAt(grabOf(widget), 100, 50); // no image yet
        QVERIFY(empty != QColor(Qt::blue));
        widget.setTransformationMode(Qt::SmoothTransformation);
        widget.setImage(filled(image.width(), image.height(), Qt::blue));
        const QImage grab = grabOf(widget);
        QCOMPARE(pixelAt(grab, expected.left(), expected.top()), QColor(Qt::blue));
        QCOMPARE(pixelAt(grab, expected.right(), expected.bottom()), QColor(Qt::blue));
        // Probes one pixel before the image starts: left of it at mid height for a tall image, or
        // above it at mid width for a wide one.
        if (expected.left() > 0)
            QCOMPARE(pixelAt(grab, expected.left() - 1, 50), empty);
        else
            QCOMPARE(pixelAt(grab, 100, expected.top() - 1), empty);
    }

    void fpsLabel()
    {
        FrameRateCounter counter;
        FPSWidget widget(&counter);
        QCOMPARE(widget.getCounter(), &counter);
        // A counter with no frames reads 0.0, formatted with one decimal.
        QCOMPARE(widget.text(), QStringLiteral("0.0"));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        widget.setSuffix(QStringLiteral(" fps"));
        // setSuffix changes nothing on screen until the counter reports a new rate.
        QCOMPARE(widget.text(), QStringLiteral("0.0")); // from the next rate on
        counter.nextFrameAt(0);
        // Two frames 40 apart give 1000 / 40 = 25.0, shown with the suffix just set.
        counter.nextFrameAt(40);
        QCOMPARE(widget.text(), QStringLiteral("25.0 fps"));

        // Hidden, it keeps its old text while the counter runs.
        widget.hide();
        counter.nextFrameAt(60);
        QCOMPARE(widget.text(), QStringLiteral("25.0 fps"));
        widget.show();
        // After show, the next rate is written again: 59.94 is shown with one decimal as 59.9.
        counter.setFrameRate(59.94);
        QCOMPARE(widget.text(), QStringLiteral("59.9 fps"));

        // A new counter replaces the old one.
        FrameRateCounter other;
        QSignalSpy changed(&widget, &FPSWidget::counterChanged);
        // setCounter emits counterChanged and moves the label to the new counter. The old
        // counter's 1.0 is no longer shown; the new one's 2.0 is.
        widget.setCounter(&other);
        QCOMPARE(changed.count(), 1);
        counter.setFrameRate(1.0);
        QCOMPARE(widget.text(), QStringLiteral("59.9 fps"));
        other.setFrameRate(2.0);
        QCOMPARE(widget.text(), QStringLiteral("2.0 fps"));
    }

    void fpsFromAWorkerThread()
    {
        FrameRateCounter counter;
        FPSWidget widget(&counter);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The counter is fed from another thread, and the label changes later through the event
        // loop, hence QTRY_COMPARE. Frames 100 apart give 1000 / 100 = 10.0, with no suffix set.
        std::unique_ptr<QThread> worker(QThread::create([&counter] {
            counter.nextFrameAt(0);
            counter.nextFrameAt(100);
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QTRY_COMPARE(widget.text(), QStringLiteral("10.0"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestImageViews)
#include "tst_imageviews.moc"
