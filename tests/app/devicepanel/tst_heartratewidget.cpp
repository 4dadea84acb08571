// The heart-rate indicator as a person sees it: a heart and the rate, or a
// crossed-out heart and no text, in both themes.

#include "app/devicepanel/heartratewidget.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/helpers/mediahelper.h"

#include <QAccessible>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

class TestHeartRateWidget : public QObject
{
    Q_OBJECT

    static QString text(HeartRateWidget& widget)
    {
        return widget.findChild<QLabel*>(QStringLiteral("heartRateText"))->text();
    }
    static int iconPage(HeartRateWidget& widget)
    {
        return widget.findChild<QStackedWidget*>(QStringLiteral("heartRateIcon"))->currentIndex();
    }

private slots:
    void initTestCase() { ThemeTesting::registerThemes(); }

    void startsWithoutRate()
    {
        HeartRateWidget widget;
        QCOMPARE(text(widget), QString());
        QCOMPARE(iconPage(widget), 1);
    }

    void showsRate_data()
    {
        QTest::addColumn<int>("bpm");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("page");
        QTest::newRow("zero") << 0 << QString() << 1;
        QTest::newRow("negative") << -5 << QString() << 1;
        QTest::newRow("one") << 1 << QStringLiteral("1 BPM") << 0;
        QTest::newRow("rat") << 412 << QStringLiteral("412 BPM") << 0;
    }

    void showsRate()
    {
        QFETCH(int, bpm);
        QFETCH(QString, expected);
        QFETCH(int, page);
        HeartRateWidget widget;
        widget.setHeartRate(bpm);
        QCOMPARE(text(widget), expected);
        QCOMPARE(iconPage(widget), page);
        // Back to no rate.
        widget.setHeartRate(0);
        QCOMPARE(text(widget), QString());
        QCOMPARE(iconPage(widget), 1);
    }

    // What a screen reader reads: the crossed-out heart says that no pulse
    // is found (no number stands beside it); with a rate, the heart and the
    // rate with its unit.
    void heardByAScreenReader_data()
    {
        QTest::addColumn<int>("bpm");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("no pulse") << 0 << QStringList{"No pulse"};
        QTest::newRow("rat") << 412 << QStringList{"Heart rate", "412 BPM"};
    }

    void heardByAScreenReader()
    {
        QFETCH(int, bpm);
        QFETCH(QStringList, heard);
        HeartRateWidget widget;
        widget.setHeartRate(bpm);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QStringList told;
        const QList<QLabel*> labels = widget.findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (!label->isVisible())
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
            QVERIFY(face);
            if (!face->text(QAccessible::Name).isEmpty())
                told << face->text(QAccessible::Name);
        }
        QCOMPARE(told, heard);
    }

    // The heart must stay visible on the dark panel: drawn dark on light,
    // light on dark.
    void heartFollowsTheTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("lightHeart");
        QTest::newRow("light") << QStringLiteral("light") << false;
        QTest::newRow("dark") << QStringLiteral("dark") << true;
    }

    void heartFollowsTheTheme()
    {
        QFETCH(QString, theme);
        QFETCH(bool, lightHeart);
        StyleHelper::Instance()->selectTheme(theme);
        HeartRateWidget widget;
        widget.setHeartRate(500);
        widget.resize(120, 30);
        const QImage image = widget.grab().toImage();
        ThemeTesting::keepSnapshot(image, QStringLiteral("heartrate-") + theme + QStringLiteral(".png"));
        // The heart's centre, inside the 24 x 24 icon on the left.
        const QColor centre = image.pixelColor(12, image.height() / 2);
        QVERIFY2(lightHeart ? centre.lightness() > 200 : centre.lightness() < 80,
                 qPrintable(centre.name()));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestHeartRateWidget)
#include "tst_heartratewidget.moc"
