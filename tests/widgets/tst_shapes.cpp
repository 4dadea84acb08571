// ZRectangle and ZEllipse, checked by the pixels a person would see.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/shapes/zellipse.h"
#include "widgets/shapes/zrectangle.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace {

using ThemeTesting::grabOf;
using ThemeTesting::pixelAt;

// A white window holding the widget at (0, 0), so unpainted pixels are white.
struct Stage
{
    // The only member, so the window is built before the constructor body runs and destroyed with
    // the Stage, taking the shape parented to it along; tests therefore create shapes with new and
    // never delete them.
    QWidget window;
    explicit Stage(QWidget* shape, QSize size)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        // Without autofill the white palette would not be painted, so pixels the shape leaves
        // alone would not be guaranteed white.
        window.setAutoFillBackground(true);
        window.resize(size);
        shape->setParent(&window);
        // The shape gets exactly the window's size at the origin, so pixel coordinates in the
        // image are the shape's own; for 40x30, (39, 29) is the shape's bottom-right pixel.
        shape->setGeometry(QRect(QPoint(0, 0), size));
        // Shown before any grab; tests that need a real exposure wait for it themselves.
        window.show();
    }
};

} // namespace

class TestShapes : public QObject
{
    Q_OBJECT

private slots:
    void rectangleSquareCorners();
    void rectangleTinySizes();
    void rectangleUniformRadius();
    void rectangleSingleCorners();
    void rectangleOutlinePathForUnequalRadii();
    void rectangleContentWidget();
    void rectangleConstructors();
    void ellipseFillsWidget();
    void ellipseCircleAndStroke();
    void ellipseDefaultPaintsInWindow();
};

void TestShapes::rectangleSquareCorners()
{
    auto* rect = new ZRectangle(Qt::red);
    // A negative radius is expected to leave the rectangle square, so isRounded stays false.
    rect->setBorderRadius(-3);
    QVERIFY(!rect->isRounded());
    Stage stage(rect, QSize(40, 30));
    QImage image = grabOf(stage.window);
    QCOMPARE(pixelAt(image, 0, 0), QColor(Qt::red));
    // Without an outline the fill covers the whole widget.
    QCOMPARE(pixelAt(image, 39, 29), QColor(Qt::red));
    QVERIFY(!rect->hasBorder());

    // Setting only a colour is enough for hasBorder to turn true; the checks that follow expect a
    // frame one pixel wide on every edge, with the red fill starting at (1, 1).
    rect->setBorderColor(Qt::blue);
    QVERIFY(rect->hasBorder());
    image = grabOf(stage.window);
    QCOMPARE(pixelAt(image, 0, 0), QColor(Qt::blue));
    QCOMPARE(pixelAt(image, 39, 15), QColor(Qt::blue));
    QCOMPARE(pixelAt(image, 20, 29), QColor(Qt::blue));
    QCOMPARE(pixelAt(image, 1, 1), QColor(Qt::red));
}

void TestShapes::rectangleTinySizes()
{
    // In a 1x1 widget nothing is expected to be painted, neither fill nor border, so the pixel
    // stays the window's white.
    auto* dot = new ZRectangle(Qt::red, Qt::blue, 1);
    Stage one(dot, QSize(1, 1));
    QCOMPARE(pixelAt(grabOf(one.window), 0, 0), QColor(Qt::white));

    auto* line = new ZRectangle(Qt::red, Qt::blue, 1);
    // In a strip one pixel wide the whole column is expected to take the border colour.
    Stage thin(line, QSize(1, 10));
    QCOMPARE(pixelAt(grabOf(thin.window), 0, 5), QColor(Qt::blue));
}

void TestShapes::rectangleUniformRadius()
{
    auto* rect = new ZRectangle(Qt::red, Qt::blue, 1);
    // With radius 8 the two sampled corner pixels fall outside the rounded outline, while edge
    // midpoints show the blue border and the centre the red fill.
    rect->setBorderRadius(8);
    QVERIFY(rect->isRounded());
    Stage stage(rect, QSize(40, 30));
    const QImage image = grabOf(stage.window);
    QCOMPARE(pixelAt(image, 0, 0), QColor(Qt::white));
    QCOMPARE(pixelAt(image, 39, 29), QColor(Qt::white));
    QCOMPARE(pixelAt(image, 20, 0), QColor(Qt::blue));
    QCOMPARE(pixelAt(image, 0, 15), QColor(Qt::blue));
    QCOMPARE(pixelAt(image, 20, 15), QColor(Qt::red));
}

void TestShapes::rectangleSingleCorners()
{
    auto* rect = new ZRectangle(Qt::red);
    // Radii are given per corner; the checks show the first two round the top corners and the last
    // two the bottom ones.
    rect->setBorderRadius(8, 8, 0, 0);
    Stage stage(rect, QSize(40, 30));
    QImage image = grabOf(stage.window);
    QCOMPARE(pixelAt(image, 1, 1), QColor(Qt::white));  // top left rounded
    QCOMPARE(pixelAt(image, 38, 1), QColor(Qt::white)); // top right rounded
    QCOMPARE(pixelAt(image, 1, 27), QColor(Qt::red));   // bottom corners square
    QCOMPARE(pixelAt(image, 38, 28), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 20, 15), QColor(Qt::red));

    // Same size, other corners: the cached outline must not be reused.
    rect->setBorderRadius(0, 0, 8, 8);
    image = grabOf(stage.window);
    QCOMPARE(pixelAt(image, 1, 1), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 38, 1), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 1, 28), QColor(Qt::white));
    QCOMPARE(pixelAt(image, 38, 28), QColor(Qt::white));
}

void TestShapes::rectangleOutlinePathForUnequalRadii()
{
    // (6, 6, 6, 5) goes through the outline path; it looks like the uniform one
    // except for the slightly smaller bottom-left corner.
    auto* uniform = new ZRectangle(Qt::red);
    uniform->setBorderRadius(6);
    Stage a(uniform, QSize(40, 30));
    auto* unequal = new ZRectangle(Qt::red);
    unequal->setBorderRadius(6, 6, 6, 5);
    Stage b(unequal, QSize(40, 30));
    const QImage first = grabOf(a.window);
    const QImage second = grabOf(b.window);
    // The bottom-left corner is left out because it is the only one whose radius differs between
    // the two shapes.
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(39, 29)}) {
        QCOMPARE(pixelAt(first, p.x(), p.y()), QColor(Qt::white));
        QCOMPARE(pixelAt(second, p.x(), p.y()), QColor(Qt::white));
    }
    QCOMPARE(pixelAt(second, 20, 15), QColor(Qt::red));
    QCOMPARE(pixelAt(second, 20, 1), QColor(Qt::red));
    // Resizing rebuilds the outline for the new size.
    b.window.resize(60, 30);
    unequal->resize(60, 30);
    QCOMPARE(pixelAt(grabOf(b.window), 57, 15), QColor(Qt::red));
    QCOMPARE(pixelAt(grabOf(b.window), 59, 0), QColor(Qt::white));
}

void TestShapes::rectangleContentWidget()
{
    // On the stack, so the content widgets parented into it are destroyed with it when the test
    // ends.
    ZRectangle rect(Qt::red);
    QCOMPARE(rect.innerLayout(), nullptr);
    // QPointer turns null when the label is destroyed, which is how the test sees whether
    // addWidget deleted a replaced widget.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    rect.addWidget(first);
    QVERIFY(rect.innerLayout());
    QCOMPARE(rect.innerLayout()->contentsMargins(), QMargins());
    QCOMPARE(rect.innerLayout()->itemAtPosition(0, 0)->widget(), first.data());

    // Adding the same widget again keeps it.
    rect.addWidget(first);
    QVERIFY(!first.isNull());
    QCOMPARE(rect.innerLayout()->count(), 1);

    QPointer<QLabel> second = new QLabel(QStringLiteral("second"));
    rect.addWidget(second);
    // Replacing the content destroys the previous widget at once, not through a deferred deletion.
    QVERIFY(first.isNull());
    QCOMPARE(rect.contentWidget(), second.data());
    // A null argument removes and destroys the current content, leaving the inner layout empty.
    rect.addWidget(nullptr);
    QVERIFY(second.isNull());
    QCOMPARE(rect.innerLayout()->count(), 0);
    QCOMPARE(rect.contentWidget(), nullptr);
}

void TestShapes::rectangleConstructors()
{
    // A width of 30 fixes both minimum and maximum width, while -1 for the height leaves the
    // maximum height at Qt's default.
    ZRectangle sized(Qt::green, 30, -1);
    QCOMPARE(sized.minimumWidth(), 30);
    QCOMPARE(sized.maximumWidth(), 30);
    QCOMPARE(sized.maximumHeight(), QWIDGETSIZE_MAX);
    ZRectangle bordered(Qt::green, Qt::blue, 3);
    QCOMPARE(bordered.borderWidth(), 3);
    QCOMPARE(bordered.borderColor(), QColor(Qt::blue));
    ZRectangle plain;
    QCOMPARE(plain.background(), QColor(Qt::transparent));
}

void TestShapes::ellipseFillsWidget()
{
    // The last two arguments are width and height, as the fixed 100x40 size below shows; with -1
    // no size is fixed and the ellipse fills the whole 100x40 widget.
    auto* ellipse = new ZEllipse(QBrush(Qt::red), Qt::blue, 0, -1, -1);
    Stage stage(ellipse, QSize(100, 40));
    const QImage image = grabOf(stage.window);
    QCOMPARE(pixelAt(image, 50, 20), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 2, 20), QColor(Qt::red));  // reaches the left edge
    QCOMPARE(pixelAt(image, 50, 1), QColor(Qt::red));  // and the top
    QCOMPARE(pixelAt(image, 1, 1), QColor(Qt::white)); // corners stay clear
    QCOMPARE(pixelAt(image, 98, 38), QColor(Qt::white));
}

void TestShapes::ellipseCircleAndStroke()
{
    auto* circle = new ZEllipse(QBrush(Qt::red), Qt::blue, 0, -1, -1);
    // As a circle the shape uses the shorter side of 40 as its diameter, so x 68 lies 18 from the
    // centre and is filled while 28 and 72 lie 22 away and stay white.
    circle->setAsCircle(true);
    Stage a(circle, QSize(100, 40));
    QImage image = grabOf(a.window);
    QCOMPARE(pixelAt(image, 50, 2), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 68, 20), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 72, 20), QColor(Qt::white)); // radius 20 around (50, 20)
    QCOMPARE(pixelAt(image, 28, 20), QColor(Qt::white));

    auto* stroked = new ZEllipse(QBrush(Qt::red), Qt::blue, 0, 100, 40);
    QCOMPARE(stroked->minimumSize(), QSize(100, 40));
    QCOMPARE(stroked->maximumSize(), QSize(100, 40));
    // A 3-pixel stroke is expected inside the widget: the top row stays white, the vertical
    // semi-axis of 20 shrinks to 17 and the horizontal one of 50 to 47.
    stroked->setStroke(Qt::blue, 3);
    Stage b(stroked, QSize(100, 40));
    image = grabOf(b.window);
    QCOMPARE(pixelAt(image, 50, 3), QColor(Qt::blue)); // outline on radius 17
    QCOMPARE(pixelAt(image, 50, 20), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 50, 0), QColor(Qt::white));
    QCOMPARE(pixelAt(image, 3, 20), QColor(Qt::blue)); // radius 47
}

void TestShapes::ellipseDefaultPaintsInWindow()
{
    auto* ellipse = new ZEllipse;
    // Without WA_PaintOnScreen the widget is painted through Qt's backing store, which is what
    // grabbing the window captures.
    QVERIFY(!ellipse->testAttribute(Qt::WA_PaintOnScreen));
    Stage stage(ellipse, QSize(40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    const QImage image = grabOf(stage.window);
    // A default-constructed ellipse is expected to fill red, with its corners left to the window.
    QCOMPARE(pixelAt(image, 20, 20), QColor(Qt::red));
    QCOMPARE(pixelAt(image, 1, 1), QColor(Qt::white));
}

VASOMER_TEST_WIDGETS_MAIN(TestShapes)
#include "tst_shapes.moc"
