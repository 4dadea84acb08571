// ImageHolder: size and image signals, deep copies, a producer on another
// thread.

#include "testsupport.h"

#include "core/images/imageholder.h"

#include <QSignalSpy>
#include <QThread>

#include <memory>

class TestImageHolder : public QObject
{
    Q_OBJECT

private slots:
    void placeholder()
    {
        ImageHolder holder;
        const QImage image = holder.getImage();
        // A new holder has a 3 by 2 gray RGBA8888 image, and its reported size matches it.
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.format(), QImage::Format_RGBA8888);
        QCOMPARE(QColor(image.pixel(2, 1)), QColor(Qt::gray));
        QCOMPARE(holder.getWidth(), 3);
        QCOMPARE(holder.getHeight(), 2);
    }

    void signalsFollowTheSize()
    {
        ImageHolder holder;
        QSignalSpy width(&holder, &ImageHolder::widthChanged);
        QSignalSpy height(&holder, &ImageHolder::heightChanged);
        QSignalSpy image(&holder, &ImageHolder::imageChanged);

        // The first empty image is 10 wide, so the width, height and image signals each fire once.
        holder.setEmptyImage(Qt::red);
        QCOMPARE(width.count(), 1);
        QCOMPARE(width.last().at(0).toInt(), 10);
        QCOMPARE(height.count(), 1);
        QCOMPARE(image.count(), 1);

        // Same size: only the image signal.
        holder.setEmptyImage(Qt::blue);
        QCOMPARE(width.count(), 1);
        QCOMPARE(height.count(), 1);
        QCOMPARE(image.count(), 2);
        QCOMPARE(QColor(holder.getImage().pixel(0, 0)), QColor(Qt::blue));

        // Only the height differs.
        QImage tall(10, 20, QImage::Format_RGB32);
        tall.fill(Qt::green);
        // A 10 by 20 image keeps the width, so only the height and image signals fire.
        holder.setImage(tall);
        QCOMPARE(width.count(), 1);
        QCOMPARE(height.count(), 2);
        QCOMPARE(height.last().at(0).toInt(), 20);

        // The announced size alone, without touching the image.
        holder.setWidth(10);
        // Setting the width it already has emits nothing; 64 emits once yet leaves the image 10
        // wide.
        QCOMPARE(width.count(), 1);
        holder.setWidth(64);
        QCOMPARE(width.count(), 2);
        QCOMPARE(holder.getImage().width(), 10);
    }

    void keepsItsOwnCopy()
    {
        ImageHolder holder;
        QImage source(4, 4, QImage::Format_RGB32);
        source.fill(Qt::red);
        holder.setImage(source);
        source.fill(Qt::blue); // the producer reuses its buffer
        // The holder kept its own copy, so the producer's refill does not show through.
        QCOMPARE(QColor(holder.getImage().pixel(1, 1)), QColor(Qt::red));

        QPixmap pixmap(6, 3);
        pixmap.fill(Qt::green);
        holder.setPixmap(pixmap);
        // A pixmap is accepted too, and its size carries over to the image.
        QCOMPARE(holder.getImage().size(), QSize(6, 3));
    }

    void producerOnAnotherThread()
    {
        ImageHolder holder;
        int received = 0;
        connect(&holder, &ImageHolder::imageChanged, this, [&] {
            // Queued to us; the image is always whole.
            const QImage image = holder.getImage();
            // Each image is filled with one colour, so unequal corners would mean a torn image.
            QCOMPARE(image.pixel(0, 0), image.pixel(image.width() - 1, image.height() - 1));
            ++received;
        });
        std::unique_ptr<QThread> producer(QThread::create([&holder] {
            for (int i = 0; i < 200; ++i) {
                // The width cycles through 32 to 36, so the size keeps changing as well.
                QImage image(32 + i % 5, 16, QImage::Format_RGB32);
                image.fill(QColor::fromHsv(i % 360, 255, 255));
                holder.setImage(image);
            }
        }));
        producer->start();
        QVERIFY(producer->wait(30000));
        // QTRY_COMPARE runs the event loop, so the queued signals arrive; all 200 must be
        // delivered.
        QTRY_COMPARE(received, 200);
    }
};

VASOMER_TEST_GUI_MAIN(TestImageHolder)
#include "tst_imageholder.moc"
