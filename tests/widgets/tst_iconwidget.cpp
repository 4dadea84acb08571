// IconWidget and PlainIconWidget, checked on grabs: where the drawing lands,
// its colour, the disabled half-transparency and animated drawings.

#include "testsupport.h"

#include "widgets/controls/iconwidget.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// The test data folder is set at build time; every drawing below is read from it.
const QString kData = QStringLiteral(VASOMER_TEST_DATA_DIR);
// A 24 x 24 drawing filled edge to edge with #303030.
const QString kSquare = kData + QStringLiteral("/square.svg");
// An animated drawing whose first frame shows #303030 at the centre pixel, as animatedDrawing
// checks.
const QString kAnimated = kData + QStringLiteral("/animated.svg");

// The bounding box of the pixels that are not fully transparent.
QRect paintedBox(const QImage& image)
{
    // A null QRect united with a 1 x 1 rectangle becomes that rectangle, so an image with nothing
    // painted returns a null QRect, which missingFile compares against.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The widget's own pixels: rendered over transparent, without a background.
QImage render(QWidget* widget)
{
    // Rendering into a transparent image with no render flags leaves out the window background, so
    // the alpha channel shows only what the widget draws.
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

// Checks grabs of IconWidget: placement, recolouring, raster images, disabled alpha, missing
// files, icon replacement and animation, then the static labels from PlainIconWidget.
class TestIconWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void geometry_data();
    void geometry();
    void recolouredDrawing();
    void rasterImage();
    void disabledOpacity_data();
    void disabledOpacity();
    void missingFile();
    void replaceIcon();
    void animatedDrawing();
    void plainIconWidget_data();
    void plainIconWidget();

private:
    QTemporaryDir m_dir;
};

void TestIconWidget::initTestCase()
{
    // Both themes come from resources and the test starts in light, which recolouredDrawing and
    // plainIconWidget rely on.
    StyleHelper* service = StyleHelper::Instance();
    service->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    service->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    service->selectTheme(QStringLiteral("light"));
    QVERIFY(m_dir.isValid());
}

void TestIconWidget::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("box");
    // The 24 x 24 square is scaled to fit and centred: in 32 x 16 it becomes 16 x 16, with (32 -
    // 16) / 2 = 8 pixels to its left.
    QTest::newRow("32x16: 16 wide, 8 to the right") << QSize(32, 16) << QRect(8, 0, 16, 16);
    QTest::newRow("16x32: 16 high, 8 down") << QSize(16, 32) << QRect(0, 8, 16, 16);
    QTest::newRow("square 16") << QSize(16, 16) << QRect(0, 0, 16, 16);
    // (33 - 16) / 2 = 8.5 is cut to 8.
    QTest::newRow("odd 33x16: offset truncated") << QSize(33, 16) << QRect(8, 0, 16, 16);
    // In 48 x 48 the drawing is scaled up to fill the whole widget.
    QTest::newRow("48x48") << QSize(48, 48) << QRect(0, 0, 48, 48);
}

void TestIconWidget::geometry()
{
    QFETCH(QSize, size);
    QFETCH(QRect, box);
    IconWidget widget(kSquare, QString(), size);
    // The widget has a fixed size: its minimum and maximum both equal the requested size.
    QCOMPARE(widget.minimumSize(), size);
    QCOMPARE(widget.maximumSize(), size);
    // iconSize reports the drawing's own 24 x 24, not the widget's size.
    QCOMPARE(widget.iconSize(), QSize(24, 24));
    const QImage image = render(&widget);
    QCOMPARE(paintedBox(image), box);
    // The centre of the box lies inside the drawing, so this pixel shows the file's own fill.
    QCOMPARE(QColor(image.pixel(box.center())), QColor(0x30, 0x30, 0x30));

    // The stored first frame (no live rendering) lands in the same place.
    widget.animate(false);
    QCOMPARE(paintedBox(render(&widget)), box);
}

void TestIconWidget::recolouredDrawing()
{
    // A path with the qrc: prefix is read from the resources, and #888 recolours the drawing.
    IconWidget widget(QStringLiteral("qrc:/icons/home.svg"), QStringLiteral("#888"), QSize(16, 16));
    QCOMPARE(widget.iconSize(), QSize(24, 24));
    QVERIFY(!widget.isAnimated());
    const QImage image = render(&widget);
    QCOMPARE(QColor(image.pixel(8, 6)), QColor(0x88, 0x88, 0x88)); // the roof

    // A drawing in another colour is recoloured from that colour.
    IconWidget red(kData + QStringLiteral("/filled.svg"), QStringLiteral("#00E000"), QSize(24, 24),
                   QStringLiteral("#E00000"));
    // The fourth argument names the colour in the file to replace, so #E00000 is drawn as #00E000.
    const QImage redImage = render(&red);
    QCOMPARE(QColor(redImage.pixel(18, 12)), QColor(0, 0xE0, 0));
}

void TestIconWidget::rasterImage()
{
    // A 40 x 20 raster image in a 40 x 40 widget keeps its size and is centred vertically, (40 -
    // 20) / 2 = 10 pixels down.
    QImage source(40, 20, QImage::Format_ARGB32);
    source.fill(QColor(0x10, 0x80, 0xF0));
    const QString path = m_dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(source.save(path));
    // The colour is ignored for images other than SVG.
    IconWidget widget(path, QStringLiteral("#FFF"), QSize(40, 40));
    QCOMPARE(widget.iconSize(), QSize(40, 20));
    const QImage image = render(&widget);
    QCOMPARE(paintedBox(image), QRect(0, 10, 40, 20));
    // (20, 20) lies within rows 10 to 29, so it shows the image's own colour, which #FFF has not
    // touched.
    QCOMPARE(QColor(image.pixel(20, 20)), QColor(0x10, 0x80, 0xF0));
}

void TestIconWidget::disabledOpacity_data()
{
    // Both rows expect the same alphas: inverting the enabled behaviour leaves the disabled
    // opacity as it is.
    QTest::addColumn<bool>("inverted");
    QTest::newRow("normal") << false;
    QTest::newRow("inverted") << true;
}

void TestIconWidget::disabledOpacity()
{
    QFETCH(bool, inverted);
    QWidget parent;
    auto* widget = new IconWidget(kSquare, QString(), QSize(24, 24), QString(), &parent);
    widget->setInvertedEnabledBehavior(inverted);
    // Enabled, the square's centre is fully opaque.
    QCOMPARE(qAlpha(render(widget).pixel(12, 12)), 255);
    // Disabled through its parent as well as by itself.
    parent.setEnabled(false);
    const QRgb pixel = render(widget).pixel(12, 12);
    // Alpha within 1 of 128 means half transparency, allowing the rounding to 127 or 129.
    QVERIFY2(qAbs(qAlpha(pixel) - 128) <= 1, qPrintable(QString::number(qAlpha(pixel))));
    parent.setEnabled(true);
    widget->setEnabled(false);
    QVERIFY(qAbs(qAlpha(render(widget).pixel(12, 12)) - 128) <= 1);
    widget->setEnabled(true);
    QCOMPARE(qAlpha(render(widget).pixel(12, 12)), 255);
}

void TestIconWidget::missingFile()
{
    // ignoreMessage also makes the test fail if this debug message is never logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("ICON NOT FOUND.*missing.svg")));
    IconWidget widget(m_dir.filePath(QStringLiteral("missing.svg")), QStringLiteral("#888"), QSize(16, 16));
    // A missing file gives an empty icon size and no animation.
    QCOMPARE(widget.iconSize(), QSize(0, 0));
    QVERIFY(!widget.isAnimated());
    QCOMPARE(paintedBox(render(&widget)), QRect());

    // A file that is there but is no drawing paints nothing either.
    const QString broken = m_dir.filePath(QStringLiteral("broken.svg"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an svg");
    file.close();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("ICON NOT READABLE")));
    widget.setIcon(broken);
    QCOMPARE(widget.iconSize(), QSize(0, 0));
    QCOMPARE(paintedBox(render(&widget)), QRect());
}

void TestIconWidget::replaceIcon()
{
    IconWidget widget(kAnimated, QString(), QSize(24, 24));
    // The animated file starts animating; setIcon with a plain drawing then stops that.
    QVERIFY(widget.isAnimated());
    widget.setIcon(kSquare, QStringLiteral("#E00000"));
    QVERIFY(!widget.isAnimated());
    // The square is drawn recoloured to #E00000 at its centre.
    QCOMPARE(QColor(render(&widget).pixel(12, 12)), QColor(0xE0, 0, 0));
    // The old renderer goes away on the event loop; nothing repaints for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QColor(render(&widget).pixel(12, 12)), QColor(0xE0, 0, 0));
}

void TestIconWidget::animatedDrawing()
{
    // The widget sits in a shown window, because the live animation needs the event loop to
    // advance frames while QTRY_VERIFY retries.
    auto* widget = new IconWidget(kAnimated, QString(), QSize(24, 24));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(widget);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(widget->isAnimated());
    const QColor first(0x30, 0x30, 0x30);

    // Live: the colour moves away from the first frame.
    QTRY_VERIFY(QColor(render(widget).pixel(12, 12)) != first);

    // Not animated: the stored first frame stands.
    widget->animate(false);
    // With animation off, the stored first frame is drawn.
    QCOMPARE(QColor(render(widget).pixel(12, 12)), first);
    widget->animate(true);

    // Disabled: first frame, half transparent.
    widget->setEnabled(false);
    QRgb pixel = render(widget).pixel(12, 12);
    QCOMPARE(QColor(qRed(pixel), qGreen(pixel), qBlue(pixel)), first);
    QVERIFY(qAbs(qAlpha(pixel) - 128) <= 1);

    // Inverted: a disabled widget plays, an enabled one stands still.
    widget->setInvertedEnabledBehavior(true);
    // Each call renders anew, so the three channels may come from different frames; QTRY_VERIFY
    // retries until the colour differs from the first frame.
    QTRY_VERIFY(QColor(qRed(render(widget).pixel(12, 12)), qGreen(render(widget).pixel(12, 12)),
                       qBlue(render(widget).pixel(12, 12))) != first);
    widget->setEnabled(true);
    // With inverted behaviour, the enabled widget shows the stored first frame.
    QCOMPARE(QColor(render(widget).pixel(12, 12)), first);
}

void TestIconWidget::plainIconWidget_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QColor>("expected");
    // An empty colour follows the theme current at creation: #303030 in light and white in dark.
    QTest::newRow("theme light") << "light" << "" << QColor(0x30, 0x30, 0x30);
    QTest::newRow("theme dark") << "dark" << "" << QColor(Qt::white);
    QTest::newRow("colour") << "dark" << "#E00000" << QColor(0xE0, 0, 0);
    // "none" keeps the file's own colour, #303030, even in the dark theme.
    QTest::newRow("none in dark") << "dark" << "none" << QColor(0x30, 0x30, 0x30);
}

void TestIconWidget::plainIconWidget()
{
    QFETCH(QString, theme);
    QFETCH(QString, colour);
    QFETCH(QColor, expected);
    StyleHelper::Instance()->selectTheme(theme);
    // The label comes back with no parent, so the caller owns it and unique_ptr deletes it.
    std::unique_ptr<QLabel> label(IconWidget::PlainIconWidget(kSquare, QSize(16, 16), colour));
    QVERIFY(!label->parent());
    QCOMPARE(label->maximumSize(), QSize(16, 16));
    const QImage image = label->pixmap().toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(QColor(image.pixel(8, 8)), expected);
    // It does not follow a later theme change.
    const qint64 key = label->pixmap().cacheKey();
    StyleHelper::Instance()->selectTheme(theme == QLatin1String("dark") ? QStringLiteral("light")
                                                                         : QStringLiteral("dark"));
    QCOMPARE(label->pixmap().cacheKey(), key);
    // Light is selected again so the next row starts from the theme that initTestCase chose.
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
}

VASOMER_TEST_WIDGETS_MAIN(TestIconWidget)
#include "tst_iconwidget.moc"
