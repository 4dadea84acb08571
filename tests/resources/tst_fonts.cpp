/*
 * Registers the four font files from the resource list and checks that together they make one
 * family with four styles. initTestCase must run first, since the later tests look the font up by
 * family name only. rendersWithoutFallback lays out a line of mixed Latin and Cyrillic text in
 * each style. It then checks that every glyph run uses this family and style and that no glyph
 * index is zero. semiCondensed measures the advance of one letter to check the width.
 */
#include "testsupport.h"
#include "tests/resources/resourcenames.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>

// The application font: four faces of one family, which draw Latin and
// Cyrillic text themselves rather than through a fallback font.

namespace {

// Must equal the family name each font file reports when it is registered.
const QString Family = QStringLiteral("Open Sans SemiCondensed");

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // In the order the application adds them.
        for (const QString& path : ResourceNames::fonts()) {
            // A negative id means the file could not be loaded as a font.
            const int id = QFontDatabase::addApplicationFont(path);
            QVERIFY2(id >= 0, qPrintable(path));
            QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{Family});
        }
    }

    void fourStyles()
    {
        QVERIFY(QFontDatabase::families().contains(Family));
        QStringList styles = QFontDatabase::styles(Family);
        styles.sort();
        // Sorted first, because the font database does not promise an order.
        QCOMPARE(styles, (QStringList{"Bold", "Bold Italic", "Italic", "Regular"}));
    }

    void rendersWithoutFallback_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("Regular") << false << false;
        QTest::newRow("Italic") << false << true;
        QTest::newRow("Bold") << true << false;
        QTest::newRow("BoldItalic") << true << true;
    }

    void rendersWithoutFallback()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFont font(Family);
        font.setPixelSize(15);
        font.setBold(bold);
        font.setItalic(italic);
        // QFontInfo describes the font actually matched, so a substituted family or a synthesised
        // style would show here.
        const QFontInfo info(font);
        QCOMPARE(info.family(), Family);
        QCOMPARE(info.bold(), bold);
        QCOMPARE(info.italic(), italic);

        const QString text = QStringLiteral("Vasomer 120/80 mmHg – Давление, ЁЖЩЯ ёжщя №5");
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        int glyphs = 0;
        for (const QGlyphRun& run : runs) {
            const QRawFont raw = run.rawFont();
            QCOMPARE(raw.familyName(), Family);
            // Bold means a weight of at least QFont::Bold; italic means any style other than
            // normal, italic or oblique.
            QCOMPARE(raw.weight() >= QFont::Bold, bold);
            QCOMPARE(raw.style() != QFont::StyleNormal, italic);
            // Glyph index 0 is the font's missing-character glyph, so a character the face lacks
            // shows up here.
            for (const quint32 index : run.glyphIndexes())
                QVERIFY2(index != 0, "a character without a glyph of its own");
            glyphs += int(run.glyphIndexes().size());
        }
        // One glyph for each character, so a dropped character, a ligature or a split glyph
        // changes the count.
        QCOMPARE(glyphs, int(text.size()));
        for (const QChar c : text)
            QVERIFY2(QRawFont::fromFont(font).supportsCharacter(c), qPrintable(QString(c)));
    }

    // Semi-condensed: narrower than the regular width of Open Sans would be
    // (the letter m is 1638 units wide at 87.5 % width, 1896 at 100 %).
    void semiCondensed()
    {
        QFont font(Family);
        // At 2048 pixels, with no hinting, the advance in pixels matches the font units given
        // above.
        font.setPixelSize(2048);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QRawFont raw = QRawFont::fromFont(font);
        const QList<quint32> indexes = raw.glyphIndexesForString(QStringLiteral("m"));
        QCOMPARE(indexes.size(), 1);
        const qreal advance = raw.advancesForGlyphIndexes(indexes).value(0).x();
        // The range takes in the expected 1638 and leaves out 1896, the width the letter would
        // have at full width.
        QVERIFY2(advance > 1600 && advance < 1700, qPrintable(QString::number(advance)));
    }
};

VASOMER_TEST_GUI_MAIN(TestFonts)
#include "tst_fonts.moc"
