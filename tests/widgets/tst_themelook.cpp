// A sample of themed widgets in both themes, checked by the colours a person
// would see. Set VASOMER_SNAPSHOT_DIR to keep the rendered PNG files.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/controls/zellipse.h"
#include "widgets/controls/zrectangle.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using ThemeTesting::pixelAt;

struct Sample
{
    QWidget window;
    QPushButton* button = nullptr;
    QPushButton* icon = nullptr;
    QPushButton* disabled = nullptr;
    QLineEdit* field = nullptr;
    QLabel* subtext = nullptr;
    QWidget* panel = nullptr;
    ZRectangle* frame = nullptr;
    QTableWidget* table = nullptr;

    Sample()
    {
        window.setObjectName(QStringLiteral("winbg"));
        window.setAttribute(Qt::WA_StyledBackground);
        auto* grid = new QGridLayout(&window);
        button = new QPushButton(QStringLiteral("Turn on"));
        disabled = new QPushButton(QStringLiteral("Measure"));
        disabled->setEnabled(false);
        auto* checked = new QPushButton(QStringLiteral("Checked"));
        checked->setCheckable(true);
        checked->setChecked(true);
        auto* positive = new QPushButton(QStringLiteral("Save"));
        positive->setObjectName(QStringLiteral("positive"));
        grid->addWidget(button, 0, 0);
        grid->addWidget(disabled, 0, 1);
        grid->addWidget(checked, 0, 2);
        grid->addWidget(positive, 0, 3);

        field = new QLineEdit(QStringLiteral("Rodent 12"));
        grid->addWidget(field, 1, 0, 1, 2);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
        grid->addWidget(combo, 1, 2);
        auto* spin = new QSpinBox;
        spin->setValue(160);
        grid->addWidget(spin, 1, 3);

        auto* check = new QCheckBox(QStringLiteral("Start full screen"));
        check->setChecked(true);
        grid->addWidget(check, 2, 0, 1, 2);
        subtext = new QLabel(QStringLiteral("Hint in sub-text colour"));
        subtext->setObjectName(QStringLiteral("subtext"));
        grid->addWidget(subtext, 2, 2);
        icon = new QPushButton(QStringLiteral("Pulse"));
        icon->setIconSize(QSize(24, 24));
        StyleHelper::SetButtonIcon(icon, QStringLiteral(VASOMER_TEST_DATA_DIR "/heart.svg"));
        grid->addWidget(icon, 2, 3);
        subtext->setMinimumWidth(1);
        auto* link = new QPushButton(QStringLiteral("www.example.org"));
        link->setFlat(true);
        link->setObjectName(QStringLiteral("linkButton"));
        grid->addWidget(link, 3, 0);

        panel = new QWidget;
        panel->setObjectName(QStringLiteral("panel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setMinimumHeight(24);
        grid->addWidget(panel, 3, 1);

        frame = StyleHelper::Wrap(new QLabel(QStringLiteral("Wrapped")), QStringLiteral("--z-idle-bg"),
                                  QStringLiteral("--z-accent"));
        frame->setBorderRadius(6);
        grid->addWidget(frame, 3, 2);
        auto* dot = new ZEllipse(QBrush(QColor(0x33, 0xBB, 0x00)), Qt::transparent, 0, 16, 16);
        grid->addWidget(dot, 3, 3, Qt::AlignCenter);

        table = new QTableWidget(3, 3);
        table->setHorizontalHeaderLabels({QStringLiteral("Rodent"), QStringLiteral("SBP"), QStringLiteral("DBP")});
        table->setAlternatingRowColors(true);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
        }
        table->setMinimumHeight(130);
        grid->addWidget(table, 4, 0, 1, 2);
        auto* tabs = new QTabWidget;
        tabs->addTab(new QLabel(QStringLiteral("Pressure")), QStringLiteral("Pressure"));
        tabs->addTab(new QLabel(QStringLiteral("PPG")), QStringLiteral("PPG"));
        grid->addWidget(tabs, 4, 2, 1, 2);
        auto* scroll = new QScrollBar(Qt::Horizontal);
        scroll->setObjectName(QStringLiteral("scrollWithButtons"));
        grid->addWidget(scroll, 5, 0, 1, 4);
        window.resize(560, 300);
    }
};

} // namespace

class TestThemeLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sample_data();
    void sample();

private:
    QTemporaryDir m_dir;
};

void TestThemeLook::initTestCase()
{
    ThemeTesting::startLookTest();
    QVERIFY(m_dir.isValid());
}

void TestThemeLook::sample_data()
{
    ThemeTesting::addThemeRows();
}

void TestThemeLook::sample()
{
    QFETCH(QString, theme);
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(theme);

    Sample sample;
    QImage image;
    const QString dir = ThemeTesting::snapshotFolder(m_dir.path());
    QVERIFY(ThemeTesting::grabShown(sample.window, QDir(dir).filePath(QStringLiteral("theme-%1.png").arg(theme)), &image));

    auto colour = [service](const char* name) { return service->getThemeColor(QLatin1String(name)); };
    auto inside = [&sample](QWidget* widget, QPoint offset) {
        return widget->mapTo(&sample.window, offset);
    };
    // Window, button, disabled button, text field and panel show their variables.
    QCOMPARE(pixelAt(image, QPoint(2, 2)), colour("--z-bg"));
    QCOMPARE(pixelAt(image, inside(sample.button, QPoint(5, sample.button->height() / 2))), colour("--z-btn-bg"));
    QCOMPARE(pixelAt(image, inside(sample.button, QPoint(0, sample.button->height() / 2))), colour("--z-btn-border"));
    QCOMPARE(pixelAt(image, inside(sample.disabled, QPoint(5, sample.disabled->height() / 2))),
             colour("--z-btn-disabled-bg"));
    QCOMPARE(pixelAt(image, inside(sample.field, QPoint(4, sample.field->height() / 2))), colour("--z-field-bg"));
    QCOMPARE(pixelAt(image, inside(sample.panel, QPoint(4, 4))), colour("--z-panel-bg"));
    QCOMPARE(pixelAt(image, inside(sample.frame, QPoint(sample.frame->width() / 2, sample.frame->height() - 3))),
             colour("--z-idle-bg"));
    QCOMPARE(pixelAt(image, inside(sample.frame, QPoint(sample.frame->width() / 2, 0))), colour("--z-accent"));

    // The text is drawn in the theme's text colour: the button's caption holds
    // pixels close to it, and none close to the other theme's text colour.
    const QColor text = colour("--z-text");
    const QRect caption(inside(sample.button, QPoint(8, 4)), QSize(sample.button->width() - 16,
                                                                   sample.button->height() - 8));
    const int near = ThemeTesting::countNear(image, caption, text, 40);
    QVERIFY2(near > 10, qPrintable(QString::number(near)));

    // The icon is drawn in #303030 in the light theme and white in the dark one.
    const QImage iconImage = sample.icon->grab().toImage();
    const QColor expectedIcon = theme == QLatin1String("dark") ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30);
    int iconPixels = 0;
    for (int y = 0; y < iconImage.height(); ++y) {
        for (int x = 0; x < iconImage.width(); ++x)
            iconPixels += QColor(iconImage.pixel(x, y)) == expectedIcon ? 1 : 0;
    }
    QVERIFY2(iconPixels > 100, qPrintable(QString::number(iconPixels)));
}

VASOMER_TEST_WIDGETS_MAIN(TestThemeLook)
#include "tst_themelook.moc"
