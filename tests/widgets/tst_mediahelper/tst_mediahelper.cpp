// The icon cache and the recolouring of monochrome SVG drawings.

#include "testsupport.h"

#include "widgets/helpers/mediahelper.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

using ColourMap = QMap<QString, QString>;

// Reads every token until the reader stops, since a parse error also ends reading at once. The
// message is written only on failure, so the caller must pass a non-null pointer that it reads
// only when this returns false.
bool wellFormed(const QString& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        *error = reader.errorString();
    return !reader.hasError();
}

// Renders the icon at 24×24 and samples row 12 at column x. The default of 12 is the middle; the
// tests use 4 and 20 to sample the left and right halves of filled.svg.
QColor centre(const QIcon& icon, int x = 12)
{
    return QColor(icon.pixmap(24, 24).toImage().pixel(x, 12));
}

} // namespace

class TestMediaHelper : public QObject
{
    Q_OBJECT

private slots:
    void recolorText_data();
    void recolorText();
    void recolorFile();
    void renderedColours();
    void cacheKeys();
    void rasterAndMissingFiles();
    void iconWithText();
};

// Each row gives a source text, a map from source colour to new colour, and the exact text
// expected. Every occurrence of a source colour is replaced. The root svg element also gets fill
// set to a new colour: an existing fill is replaced where it stands, whatever its value ("none"
// included), and a missing one is appended after the other attributes.
void TestMediaHelper::recolorText_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<ColourMap>("colours");
    QTest::addColumn<QString>("expected");

    const ColourMap white{{"#303030", "#FFF"}};
    QTest::newRow("root without fill")
        << R"(<svg width="24"><path fill="#303030" d="M0 0h1"/></svg>)" << white
        << R"(<svg width="24" fill="#FFF"><path fill="#FFF" d="M0 0h1"/></svg>)";
    QTest::newRow("root with fill")
        << R"(<svg fill="#303030" width="24"><path d="M0 0h1"/></svg>)" << white
        << R"(<svg fill="#FFF" width="24"><path d="M0 0h1"/></svg>)";
    QTest::newRow("root fill of another colour")
        << R"(<svg width="24" fill="none"><path/></svg>)" << white << R"(<svg width="24" fill="#FFF"><path/></svg>)";
    QTest::newRow("fill only on a child")
        << R"(<svg width="24"><g fill="#303030"/></svg>)" << white
        << R"(<svg width="24" fill="#FFF"><g fill="#FFF"/></svg>)";
    QTest::newRow("other colours untouched")
        << R"(<svg><path fill="#333"/><path stroke="#E00000"/><path fill="#303030"/></svg>)" << white
        << R"(<svg fill="#FFF"><path fill="#333"/><path stroke="#E00000"/><path fill="#FFF"/></svg>)";
    QTest::newRow("declaration and style colours")
        << "<?xml version=\"1.0\"?>\n<svg>\n<style>.a{fill:#303030}</style></svg>" << white
        << "<?xml version=\"1.0\"?>\n<svg fill=\"#FFF\">\n<style>.a{fill:#FFF}</style></svg>";
    // An empty key stands for #303030, so this map behaves like {{"#303030", "#0CF"}}.
    QTest::newRow("empty source colour means #303030")
        << R"(<svg><path fill="#303030"/></svg>)" << ColourMap{{"", "#0CF"}}
        << R"(<svg fill="#0CF"><path fill="#0CF"/></svg>)";
    // QMap orders its keys, so "#303030" comes before "#E00000". The root therefore gets "#FFF",
    // the value of the first key, not the one written first in the initialiser.
    QTest::newRow("two colours, root takes the first source's")
        << R"(<svg><path fill="#303030"/><path fill="#E00000"/></svg>)"
        << ColourMap{{"#E00000", "#0F0"}, {"#303030", "#FFF"}}
        << R"(<svg fill="#FFF"><path fill="#FFF"/><path fill="#0F0"/></svg>)";
    // The root keeps fill-opacity, and because it is not fill, a fill attribute is still appended
    // after it.
    QTest::newRow("fill-opacity is not a fill")
        << R"(<svg fill-opacity="0.5"><path/></svg>)" << white << R"(<svg fill-opacity="0.5" fill="#FFF"><path/></svg>)";
    // With no svg element there is no root fill to add; only the colours inside are replaced.
    QTest::newRow("no svg element") << R"(<g fill="#303030"/>)" << white << R"(<g fill="#FFF"/>)";
}

void TestMediaHelper::recolorText()
{
    QFETCH(QString, svg);
    QFETCH(ColourMap, colours);
    QFETCH(QString, expected);
    const QString result = MediaHelper::recolorSVGText(svg, colours);
    QCOMPARE(result, expected);
    QString error;
    // Checking that the result is well-formed catches attribute insertion that breaks the markup
    // even when the text comparison holds.
    QVERIFY2(wellFormed(result, &error), qPrintable(error));
}

// With a single colour, the source colour is #303030: those occurrences become #FFF and #E00000 is
// kept. The inserted fill follows xmlns, and the result is trimmed of its trailing newline.
void TestMediaHelper::recolorFile()
{
    const QString text = MediaHelper::recolorSVG(QStringLiteral(":/test-icons/filled.svg"), QStringLiteral("#FFF"));
    QVERIFY(text.startsWith(QLatin1String("<svg xmlns=\"http://www.w3.org/2000/svg\" fill=\"#FFF\"")));
    QVERIFY(!text.contains(QLatin1String("#303030")));
    QVERIFY(text.contains(QLatin1String("#E00000")));
    QVERIFY(!text.endsWith(QLatin1Char('\n'))); // trimmed
    QString error;
    QVERIFY2(wellFormed(text, &error), qPrintable(error));
    // The test expects an empty string, not the file's text, for none.svg.
    QVERIFY(MediaHelper::recolorSVG(QStringLiteral(":/test-icons/none.svg"), QStringLiteral("#FFF")).isEmpty());
}

// An uncoloured drawing falls back to SVG's default black fill, which is why the plain icon's
// centre is black while the recoloured image is white.
void TestMediaHelper::renderedColours()
{
    // The plain drawing has no fill of its own: the root fill colours it.
    const QImage plain = MediaHelper::svgColored(QStringLiteral(":/test-icons/plain.svg"), QStringLiteral("#FFF"));
    QCOMPARE(plain.size(), QSize(24, 24));
    QCOMPARE(QColor(plain.pixel(12, 12)), QColor(Qt::white));
    QCOMPARE(centre(MediaHelper::icon(QStringLiteral(":/test-icons/plain.svg"))), QColor(Qt::black));

    const QIcon filled = MediaHelper::iconColored(QStringLiteral(":/test-icons/filled.svg"), QStringLiteral("#0F0"));
    // Left half: #303030 recoloured to pure green. Right half: #E00000 kept, compared as (0xE0, 0,
    // 0).
    QCOMPARE(centre(filled, 4), QColor(Qt::green));
    QCOMPARE(centre(filled, 20), QColor(0xE0, 0, 0));
    QVERIFY(MediaHelper::svgColored(QStringLiteral(":/test-icons/none.svg"), QStringLiteral("#FFF")).isNull());

    // A recoloured icon is drawn at the size asked for, as the plain one is,
    // and the disabled look comes from the style.
    const QImage large = filled.pixmap(48, 48).toImage();
    QCOMPARE(large.size(), QSize(48, 48));
    // At 48 px, columns 8 and 40 are the same relative points as columns 4 and 20 at 24 px, so the
    // colours must match the 24 px samples.
    QCOMPARE(QColor(large.pixel(8, 24)), QColor(Qt::green));
    QCOMPARE(QColor(large.pixel(40, 24)), QColor(0xE0, 0, 0));
    QCOMPARE(MediaHelper::icon(QStringLiteral(":/test-icons/filled.svg")).pixmap(48, 48).size(), QSize(48, 48));
    const QImage disabled = filled.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    // Only "not green" is checked, because the exact disabled colour depends on the style.
    QVERIFY(QColor(disabled.pixel(4, 12)) != QColor(Qt::green));
}

void TestMediaHelper::cacheKeys()
{
    const QString path = QStringLiteral(":/test-icons/plain.svg");
    const QIcon plain = MediaHelper::icon(path);
    // A "qrc:" prefix and a bare ":" path lead to the same cache entry.
    QCOMPARE(MediaHelper::icon(QStringLiteral("qrc:/test-icons/plain.svg")).cacheKey(), plain.cacheKey());
    // An empty colour map is the plain icon's entry.
    QCOMPARE(MediaHelper::iconColored(path, ColourMap()).cacheKey(), plain.cacheKey());

    // The count grows by one for each new key and not at all on a hit. Here, a (colour, source)
    // pair and the one-entry map of the same pair share a key, while #FFE makes a second entry.
    const int before = MediaHelper::cachedIconCount();
    const QIcon white = MediaHelper::iconColored(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
    QCOMPARE(MediaHelper::cachedIconCount(), before + 1);
    QCOMPARE(MediaHelper::iconColored(QStringLiteral("qrc:/test-icons/plain.svg"), QStringLiteral("#FFF"),
                                      QStringLiteral("#303030")).cacheKey(),
             white.cacheKey());
    QCOMPARE(MediaHelper::iconColored(path, ColourMap{{"#303030", "#FFF"}}).cacheKey(), white.cacheKey());
    QCOMPARE(MediaHelper::cachedIconCount(), before + 1);
    QVERIFY(MediaHelper::iconColored(path, QStringLiteral("#FFE"), QStringLiteral("#303030")).cacheKey()
            != white.cacheKey());
    QCOMPARE(MediaHelper::cachedIconCount(), before + 2);
}

void TestMediaHelper::rasterAndMissingFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("blue.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(png));

    // A raster file is shown as it is, cached under the coloured key.
    const QIcon coloured = MediaHelper::iconColored(png, QStringLiteral("#FFF"), QStringLiteral("#303030"));
    QCOMPARE(QColor(coloured.pixmap(8, 8).toImage().pixel(4, 4)), QColor(Qt::blue));
    // With the file deleted, getting the same cacheKey proves the second call came from the cache
    // and did not read the disk.
    QVERIFY(QFile::remove(png));
    QCOMPARE(MediaHelper::iconColored(png, QStringLiteral("#FFF"), QStringLiteral("#303030")).cacheKey(),
             coloured.cacheKey());

    // A missing drawing: a null icon, cached like any other.
    const QString missing = dir.filePath(QStringLiteral("missing.svg"));
    const int before = MediaHelper::cachedIconCount();
    QVERIFY(MediaHelper::iconColored(missing, QStringLiteral("#FFF")).isNull());
    QCOMPARE(MediaHelper::cachedIconCount(), before + 1);
    QVERIFY(MediaHelper::iconColored(missing, QStringLiteral("#FFF")).isNull());
    QCOMPARE(MediaHelper::cachedIconCount(), before + 1);
    QVERIFY(MediaHelper::icon(missing).pixmap(16, 16).isNull());
}

void TestMediaHelper::iconWithText()
{
    // The right half of the drawing is red; the text is drawn in the new colour over it.
    const QString path = QStringLiteral(":/test-icons/filled.svg");
    // Colour #0F0 is the text colour here, and #303030 is the colour it replaces.
    const QIcon first = MediaHelper::iconColoredWithText(path, QStringLiteral("#0F0"), QStringLiteral("8"), 90, true,
                                                         Qt::AlignRight | Qt::AlignVCenter, 0, 0,
                                                         QStringLiteral("#303030"));
    QVERIFY(!first.isNull());
    const QImage image = first.pixmap(24, 24).toImage();
    QCOMPARE(image.size(), QSize(24, 24));
    // Columns 13–23 over all 24 rows give 264 pixels. #E00000 has no green, so any pixel whose
    // green exceeds 128 belongs to the drawn text. The threshold of 5 allows for antialiasing.
    int greenInRedHalf = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 13; x < 24; ++x)
            greenInRedHalf += QColor(image.pixel(x, y)).green() > 128 ? 1 : 0;
    }
    QVERIFY2(greenInRedHalf > 5, qPrintable(QString::number(greenInRedHalf)));
    // Only colour, path and text tell icons apart.
    QCOMPARE(MediaHelper::iconColoredWithText(path, QStringLiteral("#0F0"), QStringLiteral("8"), 20).cacheKey(),
             first.cacheKey());
    QVERIFY(MediaHelper::iconColoredWithText(path, QStringLiteral("#0F0"), QStringLiteral("9")).cacheKey()
            != first.cacheKey());
}

VASOMER_TEST_WIDGETS_MAIN(TestMediaHelper)
#include "tst_mediahelper.moc"
