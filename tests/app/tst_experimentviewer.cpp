// The record viewer with real records: a measurement saved by a live record
// and read back as the records page reads it, driven by mouse and menu.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "core/languagecontext.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "tests/devices/syntheticcuff.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPaintEngine>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Builds an in-memory record from a synthetic cuff curve that starts at startPressure and lasts
// the given number of seconds, sampled at the curve's own rate. The analysis runs before the
// record is returned, so the record already has SBP and DBP marks, as contextMenu checks.
std::unique_ptr<VasomerOnlineExperiment> liveRecord(double startPressure, double seconds = 20.0)
{
    SyntheticCuff::Curve curve;
    curve.startPressure = startPressure;
    curve.seconds = seconds;
    auto record = std::make_unique<VasomerOnlineExperiment>();
    record->setSamplingRate(curve.rate);
    // The two channels are passed in order: the pressure samples first, then the pulse samples.
    record->setData({curve.pressure(), curve.pulse()});
    record->recalculate(false);
    return record;
}

// The topmost row of the pressure curve in the left half of the pressure plot
// (the legend sits on the right).
int topOfPressureCurve(SignalViewer* plot)
{
    // Grabbing forces a paint at the plot's current size. The conversion gives pixelColor one
    // known pixel format whatever the grab produced.
    const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Rows are scanned from the top and the first match is returned, so the result is the smallest
    // y that holds a curve-coloured pixel. Only columns from 62 up to half the width are searched.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 62; x < image.width() / 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel matches when the absolute differences of its three channels from the fixed
            // colour add up to less than 40. For example, a pixel off by 4 in red and 0 elsewhere
            // matches, and one off by 20 in each channel (sum 60) does not.
            if (std::abs(c.red() - 0x11) + std::abs(c.green() - 0x55) + std::abs(c.blue() - 0x99) < 40)
                return y;
        }
    // Means no pixel of the curve colour was found. pressureAxisTop then compares -1 with the
    // expected row, which fails the tolerance check.
    return -1;
}

// Chooses a context-menu entry by keyboard once the menu is up, as a person
// would; the menu runs modally until then.
void chooseMenuEntry(int downs)
{
    // The timer has no parent and deletes itself from its own slot. It must be started before the
    // right click, because the menu's modal loop does not return to the caller until an entry is
    // chosen.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The timer is the lambda's context object, so the connection ends when the timer is deleted.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, downs] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The menu is not up yet. The timer keeps firing every 10 ms until a QMenu is the active
        // popup.
        if (!menu)
            return;
        timer->stop();
        // The timer is deleted with deleteLater rather than directly, because this code runs
        // inside the timer's own timeout signal.
        timer->deleteLater();
        // Each Down moves one entry further into the menu, then Return triggers it. With downs =
        // 2, the second entry is chosen.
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
    // A mouse-reason context event at the same point, with the matching global position. It goes
    // through sendEvent, so it is handled synchronously.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// A paint device that keeps only the texts drawn on it: what a person reads
// on a plot, without reading pixels.
class TextRecorder : public QPaintDevice
{
    // A paint engine that throws away every drawing call except text items.
    class Engine : public QPaintEngine
    {
    public:
        // The engine claims every feature, so QPainter hands text to drawTextItem instead of
        // turning it into paths or other primitives that this engine ignores.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QStringList texts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Each text item drawn is appended in paint order. plotTexts later joins these lines with
        // newlines.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
    };

public:
    explicit TextRecorder(QSize size) : m_size(size) {}
    // The engine is mutable because paintEngine() is const but must hand out a writable engine.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    // Reports the given size at 96 dpi with a device pixel ratio of 1, so layout and font metrics
    // resemble those of an ordinary screen.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres at 96 dpi: one pixel is 25.4/96 = 254/960 mm. For example, 960 px gives 254
        // mm.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Returns Qt's fixed-point scale for the ratio. With a ratio of 1, this is the scale
        // itself.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable Engine m_engine;
};

// A stored record shown in the language of the environment, as the program
// starts in it: the texts both plots draw, one per line.
VASOMER_SCENARIO_KIND(plotTexts, TestSupport::AppKind::Widgets)
{
    QTemporaryDir dir;
    // The language is detected from the process environment (LANG, set by the parent test) rather
    // than from language files in the root folder.
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(LanguageContext::AutoDetectLanguage(QString()));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    // The stored setting is matched to the detected language, ru_RU or otherwise en_US, so the
    // viewer's texts follow one language throughout.
    const bool russian = LanguageContext::currentLanguage() == QLatin1String("ru_RU");
    model.getSettings()->setLanguage(russian ? VasomerSettings::ru_RU : VasomerSettings::en_US);
    auto live = liveRecord(200.0);
    QString error;
    // A failed save returns the error as the scenario's output, which then matches none of the
    // expected texts.
    if (!live->saveRecord(dir.filePath(QStringLiteral("Records")), &error))
        return QStringLiteral("not saved: ") + error;
    // The saved file is read back through VasomerExperiment, as the records page does, rather than
    // shown from the live record.
    VasomerExperiment record(live->getFilepath());
    record.reload();
    ExperimentViewer viewer;
    viewer.resize(1300, 900);
    viewer.setExperiment(&record);
    QStringList lines;
    // The object names are the ones ExperimentViewer gives its two plots. Texts from the pressure
    // plot come before those of the PPG plot.
    for (const char* name : {"pressurePlot", "ppgPlot"}) {
        auto* plot = viewer.findChild<SignalViewer*>(QLatin1String(name));
        TextRecorder recorder(plot->size());
        // Rendering into the recorder paints the plot without a screen. Only the strings drawn in
        // the process are kept.
        plot->render(&recorder);
        lines << recorder.texts();
    }
    viewer.setExperiment(nullptr);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Each test gets a fresh temporary folder and a model built on its "data" subfolder. Records are
// saved under its "Records" subfolder.
class TestExperimentViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Destroyed in cleanup before the folder, so the model goes away while its files still exist.
    std::unique_ptr<VasomerModel> m_model;

    QString recordsFolder() const { return m_dir->filePath(QStringLiteral("Records")); }

    // A stored record as the records page has it.
    std::unique_ptr<VasomerExperiment> storedRecord(double startPressure, double seconds = 20.0)
    {
        // The same synthetic curve as liveRecord. It is saved and then reopened from its file
        // path.
        auto live = liveRecord(startPressure, seconds);
        QString error;
        // A failed save only warns. The test then fails later, when the record reloaded from its
        // file path lacks the expected data.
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
        ThemeTesting::registerThemes();
    }

    // Fixed light theme and Scale_60 visual scale for every test, so that pixel positions and
    // colours do not depend on earlier tests.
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

    // For stored records, the expected axis top depends on the record's highest pressure. For live
    // records, it comes from the pressure-limit setting: 220 for Pressure_200_50 and 180 for
    // Pressure_160_40, each with 143.2 as the highest value.
    void pressureAxisTop_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<double>("highest");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("axisTop");
        QTest::newRow("stored 143.2 -> 160") << false << 143.2 << int(VasomerSettings::Pressure_300_75) << 180.0;
        // A highest value of 100 still expects an axis top of 140 in this table.
        QTest::newRow("stored 100 -> minimum 120") << false << 100.0 << int(VasomerSettings::Pressure_300_75)
                                                  << 140.0;
        QTest::newRow("live follows the setting") << true << 143.2 << int(VasomerSettings::Pressure_200_50) << 220.0;
        QTest::newRow("live, other setting") << true << 143.2 << int(VasomerSettings::Pressure_160_40) << 180.0;
    }
    // Finds the top row of the drawn curve and checks that it lies within 3 px of where the
    // expected axis top puts the record's highest pressure.
    void pressureAxisTop()
    {
        QFETCH(bool, live);
        QFETCH(double, highest);
        QFETCH(int, limit);
        QFETCH(double, axisTop);
        settings()->setPressureLimit(VasomerSettings::PressureLimits(limit));
        std::unique_ptr<VasomerExperiment> record;
        // The start pressure of the synthetic curve is taken as the record's highest pressure.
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
        // Plots shorter than 300 px use a 4 px top and bottom margin. Taller ones use 50 px at the
        // top and 10 px at the bottom.
        const int top = h < 300 ? 4 : 50;
        const int plotHeight = h - top - (h < 300 ? 4 : 10);
        // A value v maps to top + plotHeight - (v + 10) * plotHeight / (axisTop + 10), so -10
        // falls on the bottom edge and axisTop on the top edge. For example, with h = 400: top =
        // 50, plotHeight = 340, and for 143.2 against 180 the row is 390 - 153.2 * 340 / 190 ≈
        // 115.8.
        const double expected = top + plotHeight - (highest + 10) * plotHeight / (axisTop + 10);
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
        // Keeps the text of the last marker update. The slot fills the label text through the
        // reference.
        connect(plot, &SignalViewer::markerUpdated, this,
                [&](QString, double, QString& text) { lastLabel = text; });
        // Counts writes of the record's ".exp" file.
        QSignalSpy saved(record.get(), &ZRSettings::saved);
        // Pixels per second for a 60 s window between 60 px margins on the left and right. For
        // example, a width of 1320 gives (1320 - 120) / 60 = 20 px per second.
        const double pps = (plot->width() - 120) / 60.0;
        const int y = plot->height() / 2;
        // The x position of the SBP marker, 60 + seconds * pps truncated. With 20 px per second,
        // an SBP at 5.3 s sits at x = 166.
        const int from = 60 + int(std::trunc(record->getSBPTime() * pps));
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(plot, QPoint(from + 40, y));
        // Beyond the end of the record (20 s of a 60-s window) the marker is
        // held on the last sample, where the record still has a pressure.
        QTest::mouseMove(plot, QPoint(plot->width() - 80, y));
        // The time of the last sample: (number of samples - 1) / sampling rate.
        const double lastSample = (record->getPulse().size() - 1) / record->getSamplingRate();
        QCOMPARE(record->getSBPTime(), lastSample);
        QCOMPARE(record->getSBP(), record->getPressureAt(lastSample));
        // A third of the width. With 1320 px, this is x = 440, which stands for (440 - 60) / 20 =
        // 19 s, inside the record.
        const int to = plot->width() / 3;
        QTest::mouseMove(plot, QPoint(to, y));
        const double seconds = (to - 60) / pps;
        QCOMPARE(record->getSBPTime(), seconds);
        QCOMPARE(record->getSBP(), record->getPressureAt(seconds));
        // The label shows the SBP rounded to a whole number of mmHg.
        QCOMPARE(lastLabel, QStringLiteral("SBP %1 mmHg").arg(std::round(record->getSBP())));
        QCOMPARE(saved.count(), 0);
        // The release is the single write for the whole drag.
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(to, y));
        QCOMPARE(saved.count(), 1);
        VasomerExperiment reread(record->getFilepath());
        // Reading the file back confirms that the position saved on release is the last one
        // dragged to.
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
        // The count of Down presses selects the entry. The first entry moves SBP, the second DBP,
        // and the third reruns the analysis.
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
        // SBP is moved to 1 s first, so that moving it to 20 s can be seen and recalculating has
        // something to undo.
        record->setSBPAtTime(1.0);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->grab();
        const QPoint at(60 + 400, plot->height() / 2); // 20 s of a 60-s window in 1200 px
        // The plot's own conversion from x to seconds must agree with the pixels-per-second layout
        // assumed above.
        const double t = plot->secondsAt(at.x());
        QCOMPARE(t, 20.0);
        // The menu chooser is armed before the click, because the right click blocks in the menu's
        // modal loop.
        chooseMenuEntry(downs);
        rightClick(plot, at);
        // Waits until the chosen entry has closed the menu.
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
        // A live record only 1.5 s long.
        auto record = liveRecord(200.0, 1.5);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        bool shown = false;
        // If a menu appears, its modal loop runs this timer callback, which notes the menu and
        // closes it, so the test cannot hang.
        QTimer::singleShot(0, this, [&] {
            if (QApplication::activePopupWidget()) {
                shown = true;
                QApplication::activePopupWidget()->close();
            }
        });
        // Clicks at x = 200, inside the short record's drawn span.
        rightClick(plot, QPoint(200, 100));
        QVERIFY(!shown);
        QVERIFY(!QApplication::activePopupWidget());
        viewer.setExperiment(nullptr);
    }

    // Titles, legends, marker labels and decimal separators in the program's
    // language, which is fixed for the run: a child process each.
    void plotTexts_data()
    {
        // The language goes to the child process as its LANG environment variable.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Texts that must appear in each language, and texts from the other language or its
        // decimal separator that must not appear anywhere.
        QTest::newRow("Russian") << "ru_RU.UTF-8"
                                 << QStringList{"Давление [мм.рт.ст.]", "Фотоплетизмограмма (ФПГ) [В]",
                                                "Пульс [уд/мин]", "Время [с]", "Давление", "ФПГ", "Пульс",
                                                "0,3", "-0,2", "САД", "ДАД", "уд/мин", " с"}
                                 << QStringList{"0.3", "-0.2", "Pressure", "Time [s]"};
        QTest::newRow("English") << "en_US.UTF-8"
                                 << QStringList{"Pressure [mmHg]", "Photoplethysmogram (PPG) [V]", "Pulse [bpm]",
                                                "Time [s]", "Pressure", "PPG", "Pulse", "0.3", "-0.2", "SBP",
                                                "DBP", "bpm", " s"}
                                 << QStringList{"0,3", "-0,2", " c", " с"};
    }
    void plotTexts()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        // Runs the plotTexts scenario in a child process. LC_ALL, LC_MESSAGES and LANGUAGE are
        // cleared so that only LANG decides the detected language and locale.
        const TestSupport::ChildResult child = TestSupport::runScenario(
            QStringLiteral("plotTexts"),
            {{QStringLiteral("LANG"), lang}, {QStringLiteral("LC_ALL"), QString()},
             {QStringLiteral("LC_MESSAGES"), QString()}, {QStringLiteral("LANGUAGE"), QString()}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        // One line per drawn text item, as the scenario wrote them.
        const QStringList texts = child.output.split(QLatin1Char('\n'));
        const QString all = texts.join(QStringLiteral(" | "));
        // A text passes if it is a whole drawn item or part of any item. The joined string also
        // lets multi-word texts match across item boundaries.
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text) || all.contains(text), qPrintable(text + QStringLiteral(" not in ") + all));
        // Absent texts are checked as substrings of everything drawn, so "0.3" inside "10.3" also
        // fails.
        for (const QString& text : absent)
            QVERIFY2(!all.contains(text), qPrintable(text + QStringLiteral(" in ") + all));
    }

    // A splitter moved in one viewer moves it in every other viewer, and the
    // share is kept in "Settings.xml" for the next start.
    void splitterRatioFollowsEveryViewer()
    {
        // Kept outside the block so that the restarted model can be checked against it after both
        // viewers are gone.
        double ratio = 0.0;
        {
            ExperimentViewer first;
            ExperimentViewer second;
            first.resize(900, 700);
            second.resize(700, 500);
            // Both viewers are shown so that their splitters have real sizes.
            first.show();
            second.show();
            auto* splitter = first.findChild<QSplitter*>();
            auto* other = second.findChild<QSplitter*>();
            QVERIFY(splitter && other);
            const QList<int> before = splitter->sizes();
            // Handle 1 lies between the pressure pane and the PPG pane.
            QSplitterHandle* handle = splitter->handle(1);
            const QPoint grip = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            // Drags the handle 60 px down, which grows the first pane by the same amount.
            QTest::mouseMove(handle, grip + QPoint(0, 60));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 60));
            const QList<int> after = splitter->sizes();
            QCOMPARE(after.value(0), before.value(0) + 60);
            // The first pane's share of the two panes. For example, sizes of 300 and 340 give 300
            // / 640 ≈ 0.469.
            ratio = double(after[0]) / (after[0] + after[1]);
            QCOMPARE(settings()->getPressurePPGSplitterRatio(), ratio);
            const QList<int> followed = other->sizes();
            const double otherRatio = double(followed[0]) / (followed[0] + followed[1]);
            // The second viewer has a different height, so only its share is compared, within
            // 0.01.
            QVERIFY2(std::abs(otherRatio - ratio) < 0.01, qPrintable(QStringLiteral("%1 against %2").arg(otherRatio).arg(ratio)));
        }
        // The first model is dropped so that a new model reads the ratio only from the file in the
        // same data folder.
        m_model.reset();
        VasomerModel restarted(m_dir->filePath(QStringLiteral("data")));
        QVERIFY(std::abs(restarted.getSettings()->getPressurePPGSplitterRatio() - ratio) < 1e-9);
        ExperimentViewer viewer;
        viewer.resize(800, 600);
        viewer.show();
        // A new viewer, at yet another size, lays out its splitter from the saved share.
        const QList<int> sizes = viewer.findChild<QSplitter*>()->sizes();
        QVERIFY(std::abs(double(sizes[0]) / (sizes[0] + sizes[1]) - ratio) < 0.01);
    }

    // The pictures a developer looks at: a stored record in both themes.
    void grabs()
    {
        // Snapshots are saved to the folder ThemeTesting gives for this run's temporary path.
        const QString folder = ThemeTesting::snapshotFolder(m_dir->path());
        // A 40 s record instead of the default 20 s.
        auto record = storedRecord(200.0, 40.0);
        for (auto theme : {StyleHelper::Light, StyleHelper::Dark}) {
            // The theme is set before the viewer is built.
            settings()->setColorTheme(theme);
            ExperimentViewer viewer;
            viewer.resize(1300, 760);
            viewer.setExperiment(record.get());
            // On the theme's panel background, as a page shows it.
            QImage image(viewer.size(), QImage::Format_ARGB32);
            // render with only DrawChildren does not paint the viewer's own background, so the
            // image is filled with a background colour first.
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
