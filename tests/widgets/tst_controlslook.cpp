// The toolkit's buttons, toggle, icon widgets and scroll viewer side by side
// in both themes, checked by what a person would see. Set
// VASOMER_SNAPSHOT_DIR to keep the rendered PNG files.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/controls/iconwidget.h"
#include "widgets/controls/roundtoggle.h"
#include "widgets/controls/uihelper.h"
#include "widgets/controls/zpushbutton.h"
#include "widgets/controls/zscrollviewer.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

using ThemeTesting::countNear;
using ThemeTesting::pixelAt;

struct Sample
{
    QWidget window;
    ZPushButton* textButton = nullptr;
    ZPushButton* iconButton = nullptr;
    ZPushButton* disabledButton = nullptr;
    QPushButton* link = nullptr;
    RoundToggle* off = nullptr;
    RoundToggle* on = nullptr;
    RoundToggle* disabledToggle = nullptr;
    IconWidget* icon = nullptr;
    IconWidget* disabledIcon = nullptr;
    ZScrollViewer* list = nullptr;
    ZScrollViewer* empty = nullptr;
    QPushButton* doubleIcon = nullptr;
    QProgressBar* progress = nullptr;

    Sample()
    {
        window.setObjectName(QStringLiteral("winbg"));
        window.setAttribute(Qt::WA_StyledBackground);
        auto* grid = new QGridLayout(&window);

        textButton = UIHelper::simpleBtn(QStringLiteral("Turn on"), QStringLiteral("Starts the device"));
        iconButton = UIHelper::btn(QStringLiteral(":/icons/home.svg"), QStringLiteral("Records"), QString(),
                                   QSize(20, 20));
        disabledButton = UIHelper::btn(QStringLiteral(":/icons/folder.svg"), QStringLiteral("Export"));
        disabledButton->disable();
        link = UIHelper::GenerateLinkButton(QStringLiteral("https://example.org"), QStringLiteral("example.org"));
        grid->addWidget(textButton, 0, 0);
        grid->addWidget(iconButton, 0, 1);
        grid->addWidget(disabledButton, 0, 2);
        grid->addWidget(link, 0, 3);

        off = new RoundToggle;
        on = new RoundToggle;
        on->setIsChecked(true);
        disabledToggle = new RoundToggle;
        disabledToggle->setIsChecked(true);
        disabledToggle->setEnabled(false);
        grid->addWidget(off, 1, 0, Qt::AlignLeft);
        grid->addWidget(on, 1, 1, Qt::AlignLeft);
        grid->addWidget(disabledToggle, 1, 2, Qt::AlignLeft);
        auto* bold = UIHelper::GenerateBoldLabel(QStringLiteral("120 mmHg"), 18, StyleHelper::MainColor());
        grid->addWidget(bold, 1, 3);

        icon = new IconWidget(QStringLiteral(":/icons/home.svg"), QStringLiteral("#888"), QSize(32, 32));
        disabledIcon = new IconWidget(QStringLiteral(":/icons/home.svg"), QStringLiteral("#888"), QSize(32, 32));
        disabledIcon->setEnabled(false);
        grid->addWidget(icon, 2, 0, Qt::AlignLeft);
        grid->addWidget(disabledIcon, 2, 1, Qt::AlignLeft);
        grid->addWidget(IconWidget::PlainIconWidget(QStringLiteral(":/icons/folder.svg"), QSize(24, 24)), 2, 2,
                        Qt::AlignLeft);
        grid->addWidget(ZPushButton::ToggleButton(QStringLiteral(":/icons/check.svg"),
                                                  QStringLiteral(":/icons/close.svg"), true),
                        2, 3, Qt::AlignLeft);

        list = new ZScrollViewer;
        list->setPlaceholderText(QStringLiteral("No records"));
        for (int i = 0; i < 8; ++i)
            list->add(new QLabel(QStringLiteral("Record %1").arg(i + 1)));
        list->setMinimumHeight(90);
        empty = new ZScrollViewer;
        empty->setPlaceholderText(QStringLiteral("No records"));
        empty->setMinimumHeight(90);
        grid->addWidget(list, 3, 0, 1, 2);
        grid->addWidget(empty, 3, 2, 1, 2);

        doubleIcon = ZPushButton::DoubleIconButton(QStringLiteral(":/icons/folder.svg"),
                                                   QStringLiteral(":/icons/check.svg"), QSize(24, 24));
        grid->addWidget(doubleIcon, 4, 0, Qt::AlignLeft);
        grid->addWidget(new DoubleClickButton(QStringLiteral("Open record"), nullptr), 4, 1);
        // As the export's progress dialog shows it: half done, no text.
        progress = new QProgressBar;
        progress->setRange(0, 4);
        progress->setValue(2);
        progress->setTextVisible(false);
        grid->addWidget(progress, 4, 2, 1, 2);
        window.resize(480, 300);
    }
};

} // namespace

class TestControlsLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sample_data();
    void sample();

private:
    QTemporaryDir m_dir;
};

void TestControlsLook::initTestCase()
{
    ThemeTesting::startLookTest();
    QVERIFY(m_dir.isValid());
}

void TestControlsLook::sample_data()
{
    ThemeTesting::addThemeRows();
}

void TestControlsLook::sample()
{
    QFETCH(QString, theme);
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(theme);

    Sample sample;
    QImage image;
    const QString dir = ThemeTesting::snapshotFolder(m_dir.path());
    QVERIFY(ThemeTesting::grabShown(sample.window, QDir(dir).filePath(QStringLiteral("controls-%1.png").arg(theme)), &image));

    auto rectOf = [&sample](QWidget* widget) {
        return QRect(widget->mapTo(&sample.window, QPoint(0, 0)), widget->size());
    };
    auto colour = [service](const char* name) { return service->getThemeColor(QLatin1String(name)); };
    const bool dark = theme == QLatin1String("dark");
    const QColor drawing = dark ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30);

    // Buttons take the theme's button colours; the icon button's drawing is
    // in the theme's icon colour.
    const QRect text = rectOf(sample.textButton);
    QCOMPARE(pixelAt(image, QPoint(text.left() + 4, text.center().y())), colour("--z-btn-bg"));
    QCOMPARE(pixelAt(image, QPoint(rectOf(sample.disabledButton).left() + 4, text.center().y())),
             colour("--z-btn-disabled-bg"));
    QVERIFY(countNear(image, rectOf(sample.iconButton), drawing, 8) > 40);
    // A disabled button's icon and caption are visibly dimmer than an
    // enabled one's in either theme (the style's own dimming left a white
    // drawing white in the dark one): at most two thirds of its contrast.
    const auto ink = [&](QWidget* button) {
        return ThemeTesting::textContrast(image, rectOf(button).adjusted(4, 4, -4, -4));
    };
    QVERIFY2(ink(sample.disabledButton) * 3 <= ink(sample.iconButton) * 2,
             qPrintable(QStringLiteral("disabled %1:1, enabled %2:1")
                            .arg(ink(sample.disabledButton), 0, 'f', 1)
                            .arg(ink(sample.iconButton), 0, 'f', 1)));
    // The link is flat: no button background, text in the link colour.
    const QRect link = rectOf(sample.link);
    QCOMPARE(countNear(image, link, colour("--z-btn-bg"), 2), 0);
    QVERIFY(countNear(image, link, colour("--z-link-text"), 40) > 10);

    // The toggles: knob in the untoggled colour on the left, in the accent on
    // the right; the disabled one dimmed.
    const QRect off = rectOf(sample.off);
    const QRect on = rectOf(sample.on);
    QCOMPARE(pixelAt(image, off.topLeft() + QPoint(12, 3)), colour("--z-btn-bg"));
    QCOMPARE(pixelAt(image, on.topLeft() + QPoint(on.width() - 12, 3)), colour("--z-accent"));
    QVERIFY(pixelAt(image, rectOf(sample.disabledToggle).topLeft() + QPoint(sample.disabledToggle->width() - 12, 3))
            != colour("--z-accent"));

    // The icon widgets: grey drawing, half as strong while disabled.
    QVERIFY(countNear(image, rectOf(sample.icon), QColor(0x88, 0x88, 0x88), 4) > 100);
    QCOMPARE(countNear(image, rectOf(sample.disabledIcon), QColor(0x88, 0x88, 0x88), 4), 0);

    // The list shows its rows, the empty one its placeholder.
    QVERIFY(!sample.list->placeholder()->isVisible());
    QVERIFY(sample.empty->placeholder()->isVisible());
    QVERIFY(countNear(image, rectOf(sample.empty->placeholder()), colour("--z-sub-text"), 40) > 10);

    // The progress bar's empty part is a field of the theme (not white in
    // the dark one), and its filled part stands out from it at 3:1 or more.
    const QRect bar = rectOf(sample.progress);
    const QColor empty = pixelAt(image, QPoint(bar.right() - 6, bar.center().y()));
    const QColor filled = pixelAt(image, QPoint(bar.left() + 6, bar.center().y()));
    QCOMPARE(empty, colour("--z-field-bg"));
    QVERIFY2(ThemeTesting::contrast(filled, empty) >= 3.0,
             qPrintable(QStringLiteral("%1 on %2").arg(filled.name(), empty.name())));
}

VASOMER_TEST_WIDGETS_MAIN(TestControlsLook)
#include "tst_controlslook.moc"
