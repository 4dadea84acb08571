// The page base and the shared factories that give the device panels and the
// records page the same header strips and buttons.

#include "app/common/vasomerbasepage.h"
#include "app/common/vasomeruicommon.h"
#include "tests/support/testsupport.h"
#include "tests/support/themetesting.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Implements only the title and icon a page must give and adds no header widgets, so
// headerWidgets() sees the base class's own empty list.
class BarePage : public VasomerBasePage
{
public:
    QString title() const override { return QStringLiteral("Bare"); }
    QString icon() const override { return QStringLiteral(":/icons/information.svg"); }
};

class HeaderPage : public VasomerBasePage
{
public:
    HeaderPage()
    {
        // The labels go into the base class's protected header list in this order; parenting them
        // to the page ties their lifetime to it.
        m_headerWidgets << new QLabel(QStringLiteral("one"), this) << new QLabel(QStringLiteral("two"), this);
    }
    QString title() const override { return QStringLiteral("Header"); }
    QString icon() const override { return QString(); }
};

// The colour the palette gives the widget's background role, which is what autoFillBackground
// paints; a theme change shows up here only if the widget's palette is updated.
QColor backgroundOf(QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

} // namespace

class TestPageBase : public QObject
{
    Q_OBJECT
private slots:
    // Themes must be registered before any selectTheme call; every test starts in light, and
    // panelFollowsTheTheme switches back to light when it is done.
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void headerWidgets()
    {
        BarePage bare;
        QVERIFY(bare.getHeaderWidgets().isEmpty());
        HeaderPage page;
        QCOMPARE(page.getHeaderWidgets().size(), 2);
        // Index 1 is the second label added, so the list keeps the order the page filled it in.
        QCOMPARE(qobject_cast<QLabel*>(page.getHeaderWidgets().at(1))->text(), QStringLiteral("two"));
    }

    void panelFollowsTheTheme()
    {
        // A panel named by a theme variable is bound to the theme; one given an empty name is not.
        // Neither has a parent, so the unique_ptrs own them.
        std::unique_ptr<QWidget> bound(VasomerUICommon::createPanel(QStringLiteral("--z-panel-bg")));
        std::unique_ptr<QWidget> unbound(VasomerUICommon::createPanel(QString()));
        QCOMPARE(bound->contentsMargins(), QMargins(8, 8, 8, 8));
        QCOMPARE(bound->minimumHeight(), 50);
        QVERIFY(bound->parent() == nullptr);

        // The unbound panel's colour and fill are taken before the dark and light round trip and
        // compared after it.
        const QColor unboundBefore = backgroundOf(unbound.get());
        const bool unboundFilled = unbound->autoFillBackground();
        StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
        const QColor dark = backgroundOf(bound.get());
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        const QColor light = backgroundOf(bound.get());
        // Transparent is only the fallback for a variable the theme lacks, so an unknown name
        // would make this comparison meaningless.
        QCOMPARE(light, StyleHelper::ThemeColor(QStringLiteral("--z-panel-bg"), Qt::transparent));
        QVERIFY2(light != dark, "the header strip must change with the theme");
        QCOMPARE(backgroundOf(unbound.get()), unboundBefore);
        QCOMPARE(unbound->autoFillBackground(), unboundFilled);
    }

    void iconButton()
    {
        std::unique_ptr<QPushButton> button(VasomerUICommon::createIconButton(
            QStringLiteral(":/icons/information.svg"), QStringLiteral("About")));
        // The caption appears only as the tooltip; the button shows just a 24 x 24 icon inside a
        // fixed 32 x 32 square.
        QVERIFY(button->text().isEmpty());
        QVERIFY(button->isFlat());
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), VasomerUICommon::iconSize());
        QCOMPARE(VasomerUICommon::iconSize(), QSize(24, 24));
        QCOMPARE(button->minimumSize(), QSize(32, 32));
        QCOMPARE(button->maximumSize(), QSize(32, 32));
        QCOMPARE(button->toolTip(), QStringLiteral("About"));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    void frameLayouts()
    {
        VasomerUICommon::Frame frame = VasomerUICommon::createFrame(QStringLiteral("--z-panel-bg"));
        // createFrame hands back raw pointers; owning frame.frame also frees both layouts with it.
        std::unique_ptr<QWidget> owner(frame.frame);
        QCOMPARE(frame.layout->contentsMargins(), QMargins());
        QCOMPARE(frame.layout->spacing(), 0);
        QCOMPARE(frame.headerLayout->contentsMargins(), QMargins());
        QCOMPARE(frame.headerLayout->spacing(), 2);
        QCOMPARE(frame.layout->count(), 1);
        // The frame's layout holds a single item, the widget that carries the header layout.
        QCOMPARE(frame.layout->itemAt(0)->widget(), frame.headerLayout->parentWidget());
    }

    // A null header item is a stretch: the items after it go to the right edge.
    void pageFrameStretch()
    {
        auto* content = new QLabel(QStringLiteral("content"));
        auto* left = new QPushButton(QStringLiteral("L"));
        auto* right = new QPushButton(QStringLiteral("R"));
        left->setFixedWidth(40);
        right->setFixedWidth(40);
        // The nullptr in the middle becomes the spacer checked at header index 1, with stretch 1.
        std::unique_ptr<QWidget> page(VasomerUICommon::createPageFrame(content, {left, nullptr, right}, QString()));
        page->resize(600, 300);
        page->show();
        // Waiting until the page is exposed makes the layout assign real geometry before positions
        // and sizes are read.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));

        auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
        QVERIFY(layout);
        QCOMPARE(layout->count(), 2);
        QCOMPARE(layout->itemAt(1)->widget(), content);
        // With stretch 100 the content takes nearly all of the 300-pixel height, hence the check
        // that it gets more than 200.
        QCOMPARE(layout->stretch(1), 100);
        auto* header = qobject_cast<QHBoxLayout*>(layout->itemAt(0)->widget()->layout());
        QCOMPARE(header->count(), 3);
        QVERIFY(header->itemAt(1)->spacerItem());
        QCOMPARE(header->stretch(1), 1);

        // The header panel's own margins of 8 frame the items.
        QCOMPARE(left->mapTo(page.get(), QPoint()).x(), 8);
        // The right button's right edge sits at 600 - 8 = 592, inside the header panel's right
        // margin.
        QCOMPARE(right->mapTo(page.get(), QPoint(right->width(), 0)).x(), page->width() - 8);
        QVERIFY(content->height() > 200);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageBase)
#include "tst_pagebase.moc"
