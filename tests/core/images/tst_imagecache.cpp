/*
 * Tests the image helpers: QImageQPixmap entries pairing an image with its pixmap and a size,
 * NamedImageCache keeping one original per name plus scaled copies stored under the requested
 * size, ImageUtilities::cleanImage, and CryptographicHelper, which joins streamed values into a
 * string ending each with ';' and hashes it. Scaling is checked on a 100 by 50 sample whose left
 * half is red, so both the size and the kept proportions show. A repeated request must return the
 * stored pixmap, and a new original must drop the stored copies.
 */
#include "core/images/cryptographichelper.h"
#include "core/images/imageutilities.h"
#include "core/images/namedimagecache.h"
#include "tests/core/testsettings.h"
#include "testsupport.h"

#include <QPainter>

namespace {

// A 100 by 50 picture, left half red and right half blue, so that a scaled
// copy shows whether it kept its proportions.
QImage sample()
{
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 50, 50, Qt::red);
    return image;
}

// Reaches the protected lookup.
struct OpenCache : NamedImageCache
{
    using NamedImageCache::get;
};

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

private slots:
    void entries()
    {
        const QImageQPixmap empty;
        QVERIFY(empty.image.isNull());
        QVERIFY(empty.pixmap.isNull());
        // An empty entry carries the invalid size (-1, -1), which the cache also returns for a
        // miss.
        QCOMPARE(empty.size, QSize(-1, -1));

        const QImageQPixmap fromImage(sample());
        QCOMPARE(fromImage.size, QSize(100, 50));
        QCOMPARE(fromImage.pixmap.size(), QSize(100, 50));
        // x 75 lies in the right half, so blue survives the conversion to a pixmap.
        QCOMPARE(fromImage.pixmap.toImage().pixelColor(75, 25), QColor(Qt::blue));

        const QImageQPixmap fromPixmap(QPixmap::fromImage(sample()));
        QCOMPARE(fromPixmap.size, QSize(100, 50));
        QCOMPARE(fromPixmap.image.pixelColor(25, 25), QColor(Qt::red));
    }

    void scaledSizes_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("scaled");
        // With KeepAspectRatio the factor is min(40/100, 40/50) = 0.4, so 100 by 50 becomes 40 by
        // 20.
        QTest::newRow("square box keeps proportions") << QSize(40, 40) << QSize(40, 20);
        // min(20/100, 100/50) = 0.2 gives 20 by 10.
        QTest::newRow("tall box") << QSize(20, 100) << QSize(20, 10);
        // min(300/100, 30/50) = 0.6 gives 60 by 30.
        QTest::newRow("wide box") << QSize(300, 30) << QSize(60, 30);
        // Scaling up also works: factor 2 gives 200 by 100.
        QTest::newRow("larger") << QSize(200, 100) << QSize(200, 100);
        // A width of 0 or less returns the original at 100 by 50.
        QTest::newRow("width 0 gives the original") << QSize(0, 10) << QSize(100, 50);
        QTest::newRow("negative width gives the original") << QSize(-1, -1) << QSize(100, 50);
    }

    void scaledSizes()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, scaled);
        NamedImageCache cache;
        cache.setOriginalImage(QStringLiteral("logo"), sample());
        const QImageQPixmap entry = cache.getImageAndPixmap(QStringLiteral("logo"), requested);
        QCOMPARE(entry.image.size(), scaled);
        QCOMPARE(entry.pixmap.size(), scaled);
        QCOMPARE(cache.getImage(QStringLiteral("logo"), requested).size(), scaled);
        QCOMPARE(cache.getPixmap(QStringLiteral("logo"), requested).size(), scaled);
        // Stored under the requested size (the original under its own).
        QCOMPARE(entry.size, requested.width() > 0 ? requested : QSize(100, 50));
    }

    void repeatedRequestsUseTheStoredCopy()
    {
        NamedImageCache cache;
        cache.setOriginalImage(QStringLiteral("logo"), sample());
        const QPixmap first = cache.getPixmap(QStringLiteral("logo"), QSize(40, 40));
        const QPixmap second = cache.getPixmap(QStringLiteral("logo"), QSize(40, 40));
        QCOMPARE(second.cacheKey(), first.cacheKey()); // the same pixmap, not a new scaling
        // 40 by 41 would also scale to 40 by 20, yet it is a different key and so a different
        // stored copy.
        QVERIFY(cache.getPixmap(QStringLiteral("logo"), QSize(40, 41)).cacheKey() != first.cacheKey());
        // In the 40 by 20 copy, x 5 falls in the red half and x 35 in the blue one, so the
        // proportions held.
        QCOMPARE(first.toImage().pixelColor(5, 10), QColor(Qt::red));
        QCOMPARE(first.toImage().pixelColor(35, 10), QColor(Qt::blue));

        // A new original drops the copies.
        cache.setOriginalPixmap(QStringLiteral("logo"), QPixmap::fromImage(sample().scaled(10, 10)));
        // An invalid size asks for the original, now 10 by 10.
        QCOMPARE(cache.getImage(QStringLiteral("logo"), QSize()).size(), QSize(10, 10));
        QVERIFY(cache.getPixmap(QStringLiteral("logo"), QSize(40, 40)).cacheKey() != first.cacheKey());
        // A square original fits the 40 by 40 box exactly, so the copy is 40 by 40.
        QCOMPARE(cache.getPixmap(QStringLiteral("logo"), QSize(40, 40)).size(), QSize(40, 40));
    }

    void unknownAndEmptyNames()
    {
        NamedImageCache cache;
        QVERIFY(cache.getImage(QStringLiteral("none"), QSize(10, 10)).isNull());
        cache.setOriginalImage(QStringLiteral("logo"), sample());
        // A null original replaces the sample, and every lookup of that name then gives a null
        // result.
        cache.setOriginalImage(QStringLiteral("logo"), QImage());
        QVERIFY(cache.getImage(QStringLiteral("logo"), QSize(10, 10)).isNull());
        QVERIFY(cache.getPixmap(QStringLiteral("logo"), QSize()).isNull());
        QCOMPARE(cache.getImageAndPixmap(QStringLiteral("logo"), QSize()).size, QSize(-1, -1));
        // Names are compared exactly.
        cache.setOriginalImage(QStringLiteral("Logo"), sample());
        // "Logo" was stored; "LOGO" does not match it.
        QVERIFY(cache.getImage(QStringLiteral("LOGO"), QSize()).isNull());
    }

    void otherModes()
    {
        NamedImageCache cache;
        QCOMPARE(cache.transformationMode(), Qt::SmoothTransformation);
        QCOMPARE(cache.aspectRatioMode(), Qt::KeepAspectRatio);
        cache.setAspectRatioMode(Qt::IgnoreAspectRatio);
        cache.setTransformationMode(Qt::FastTransformation);
        cache.setOriginalImage(QStringLiteral("logo"), sample());
        // IgnoreAspectRatio stretches the 100 by 50 sample to the full 40 by 40 box.
        QCOMPARE(cache.getImage(QStringLiteral("logo"), QSize(40, 40)).size(), QSize(40, 40));
    }

    void copiesAreIndependent()
    {
        NamedImageCache original;
        original.setOriginalImage(QStringLiteral("logo"), sample());
        NamedImageCache copy = original;
        // Clearing the copy's entry must not touch the original's.
        copy.setOriginalImage(QStringLiteral("logo"), QImage());
        QCOMPARE(original.getImage(QStringLiteral("logo"), QSize()).size(), QSize(100, 50));
        QVERIFY(copy.getImage(QStringLiteral("logo"), QSize()).isNull());
    }

    void lookupBySize()
    {
        QList<QImageQPixmap> list{QImageQPixmap(sample())};
        OpenCache cache;
        // get() matches an entry only by exact size; 100 by 51 finds nothing and gives the empty
        // entry.
        QCOMPARE(cache.get(list, QSize(100, 50)).size, QSize(100, 50));
        QCOMPARE(cache.get(list, QSize(100, 51)).size, QSize(-1, -1));
    }

    void cleanImage_data()
    {
        QTest::addColumn<uint>("width");
        QTest::addColumn<uint>("height");
        QTest::addColumn<bool>("null");
        QTest::newRow("no width") << 0u << 10u << true;
        QTest::newRow("no height") << 10u << 0u << true;
        // 0x80000000 is one past the largest int, so the width cannot become a QImage dimension
        // and the result is null.
        QTest::newRow("beyond int") << 0x80000000u << 1u << true;
        QTest::newRow("2 by 3") << 2u << 3u << false;
    }

    void cleanImage()
    {
        QFETCH(uint, width);
        QFETCH(uint, height);
        QFETCH(bool, null);
        const QImage image = ImageUtilities::cleanImage(width, height, Qt::red, QImage::Format_ARGB32);
        QCOMPARE(image.isNull(), null);
        if (null)
            return;
        QCOMPARE(image.size(), QSize(int(width), int(height)));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        // Every pixel must carry the fill colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::red));
    }

    void collectedText()
    {
        CryptographicHelper helper;
        QCOMPARE(helper.getInternalString(), QString());
        helper << 1 << 2.5 << QStringLiteral("ab");
        QCOMPARE(helper.getInternalString(), QStringLiteral("1;2.5;ab;"));
        helper.reset();
        helper << 1234567.0 << 0.1f << -3 << QList<int>{4, 5} << QByteArray("ключ") << "x";
        // 1234567.0 is written with six significant digits as 1.23457e+06, a list adds each
        // element, and the UTF-8 byte array comes back as the same text.
        QCOMPARE(helper.getInternalString(), QStringLiteral("1.23457e+06;0.1;-3;4;5;ключ;x;"));
        helper.reset();
        // A null settings pointer and an empty list both add nothing.
        helper << static_cast<ZRSettings*>(nullptr);
        QCOMPARE(helper.getInternalString(), QString());
        helper << QList<int>{};
        QCOMPARE(helper.getInternalString(), QString());
    }

    void collectedSettings()
    {
        Demo settings;
        settings.setLastImportFolder(QStringLiteral("C:/data"));
        CryptographicHelper helper;
        helper << &settings;
        const QString text = helper.getInternalString();
        // Settings add their compact JSON and a ';', so the text has no newline.
        QCOMPARE(text, settings.saveToJsonString(QJsonDocument::Compact) + QLatin1Char(';'));
        QVERIFY(text.contains(QStringLiteral("C:/data")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
    }

    void digests_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("utf8");
        QTest::addColumn<QString>("latin1");
        QTest::addColumn<QString>("ofAbc");
        QTest::newRow("md5") << int(QCryptographicHash::Md5) << QStringLiteral("c325e672140014de08e8cfe8208486fa")
                             << QStringLiteral("f1b1a296c3b55d0aa215134a6c2164e9")
                             << QStringLiteral("96c4cb9ab742f93d11de881729f55b68")
                             << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("sha1") << int(QCryptographicHash::Sha1)
                              << QStringLiteral("62f095b2075a1dbdd24a70f1cf3e363c62179479")
                              << QStringLiteral("0c32394972f33c38c2e2c9857831e03d187fb2d3")
                              << QStringLiteral("26173906129c54601a7de6dfbd58ea9a1aec4ac4")
                              << QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
        QTest::newRow("sha256") << int(QCryptographicHash::Sha256)
                                << QStringLiteral("759229f8d61da8dda5a187d2e8ec8b18c5d0b67387194e8f8363976bb6027f99")
                                << QStringLiteral("4fc061f0061ec1d1d430042068bd1b48c7cc517af4f7ddd474c7fcd4e9f5ac3f")
                                << QStringLiteral("ff175a5a8a87c33c9da7d6f54f9c1676fb88e025722052f850e31bd0e05db409")
                                << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }

    void digests()
    {
        QFETCH(int, algorithm);
        QFETCH(QString, collected);
        QFETCH(QString, utf8);
        QFETCH(QString, latin1);
        QFETCH(QString, ofAbc);
        // The column holds an int; it is converted back to the enum here.
        const auto kind = QCryptographicHash::Algorithm(algorithm);

        CryptographicHelper helper;
        helper << 1 << 2.5 << QStringLiteral("ab");
        // An empty second argument hashes the collected text; "abc" gives the ofAbc column
        // instead.
        QCOMPARE(helper.encrypt(kind, QString()), collected);
        QCOMPARE(helper.encrypt(kind, QStringLiteral("abc")), ofAbc);
        QCOMPARE(helper.getInternalString(), QStringLiteral("1;2.5;ab;")); // unchanged by digests

        helper.reset();
        helper << QStringLiteral("é");
        // The same "é" hashed from its UTF-8 and its Latin-1 bytes gives two different digests.
        QCOMPARE(helper.encrypt(kind), utf8);
        QCOMPARE(helper.encryptLatin(kind), latin1);
    }
};

VASOMER_TEST_GUI_MAIN(TestImageCache)
#include "tst_imagecache.moc"
#include "tests/core/moc_testsettings.cpp"
