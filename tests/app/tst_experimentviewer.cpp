// The record viewer with real records: a measurement saved by a live record
// and read back as the records page reads it, driven by mouse and menu.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "tests/devices/syntheticcuff.h"
#include "testsupport.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<VasomerOnlineExperiment> liveRecord(double startPressure, double seconds = 20.0)
{
    SyntheticCuff::Curve curve;
    curve.startPressure = startPressure;
    curve.seconds = seconds;
    auto record = std::make_unique<VasomerOnlineExperiment>();
    record->setSamplingRate(curve.rate);
    record->setData({curve.pressure(), curve.pulse()});
    record->recalculate(false);
    return record;
}

// The topmost row of the pressure curve in the left half of the pressure plot
// (the legend sits on the right).
int topOfPressureCurve(SignalViewer* plot)
{
    const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 62; x < image.width() / 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 0x11) + std::abs(c.green() - 0x55) + std::abs(c.blue() - 0x99) < 40)
                return y;
        }
    return -1;
}

// Chooses a context-menu entry by keyboard once the menu is up, as a person
// would; the menu runs modally until then.
void chooseMenuEntry(int downs)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, downs] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
}

// The context-menu request a right click makes (the offscreen platform does
// not make one from a synthetic click).
void rightClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestExperimentViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;

    QString recordsFolder() const { return m_dir->filePath(QStringLiteral("Records")); }

    // A stored record as the records page has it.
    std::unique_ptr<VasomerExperiment> storedRecord(double startPressure, double seconds = 20.0)
    {
        auto live = liveRecord(startPressure, seconds);
        QString error;
        if (!live->saveRecord(recordsFolder(), &error))
            qWarning() << error;
        auto stored = std::make_unique<VasomerExperiment>(live->getFilepath());
        stored->reload();
        return stored;
    }

    VasomerSettings* settings() const { return m_model->getSettings(); }

private slots:
    void initTestCase()
    {
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_model = std::make_unique<VasomerModel>(m_dir->filePath(QStringLiteral("data")));
        settings()->setColorTheme(StyleHelper::Light);
        settings()->setVisualScale(VasomerSettings::Scale_60);
    }

    void cleanup()
    {
        m_model.reset();
        m_dir.reset();
    }

    void pressureAxisTop_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<double>("highest");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("axisTop");
        QTest::newRow("stored 143.2 -> 160") << false << 143.2 << int(VasomerSettings::Pressure_300_75) << 180.0;
        QTest::newRow("stored 100 -> minimum 120") << false << 100.0 << int(VasomerSettings::Pressure_300_75)
                                                  << 140.0;
        QTest::newRow("live follows the setting") << true << 143.2 << int(VasomerSettings::Pressure_200_50) << 220.0;
        QTest::newRow("live, other setting") << true << 143.2 << int(VasomerSettings::Pressure_160_40) << 180.0;
    }
    void pressureAxisTop()
    {
        QFETCH(bool, live);
        QFETCH(double, highest);
        QFETCH(int, limit);
        QFETCH(double, axisTop);
        settings()->setPressureLimit(VasomerSettings::PressureLimits(limit));
        std::unique_ptr<VasomerExperiment> record;
        if (live)
            record = liveRecord(highest);
        else
            record = storedRecord(highest);
        ExperimentViewer viewer;
        viewer.resize(1000, 800);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("pressurePlot"));
        QVERIFY(plot);
        const int row = topOfPressureCurve(plot); // paints, so the splitter has laid the plots out
        const int h = plot->height();
        const int top = h < 300 ? 4 : 50;
        const int plotHeight = h - top - (h < 300 ? 4 : 10);
        const double expected = top + plotHeight - (highest + 10) * plotHeight / (axisTop + 10);
        if (!qEnvironmentVariableIsEmpty("VASOMER_VIEWER_GRABS"))
            plot->grab().save(qEnvironmentVariable("VASOMER_VIEWER_GRABS") + QStringLiteral("/top.png"));
        QVERIFY2(std::abs(row - expected) <= 3, qPrintable(QStringLiteral("row %1, expected %2").arg(row).arg(expected)));
        viewer.setExperiment(nullptr);
    }

    // Drag SBP with the mouse: the record follows, the label is rewritten,
    // nothing is written during the drag and the ".exp" once on release.
    void dragMovesSBP()
    {
        auto record = storedRecord(200.0);
        QVERIFY(record->getSBP() > 0);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        QVERIFY(plot);
        plot->grab(); // the geometry of the last paint places the markers
        QString lastLabel;
        connect(plot, &SignalViewer::markerUpdated, this,
                [&](QString, double, QString& text) { lastLabel = text; });
        QSignalSpy saved(record.get(), &ZRSettings::saved);
        const double pps = (plot->width() - 120) / 60.0;
        const int y = plot->height() / 2;
        const int from = 60 + int(std::trunc(record->getSBPTime() * pps));
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(plot, QPoint(from + 40, y));
        const int to = plot->width() / 3;
        QTest::mouseMove(plot, QPoint(to, y));
        const double seconds = (to - 60) / pps;
        QCOMPARE(record->getSBPTime(), seconds);
        QCOMPARE(record->getSBP(), record->getPressureAt(seconds));
        QCOMPARE(lastLabel, QStringLiteral("SBP %1 mmHg").arg(std::round(record->getSBP())));
        QCOMPARE(saved.count(), 0);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(to, y));
        QCOMPARE(saved.count(), 1);
        VasomerExperiment reread(record->getFilepath());
        QVERIFY(reread.reload());
        QCOMPARE(reread.getSBPTime(), seconds);
        // A plain click writes nothing.
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->width() - 100, y));
        QCOMPARE(saved.count(), 1);
        viewer.setExperiment(nullptr);
    }

    void contextMenu_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("moved");
        QTest::newRow("SBP") << 1 << "SBP";
        QTest::newRow("DBP") << 2 << "DBP";
        QTest::newRow("recalculate") << 3 << "";
    }
    void contextMenu()
    {
        QFETCH(int, downs);
        QFETCH(QString, moved);
        auto record = storedRecord(200.0);
        const double sbp = record->getSBP();
        const double dbp = record->getDBP();
        QVERIFY(sbp > 0 && dbp > 0);
        record->setSBPAtTime(1.0);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->grab();
        const QPoint at(60 + 400, plot->height() / 2); // 20 s of a 60-s window in 1200 px
        const double t = plot->secondsAt(at.x());
        QCOMPARE(t, 20.0);
        chooseMenuEntry(downs);
        rightClick(plot, at);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        VasomerExperiment reread(record->getFilepath());
        QVERIFY(reread.reload());
        if (moved == QLatin1String("SBP")) {
            QCOMPARE(record->getSBPTime(), t);
            QCOMPARE(reread.getSBPTime(), t); // saved through autosave
        } else if (moved == QLatin1String("DBP")) {
            QCOMPARE(record->getDBPTime(), t);
            QCOMPARE(reread.getDBPTime(), t);
        } else {
            // The analysis placed it again (the stored samples are one
            // digital step from the live ones the first analysis saw).
            QVERIFY2(std::abs(record->getSBP() - sbp) < 1.0, qPrintable(QString::number(record->getSBP())));
            QVERIFY2(std::abs(record->getDBP() - dbp) < 1.0, qPrintable(QString::number(record->getDBP())));
        }
        viewer.setExperiment(nullptr);
    }

    void noMenuForAShortRecord()
    {
        auto record = liveRecord(200.0, 1.5);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            if (QApplication::activePopupWidget()) {
                shown = true;
                QApplication::activePopupWidget()->close();
            }
        });
        rightClick(plot, QPoint(200, 100));
        QVERIFY(!shown);
        QVERIFY(!QApplication::activePopupWidget());
        viewer.setExperiment(nullptr);
    }

    // The pictures a developer looks at: a stored record in both themes.
    void grabs()
    {
        const QString folder = qEnvironmentVariable("VASOMER_VIEWER_GRABS");
        if (folder.isEmpty())
            QSKIP("set VASOMER_VIEWER_GRABS to a folder to write the pictures");
        auto record = storedRecord(200.0, 40.0);
        for (auto theme : {StyleHelper::Light, StyleHelper::Dark}) {
            settings()->setColorTheme(theme);
            ExperimentViewer viewer;
            viewer.resize(1300, 760);
            viewer.setExperiment(record.get());
            // On the theme's panel background, as a page shows it.
            QImage image(viewer.size(), QImage::Format_ARGB32);
            image.fill(theme == StyleHelper::Dark ? QColor(0x22, 0x22, 0x22) : QColor(Qt::white)); // --z-bg
            viewer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            QVERIFY(image.save(QDir(folder).filePath(
                theme == StyleHelper::Dark ? QStringLiteral("viewer-dark.png") : QStringLiteral("viewer-light.png"))));
            viewer.setExperiment(nullptr);
        }
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestExperimentViewer)
#include "tst_experimentviewer.moc"
