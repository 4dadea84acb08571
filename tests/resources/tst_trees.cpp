/*
 * Checks the resource trees compiled into the program against the name lists from ResourceNames.
 * Each tree must hold exactly its named files, each file must have the expected compression, every
 * SVG must parse and draw, and the monochrome icons must survive the dark theme's text recolouring
 * pixel for pixel. The helpers form one pipeline: recoloured rewrites SVG text, render draws it
 * into a transparent square image, and coverage counts its opaque pixels and those off a target
 * colour. Each data function feeds its test one row per resource path, so a failure names the
 * file. The contact sheet test runs only when its environment variable names an output file.
 */
#include "testfiles.h"
#include "testsupport.h"
#include "tests/resources/resourcenames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QResource>
#include <QSvgRenderer>

// The compiled-in trees: every file the program names is there, stored the
// way it should be, and every drawing renders; the icons are monochrome, so
// that a dark theme can show them in another colour by rewriting their text.

using TestFiles::readAll;

namespace {

// Lists every regular file under root, descending into subdirectories, as full paths sorted so the
// result can be compared directly with a sorted name list whatever order the iterator visits them
// in.
QStringList filesBelow(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    return found;
}

// The dark theme's recolouring: the root element gets the new colour as its
// fill (added when it has none), then every "#303030" becomes the new colour.
QByteArray recoloured(QByteArray svg, const QByteArray& colour)
{
    // Every index below is taken on the trimmed text, so leading or trailing whitespace cannot
    // shift them.
    svg = svg.trimmed();
    const QByteArray opening = "fill=\"";
    const int root = int(svg.indexOf("<svg"));
    const int rootEnd = int(svg.indexOf('>', root));
    // This finds the first fill attribute at or after the root tag, which belongs to the root only
    // when it starts before the root's closing '>'.
    const int fill = int(svg.indexOf(opening, root));
    // If nothing is found the result is -1, and a fill past rootEnd belongs to a child element; in
    // both cases a fill is inserted just before the root's '>'. For example '<svg viewBox="0 0 24
    // 24">' recoloured with #FFF becomes '<svg viewBox="0 0 24 24" fill="#FFF">'.
    if (fill <= 0 || fill > rootEnd) {
        svg.insert(rootEnd, " " + opening + colour + "\"");
    } else {
        // Replaces the whole existing attribute, from fill=" through its closing quote, so an old
        // value of any length is dropped.
        const int closing = int(svg.indexOf('"', fill + opening.size()));
        svg.replace(fill, closing + 1 - fill, opening + colour + "\"");
    }
    // This runs after the root edit, so every remaining #303030 in child elements also takes the
    // new colour.
    svg.replace("#303030", colour);
    return svg;
}

// Starts from a fully transparent image so that coverage counts only the pixels the drawing itself
// covers, scaled to a size by size square.
QImage render(const QByteArray& svg, int size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Filled in by coverage: the opaque pixel count, and how many of those differ from the target
// colour.
struct Coverage
{
    int opaque = 0;
    int offColour = 0;
};

// Pixels drawn, and those among them whose colour is not `colour` (edges
// blend only alpha, so a monochrome drawing has none).
Coverage coverage(const QImage& image, QColor colour)
{
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels below half alpha count as background, so faint antialiased edges never count
            // as drawn.
            if (pixel.alpha() < 128)
                continue;
            ++result.opaque;
            // A tolerance of 8 per channel absorbs rounding; a #303030 pixel measured against
            // black differs by 48 in each channel and so counts as off colour.
            if (qAbs(pixel.red() - colour.red()) > 8 || qAbs(pixel.green() - colour.green()) > 8
                || qAbs(pixel.blue() - colour.blue()) > 8)
                ++result.offColour;
        }
    }
    return result;
}

// Keeps only the names ending in .svg from the icon list followed by the image list; these are the
// files the monochrome tests and the contact sheet draw.
QStringList monochromeSvgs()
{
    QStringList paths;
    for (const QString& path : ResourceNames::icons() + ResourceNames::images())
        if (path.endsWith(QStringLiteral(".svg")))
            paths.append(path);
    return paths;
}

} // namespace

class TestTrees : public QObject
{
    Q_OBJECT

private slots:
    // One row per tree, pairing its root with the names ResourceNames says belong there.
    void namedFilesExist_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("icons") << QStringLiteral(":/icons") << ResourceNames::icons();
        QTest::newRow("resources") << QStringLiteral(":/resources") << ResourceNames::resources();
        QTest::newRow("themes") << QStringLiteral(":/themes") << ResourceNames::themes();
    }

    // The trees hold the named files and nothing else, none of them empty.
    void namedFilesExist()
    {
        QFETCH(QString, root);
        QFETCH(QStringList, names);
        // The themes tree may be absent from a build; only in that case is the row skipped instead
        // of failed.
        if (root == QStringLiteral(":/themes") && !QDir(root).exists())
            QSKIP("the theme files are not part of this build");
        QStringList missing;
        for (const QString& name : std::as_const(names)) {
            // QFileInfo reports size 0 for a file that does not exist as well as for an empty one,
            // so one check covers both missing and empty names.
            if (QFileInfo(name).size() <= 0)
                missing.append(name);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing or empty: ") + missing.join(QStringLiteral(", "))));
        // Comparing the sorted lists catches tree files that no name lists, and also a name listed
        // twice, since the tree yields it once.
        QStringList expected = names;
        expected.sort();
        QCOMPARE(filesBelow(root), expected);
    }

    // Rows cover the icon and resource names only; theme files get no compression check.
    void compression_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& path : ResourceNames::icons() + ResourceNames::resources())
            QTest::newRow(qPrintable(path)) << path;
    }

    void compression()
    {
        QFETCH(QString, path);
        const QResource resource(path);
        QVERIFY(resource.isValid());
        // Only names listed in ResourceNames::compressed must be zlib-compressed; every other file
        // must be stored uncompressed.
        const auto expected = ResourceNames::compressed().contains(path) ? QResource::ZlibCompression
                                                                         : QResource::NoCompression;
        QCOMPARE(resource.compressionAlgorithm(), expected);
    }

    void svgRenders_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& path : monochromeSvgs())
            QTest::newRow(qPrintable(path)) << path;
        // A documentation drawing outside the monochrome list is added so that it too must render.
        QTest::newRow("docs") << QStringLiteral(":/resources/images/docs/valid-placement.svg");
    }

    void svgRenders()
    {
        QFETCH(QString, path);
        const QByteArray text = readAll(path);
        QVERIFY(text.trimmed().startsWith("<svg") || text.contains("<svg"));
        QSvgRenderer renderer(text);
        QVERIFY(renderer.isValid());
        QVERIFY(!renderer.viewBoxF().isEmpty());
        QVERIFY(!renderer.defaultSize().isEmpty());
        // The colour passed is irrelevant here because only the opaque count is read; it must show
        // that the drawing covers at least one pixel.
        QVERIFY(coverage(render(text, 48), Qt::black).opaque > 0);
    }

    // Each icon is drawn in one colour that the dark theme can replace:
    // #303030, or (for the sheet images of the dark theme and the editor
    // backgrounds) a colour on the root element alone. Recoloured white, no
    // pixel of it keeps another colour.
    void svgIsMonochrome_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& path : monochromeSvgs())
            QTest::newRow(qPrintable(path)) << path;
    }

    void svgIsMonochrome()
    {
        QFETCH(QString, path);
        const QByteArray text = readAll(path);
        // The root tag text runs up to but not including its '>', so the fill check looks at the
        // root element alone.
        const int root = int(text.indexOf("<svg"));
        const QByteArray rootTag = text.mid(root, text.indexOf('>', root) - root);
        // An icon needs either the replaceable #303030 somewhere or a fill on its root; otherwise
        // recoloured would have nothing to rewrite.
        QVERIFY2(text.contains("#303030") || rootTag.contains("fill=\""), qPrintable(path));

        // The file name chooses the colour the drawing must already have: white for -dark
        // variants, #777777 for _777, #AAAAAA for _aaa, and #303030 otherwise.
        const bool darkVariant = path.contains(QStringLiteral("-dark.svg"));
        const bool grey = path.contains(QStringLiteral("_777.svg"));
        const bool lightGrey = path.contains(QStringLiteral("_aaa.svg"));
        const Coverage plain = coverage(render(text, 48), darkVariant ? QColor(Qt::white)
                                                          : grey      ? QColor(0x77, 0x77, 0x77)
                                                          : lightGrey ? QColor(0xAA, 0xAA, 0xAA)
                                                                      : QColor(0x30, 0x30, 0x30));
        // More than 20 opaque pixels keeps an almost empty drawing from passing the off-colour
        // check trivially.
        QVERIFY(plain.opaque > 20);
        QCOMPARE(plain.offColour, 0);

        // After recolouring to white, every drawn pixel must be white and the same number must
        // stay drawn, so the rewrite changes colour without changing shape.
        const Coverage white = coverage(render(recoloured(text, "#FFF"), 48), Qt::white);
        QCOMPARE(white.opaque, plain.opaque);
        QCOMPARE(white.offColour, 0);
    }

    // The sheet images of the dark theme draw the same shapes as the light
    // ones, in a light colour.
    void darkVariantsMatch_data()
    {
        QTest::addColumn<QString>("name");
        // Each name has a light icon name.svg and a dark icon name-dark.svg.
        for (const char* name : {"check", "chevron-down", "chevron-left", "chevron-right", "chevron-up", "close"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void darkVariantsMatch()
    {
        QFETCH(QString, name);
        // The light icon recoloured white must give an image identical to the dark icon as drawn,
        // so the two must share shapes and the dark one must be white.
        const QImage light = render(recoloured(readAll(":/icons/" + name + ".svg"), "#FFFFFF"), 48);
        const QImage dark = render(readAll(":/icons/" + name + "-dark.svg"), 48);
        QCOMPARE(dark, light);
    }

    void rasterImagesLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("minimumWidth");
        QTest::newRow("arrow-down.png") << QStringLiteral(":/icons/arrow-down.png") << 24;
        QTest::newRow("balloon.png") << QStringLiteral(":/icons/balloon.png") << 24;
        QTest::newRow("logo") << QStringLiteral(":/resources/images/vasomer-logo.png") << 64;
        QTest::newRow("ico") << QStringLiteral(":/resources/images/vasomer.ico") << 32;
        // Documentation PNGs must be at least 100 pixels wide; the fixed rows above carry their
        // own lower bounds.
        for (const QString& path : ResourceNames::docImages())
            if (path.endsWith(QStringLiteral(".png")))
                QTest::newRow(qPrintable(path)) << path << 100;
    }

    void rasterImagesLoad()
    {
        QFETCH(QString, path);
        QFETCH(int, minimumWidth);
        QImageReader reader(path);
        const QImage image = reader.read();
        // The reader's error string says why a file failed to decode.
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(image.width() >= minimumWidth);
        // At least one pixel at or above half alpha is required, so a fully transparent image
        // fails.
        QVERIFY(coverage(image, Qt::black).opaque > 0);
    }

    // The application's style sheet draws the two editor backgrounds from
    // the tree, indented by the editors' padding, each theme its own grey.
    void styleSheetImages()
    {
        const QString sheet = QString::fromUtf8(readAll(QStringLiteral(":/resources/css/style.css")));
        // Captures whatever lies between url( and the next ')'. The sheet must hold exactly two
        // such captures, both naming variables instead of paths.
        static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
        QStringList variables;
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            variables.append(it.next().captured(1));
        QCOMPARE(variables, (QStringList{"--z-rodent-image", "--z-comment-image"}));
        const QStringList light{":/resources/images/rodent_777.svg", ":/resources/images/comment_777.svg"};
        const QStringList dark{":/resources/images/rodent_aaa.svg", ":/resources/images/comment_aaa.svg"};
        // Each theme file must set both variables to its own grey pair of images, and each of
        // those images must exist in the tree.
        for (const auto& [theme, images] : {std::pair{QStringLiteral(":/themes/light.css"), light},
                                            std::pair{QStringLiteral(":/themes/dark.css"), dark}}) {
            const QString values = QString::fromUtf8(readAll(theme));
            for (int i = 0; i < 2; ++i) {
                // Builds the exact declaration expected, for the light theme's first variable:
                // --z-rodent-image: ":/resources/images/rodent_777.svg";
                const QString line = variables.at(i) + QStringLiteral(": \"") + images.at(i) + QStringLiteral("\";");
                QVERIFY2(values.contains(line), qPrintable(theme + QLatin1Char(' ') + line));
                QVERIFY(QFileInfo::exists(images.at(i)));
            }
        }
        // There must be exactly two 28 pixel left paddings, and both editor names must appear in
        // the sheet.
        QCOMPARE(sheet.count(QStringLiteral("padding-left: 28px;")), 2);
        QVERIFY(sheet.contains(QStringLiteral("#rodentEditor")));
        QVERIFY(sheet.contains(QStringLiteral("#commentEditor")));
    }

    // A developer's look at the whole set: VASOMER_ICON_SHEET=<file.png> writes
    // every icon as it is and recoloured white on a dark background.
    void contactSheet()
    {
        const QString target = qEnvironmentVariable("VASOMER_ICON_SHEET");
        if (target.isEmpty())
            QSKIP("set VASOMER_ICON_SHEET to a PNG path to write the contact sheet");
        QStringList paths = monochromeSvgs();
        paths << QStringLiteral(":/icons/arrow-down.png") << QStringLiteral(":/icons/balloon.png");
        // Cells are 40 pixels in 16 columns, and rows rounds up, so 33 paths need 3 rows.
        const int cell = 40;
        const int columns = 16;
        const int rows = int((paths.size() + columns - 1) / columns);
        // The sheet holds two bands of rows separated by an 8 pixel gap. The upper band on light
        // grey shows icons as they are; the lower band on dark grey shows them recoloured white.
        QImage sheet(columns * cell, 2 * rows * cell + 8, QImage::Format_ARGB32);
        sheet.fill(QColor(0xF6, 0xF6, 0xF6));
        QPainter painter(&sheet);
        painter.fillRect(QRect(0, rows * cell + 8, sheet.width(), rows * cell), QColor(0x33, 0x33, 0x33));
        for (int i = 0; i < paths.size(); ++i) {
            // Icons sit 8 pixels inside their cell, so index 17 lands in column 1, row 1, at (48,
            // 48).
            const QPoint at((i % columns) * cell + 8, (i / columns) * cell + 8);
            const QString& path = paths.at(i);
            if (path.endsWith(QStringLiteral(".png"))) {
                // Raster icons are scaled to 24 pixels and drawn only in the upper band.
                painter.drawImage(QRect(at, QSize(24, 24)), QImage(path));
                continue;
            }
            const QByteArray text = readAll(path);
            painter.drawImage(at, render(text, 24));
            // Dark variants are already light, so they go into the lower band unchanged.
            const bool lightAlready = path.contains(QStringLiteral("-dark.svg"));
            painter.drawImage(at + QPoint(0, rows * cell + 8), render(lightAlready ? text : recoloured(text, "#FFF"), 24));
        }
        // Painting must end before saving so that all drawing is finished on the image.
        painter.end();
        QVERIFY(sheet.save(target));
    }
};

VASOMER_TEST_GUI_MAIN(TestTrees)
#include "tst_trees.moc"
