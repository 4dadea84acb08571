// The record viewer with real records: a measurement saved by a live record
// and read back as the records page reads it, driven by mouse and menu.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "tests/app/apptesting.h"
#include "tests/devices/syntheticcuff.h"
#include "testfiles.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/controls/alertlabel.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using AppTesting::chooseMenuEntry;
using AppTesting::contextMenuAsX11;
using AppTesting::holdKey;
using AppTesting::rightClick;
using AppTesting::TextRecorder;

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
    const QImage image = ThemeTesting::grabOf(*plot);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 62; x < image.width() / 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 0x11) + std::abs(c.green() - 0x55) + std::abs(c.blue() - 0x99) < 40)
                return y;
        }
    return -1;
}

// SBP, SBPTime, DBP and DBPTime as the ".exp" on disk holds them.
QList<double> markersOnDisk(const QString& path)
{
    VasomerExperiment reread(path);
    if (!reread.reload())
        return {};
    return {reread.getSBP(), reread.getSBPTime(), reread.getDBP(), reread.getDBPTime()};
}

QList<double> markersOf(VasomerExperiment* record)
{
    return {record->getSBP(), record->getSBPTime(), record->getDBP(), record->getDBPTime()};
}

// The last sample strictly before a time.
double lastSampleBefore(double seconds, double rate)
{
    return (std::ceil(seconds * rate - 1e-6) - 1) / rate;
}

// Triangular beats of height 1 V at the given sample indices.
QList<double> beatsAt(const QList<int>& peaks, qsizetype length)
{
    QList<double> pulse(length, 0.0);
    for (int p : peaks)
        for (int d = -40; d <= 40; ++d)
            if (p + d >= 0 && p + d < length)
                pulse[p + d] = qMax(pulse[p + d], 1.0 - std::abs(d) / 40.0);
    return pulse;
}

// A live record from `startPressure` saved into `folder` and read back as
// the records page reads it; null, with the reason in `error`, when the save
// failed.
std::unique_ptr<VasomerExperiment> savedRecord(const QString& folder, double startPressure, QString* error)
{
    auto live = liveRecord(startPressure);
    if (!live->saveRecord(folder, error))
        return nullptr;
    auto stored = std::make_unique<VasomerExperiment>(live->getFilepath());
    stored->reload();
    return stored;
}

// A stored record shown in the language of the environment, as the program
// starts in it: the texts both plots draw, one per line. With
// VASOMER_OTHER_SETTING set, the language setting names the other language,
// as after a change that waits for the next start.
VASOMER_SCENARIO_KIND(plotTexts, TestSupport::AppKind::Widgets)
{
    QTemporaryDir dir;
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(LanguageContext::AutoDetectLanguage(QString()));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    const bool russian = LanguageContext::currentLanguage() == QLatin1String("ru_RU");
    const bool other = qEnvironmentVariableIsSet("VASOMER_OTHER_SETTING");
    model.getSettings()->setLanguage(russian != other ? VasomerSettings::ru_RU : VasomerSettings::en_US);
    QString error;
    const auto record = savedRecord(dir.filePath(QStringLiteral("Records")), 200.0, &error);
    if (!record)
        return QStringLiteral("not saved: ") + error;
    ExperimentViewer viewer;
    viewer.resize(1300, 900);
    viewer.setExperiment(record.get());
    QStringList lines;
    for (const char* name : {"pressurePlot", "ppgPlot"}) {
        auto* plot = viewer.findChild<SignalViewer*>(QLatin1String(name));
        TextRecorder recorder(plot->size());
        plot->render(&recorder);
        lines << recorder.texts();
    }
    viewer.setExperiment(nullptr);
    return lines.join(QLatin1Char('\n'));
}

// A stored record in a viewer of the size VASOMER_SIZE names ("190x185"), in
// the language of the environment: each text of both plots that leaves its
// plot or lies on another text, one per line; nothing when all is well.
VASOMER_SCENARIO_KIND(plotTextsLaidOut, TestSupport::AppKind::Widgets)
{
    QTemporaryDir dir;
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(LanguageContext::AutoDetectLanguage(QString()));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setVisualScale(VasomerSettings::Scale_60);
    QString error;
    const auto record = savedRecord(dir.filePath(QStringLiteral("Records")), 180.0, &error);
    if (!record)
        return QStringLiteral("not saved: ") + error;
    const QStringList size = qEnvironmentVariable("VASOMER_SIZE").split(QLatin1Char('x'));
    ExperimentViewer viewer;
    viewer.resize(size.value(0).toInt(), size.value(1).toInt());
    viewer.setExperiment(record.get());
    if (!AppTesting::showActive(&viewer))
        return QStringLiteral("not shown");
    const auto where = [](const QString& text, const QRectF& box) {
        return QStringLiteral("\"%1\" at %2,%3 %4x%5")
            .arg(text)
            .arg(box.x(), 0, 'f', 1)
            .arg(box.y(), 0, 'f', 1)
            .arg(box.width(), 0, 'f', 1)
            .arg(box.height(), 0, 'f', 1);
    };
    ThemeTesting::keepSnapshot(&viewer, QStringLiteral("plot-texts-%1-%2.png")
                                            .arg(LanguageContext::currentLanguage(), qEnvironmentVariable("VASOMER_SIZE")));
    QStringList faults;
    for (const char* name : {"pressurePlot", "ppgPlot"}) {
        auto* plot = viewer.findChild<SignalViewer*>(QLatin1String(name));
        if (!plot)
            return QStringLiteral("no ") + QLatin1String(name);
        TextRecorder recorder(plot->size());
        plot->render(&recorder);
        const QStringList texts = recorder.texts();
        const QList<QRectF> boxes = recorder.boxes();
        if (texts.isEmpty())
            faults << QLatin1String(name) + QStringLiteral(": no text");
        // A pixel of rounding either way.
        const QRectF inside = QRectF(QPointF(0, 0), plot->size()).adjusted(-1, -1, 1, 1);
        for (int i = 0; i < texts.size(); ++i) {
            if (!inside.contains(boxes.at(i)))
                faults << QLatin1String(name) + QStringLiteral(": outside %1x%2: ").arg(plot->width()).arg(plot->height())
                              + where(texts.at(i), boxes.at(i));
            for (int j = i + 1; j < texts.size(); ++j)
                if (boxes.at(i).adjusted(0.5, 0.5, -0.5, -0.5).intersects(boxes.at(j)))
                    faults << QLatin1String(name) + QStringLiteral(": ") + where(texts.at(i), boxes.at(i))
                                  + QStringLiteral(" on ") + where(texts.at(j), boxes.at(j));
        }
    }
    viewer.setExperiment(nullptr);
    return faults.join(QLatin1Char('\n'));
}

// Stored, live and small viewers in both themes, saved as PNG files: a
// stored record with its markers 2.5 s apart, as a person often leaves them,
// also with its PPG plot focused and DBP chosen. Drawn at the screen's ratio
// (QT_SCALE_FACTOR), as the screen shows them.
VASOMER_SCENARIO_KIND(viewerGrabs, TestSupport::AppKind::Widgets)
{
    QTemporaryDir dir;
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    ThemeTesting::registerThemes();
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(LanguageContext::AutoDetectLanguage(QString()));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    const bool russian = LanguageContext::currentLanguage() == QLatin1String("ru_RU");
    model.getSettings()->setLanguage(russian ? VasomerSettings::ru_RU : VasomerSettings::en_US);
    model.getSettings()->setVisualScale(VasomerSettings::Scale_60);
    auto live = liveRecord(200.0, 40.0);
    QString error;
    if (!live->saveRecord(dir.filePath(QStringLiteral("Records")), &error))
        return QStringLiteral("not saved: ") + error;
    VasomerExperiment stored(live->getFilepath());
    stored.reload();
    stored.setDBPAtTime(stored.getSBPTime() + 2.5);
    auto running = liveRecord(200.0, 30.0);
    const QString folder = ThemeTesting::snapshotFolder(dir.path());
    const QString language = russian ? QStringLiteral("ru") : QStringLiteral("en");
    int saved = 0;
    for (auto theme : {StyleHelper::Light, StyleHelper::Dark}) {
        model.getSettings()->setColorTheme(theme);
        const QString themeName = theme == StyleHelper::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        const struct
        {
            const char* name;
            VasomerExperiment* record;
            QSize size;
            bool focused;
        } views[] = {{"stored", &stored, QSize(1300, 760), false},
                     {"live-small", running.get(), QSize(660, 300), false},
                     {"stored-small", &stored, QSize(660, 300), false},
                     {"stored-focused", &stored, QSize(1300, 760), true}};
        for (const auto& view : views) {
            ExperimentViewer viewer;
            viewer.resize(view.size);
            viewer.setExperiment(view.record);
            if (view.focused) {
                if (!AppTesting::showActive(&viewer))
                    return QStringLiteral("not active");
                auto* ppg = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
                ppg->setFocus(Qt::TabFocusReason);
                QTest::keyClick(ppg, Qt::Key_Space);
            }
            // On the theme's panel background, as a page shows it.
            const qreal ratio = viewer.devicePixelRatioF();
            QImage image(viewer.size() * ratio, QImage::Format_ARGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(StyleHelper::ThemeColor(QStringLiteral("--z-bg"),
                                               theme == StyleHelper::Dark ? QColor(0x222222) : QColor(Qt::white)));
            viewer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString name = QStringLiteral("viewer-%1-%2-%3.png")
                                     .arg(QLatin1String(view.name), themeName, language);
            saved += image.save(QDir(folder).filePath(name)) ? 1 : 0;
            viewer.setExperiment(nullptr);
        }
    }
    return QStringLiteral("%1 saved").arg(saved);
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
        ThemeTesting::registerThemes();
        // No serial port of the machine takes part.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        settings()->setColorTheme(StyleHelper::Light);
        settings()->setVisualScale(VasomerSettings::Scale_60);
    }

    void cleanup()
    {
        AppTesting::stopModel(m_dir, m_model);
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
        QVERIFY2(std::abs(row - expected) <= 3, qPrintable(QStringLiteral("row %1, expected %2").arg(row).arg(expected)));
        viewer.setExperiment(nullptr);
    }

    // A stored record whose ".edf" is cut short: the viewer says that its
    // signal file cannot be read, with the reader's reason and the results
    // the record keeps, in place of empty plots under markers that a drag
    // would move; a record read whole afterwards brings the plots back.
    void unreadableRecordSaysSo()
    {
        auto record = storedRecord(200.0);
        QVERIFY(record->getSBP() > 0);
        const QString edf = VasomerExperiment::edfPathFor(record->getFilepath());
        const QByteArray whole = TestFiles::readAll(edf);
        QVERIFY(TestFiles::writeFile(edf, whole.left(3000)));
        auto unreadable = std::make_unique<VasomerExperiment>(record->getFilepath());
        QVERIFY(unreadable->reload());
        const QByteArray before = TestFiles::readAll(record->getFilepath());
        ExperimentViewer viewer;
        viewer.resize(1000, 700);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setExperiment(unreadable.get());
        auto* notice = viewer.findChild<AlertLabel*>(QStringLiteral("unreadableSignals"));
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->alert(),
                 QStringLiteral("The signal file \"%1\" of this record cannot be read: the file is damaged or cut "
                                "short, or it is no EDF file. The record keeps its results: %2.")
                     .arg(QFileInfo(edf).fileName(),
                          ExperimentViewer::resultsText(record->getSBP(), record->getSBPTime(), record->getDBP(),
                                                        record->getDBPTime(), record->getBPM())));
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(notice);
        QVERIFY(heard);
        QCOMPARE(heard->text(QAccessible::Name), notice->alert());
        QVERIFY(!viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"))->isVisible());
        QVERIFY(!viewer.findChild<SignalViewer*>(QStringLiteral("pressurePlot"))->isVisible());
        QCOMPARE(TestFiles::readAll(record->getFilepath()), before);

        QVERIFY(TestFiles::writeFile(edf, whole));
        viewer.setExperiment(record.get());
        QVERIFY(!notice->isVisible());
        QVERIFY(viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"))->isVisible());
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
        const QRect area = plot->plotRect();
        const double pps = area.width() / 60.0;
        const int y = plot->height() / 2;
        const int from = area.left() + int(std::trunc(record->getSBPTime() * pps));
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(plot, QPoint(from + 40, y));
        // Past the DBP marker SBP is held on the last sample before it.
        QTest::mouseMove(plot, QPoint(plot->width() - 80, y));
        const double beforeDBP = lastSampleBefore(record->getDBPTime(), record->getSamplingRate());
        QCOMPARE(record->getSBPTime(), beforeDBP);
        QCOMPARE(record->getSBP(), record->getPressureAt(beforeDBP));
        const int to = area.left() + int(4 * pps);
        QTest::mouseMove(plot, QPoint(to, y));
        const double seconds = (to - area.left()) / pps;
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
        // 20 s of a 60-s window.
        // At 8 s: after SBP (1 s) and before DBP, where the cuff holds a pressure.
        const QRect area = plot->plotRect();
        const QPoint at(area.left() + area.width() * 8 / 60, plot->height() / 2);
        const double t = plot->secondsAt(at.x());
        QCOMPARE(t, (area.width() * 8 / 60) * 60.0 / area.width());
        QVERIFY(std::abs(t - 8.0) < 0.1);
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

    // The mouse in the order X11 delivers it: right press within 4 px of the
    // SBP marker -> menu shown -> the release goes to the menu -> menu closed
    // (by Escape or by an entry) -> a left press away from the markers ->
    // move -> release. The ".exp" holds what the user chose at every step.
    void contextMenuInX11Order_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Place SBP marker here") << "SBP";
        QTest::newRow("Place DBP marker here") << "DBP";
    }
    void contextMenuInX11Order()
    {
        QFETCH(QString, choice);
        auto record = storedRecord(200.0);
        QVERIFY(record->isSBPFound() && record->isDBPFound());
        const QString path = record->getFilepath();
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->grab(); // the geometry of the last paint places the markers
        const QList<double> before = markersOnDisk(path);
        QCOMPARE(before, markersOf(record.get()));

        const double pps = (plot->width() - 120) / 60.0;
        const int y = plot->height() / 2;
        const QPoint at(60 + int(std::trunc(record->getSBPTime() * pps)) + 3, y);
        const double t = plot->secondsAt(at.x());
        QList<double> expected = before;
        if (choice == QLatin1String("SBP"))
            expected = {record->getPressureAt(t), t, before[2], before[3]};
        else if (choice == QLatin1String("DBP"))
            expected = {before[0], before[1], record->getPressureAt(t), t};

        QList<QList<double>> whileOpen;
        const bool shown = contextMenuAsX11(plot, at, [&](QMenu* menu, QPoint release) {
            whileOpen << markersOnDisk(path); // the menu is up
            QTest::mouseRelease(menu, Qt::RightButton, {}, release);
            whileOpen << markersOnDisk(path); // the menu took the release
            if (choice == QLatin1String("Escape")) {
                QTest::keyClick(menu, Qt::Key_Escape);
            } else {
                QTest::keyClick(menu, Qt::Key_Down);
                if (choice == QLatin1String("DBP"))
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        QVERIFY(shown);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(whileOpen.size(), 2);
        QCOMPARE(whileOpen.at(0), before);
        QCOMPARE(whileOpen.at(1), before);
        QCOMPARE(markersOnDisk(path), expected); // the choice is saved at once
        QCOMPARE(markersOf(record.get()), expected);

        // A drag far from both markers moves neither.
        const QPoint away(60 + int(16 * pps), y);
        QTest::mousePress(plot, Qt::LeftButton, {}, away);
        QCOMPARE(markersOnDisk(path), expected);
        QTest::mouseMove(plot, away + QPoint(40, 0));
        QCOMPARE(markersOf(record.get()), expected);
        QCOMPARE(markersOnDisk(path), expected);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, away + QPoint(40, 0));
        QCOMPARE(markersOnDisk(path), expected);
        QCOMPARE(markersOf(record.get()), expected);

        // And a reload shows what was chosen.
        VasomerExperiment reloaded(path);
        QVERIFY(reloaded.reload());
        QCOMPARE(markersOf(&reloaded), expected);
        viewer.setExperiment(nullptr);
    }

    // A marker that was not found (0 s; older files hold the first sample's
    // noise there) reads "?" on the plot as everywhere else, and without a
    // systolic result no pressure marker is drawn.
    void notFoundReadsQuestionMark_data()
    {
        QTest::addColumn<double>("sbpTime");
        QTest::addColumn<double>("sbp");
        QTest::addColumn<double>("dbpTime");
        QTest::addColumn<double>("dbp");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("both found") << 6.0 << 131.6 << 9.0 << 88.2 << QStringList{"SBP 132 mmHg", "DBP 88 mmHg"}
                                    << QStringList{"?"};
        QTest::newRow("DBP not found, 0") << 6.0 << 131.6 << 0.0 << 0.0
                                          << QStringList{"SBP 132 mmHg", "DBP ? mmHg"} << QStringList{"DBP 0"};
        QTest::newRow("DBP not found, +tiny") << 6.0 << 131.6 << 0.0 << 0.000225
                                              << QStringList{"SBP 132 mmHg", "DBP ? mmHg"} << QStringList{"DBP 0"};
        QTest::newRow("DBP not found, -tiny") << 6.0 << 131.6 << 0.0 << -0.000211
                                              << QStringList{"SBP 132 mmHg", "DBP ? mmHg"} << QStringList{"DBP -0"};
        QTest::newRow("SBP not found, +tiny") << 0.0 << 0.000225 << 0.0 << 0.000225 << QStringList{}
                                              << QStringList{"SBP", "DBP"};
    }
    void notFoundReadsQuestionMark()
    {
        QFETCH(double, sbpTime);
        QFETCH(double, sbp);
        QFETCH(double, dbpTime);
        QFETCH(double, dbp);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        auto record = liveRecord(200.0);
        record->setSBPTime(sbpTime);
        record->setSBP(sbp);
        record->setDBPTime(dbpTime);
        record->setDBP(dbp);
        ExperimentViewer viewer;
        viewer.resize(1300, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        TextRecorder recorder(plot->size());
        plot->render(&recorder);
        const QString all = recorder.texts().join(QStringLiteral(" | "));
        for (const QString& text : shown)
            QVERIFY2(all.contains(text), qPrintable(text + QStringLiteral(" not in ") + all));
        for (const QString& text : absent)
            QVERIFY2(!all.contains(text), qPrintable(text + QStringLiteral(" in ") + all));
        viewer.setExperiment(nullptr);
    }

    // The PPG plot's scroll bar: along its bottom edge when a stored record
    // is longer than the window, hidden otherwise; never a stray in the
    // top-left corner (a stored record, or a live one just saved).
    void scrollBarOnlyWhereItScrolls_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("saveLive");
        QTest::addColumn<bool>("shown");
        QTest::newRow("stored, 20 s") << 20.0 << false << false;
        QTest::newRow("stored, 100 s") << 100.0 << false << true;
        QTest::newRow("live, saved, 20 s") << 20.0 << true << false;
    }
    void scrollBarOnlyWhereItScrolls()
    {
        QFETCH(double, seconds);
        QFETCH(bool, saveLive);
        QFETCH(bool, shown);
        std::unique_ptr<VasomerExperiment> record;
        ExperimentViewer viewer;
        viewer.resize(1300, 700);
        // Laid out before the record comes, as on a page: no resize follows
        // that would put a misplaced bar right.
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        if (saveLive) {
            auto live = liveRecord(200.0, seconds);
            viewer.setExperiment(live.get());
            QString error;
            QVERIFY2(live->saveRecord(recordsFolder(), &error), qPrintable(error));
            QVERIFY(!live->getFilepath().isEmpty());
            record = std::move(live);
        } else {
            record = storedRecord(200.0, seconds);
            viewer.setExperiment(record.get());
        }
        QCoreApplication::processEvents();
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        auto* bar = plot->findChild<QScrollBar*>(QStringLiteral("scrollWithButtons"));
        QVERIFY(bar);
        QCOMPARE(bar->isVisibleTo(plot), shown);
        if (shown)
            QCOMPARE(bar->geometry(), QRect(0, plot->height() - 16, plot->width(), 16));
        viewer.setExperiment(nullptr);
    }

    // Noise while the cuff holds the pulse back, then the pulse: the heart
    // rate is drawn where beats were measured and nowhere in between (it
    // would fall towards 0 bpm across the silence).
    void heartRateOnlyWhereMeasured()
    {
        const qsizetype n = 20000;
        QList<int> peaks{1000, 1200};
        for (int p = 8000; p < 19800; p += 200)
            peaks << p;
        QList<double> pressure;
        for (qsizetype i = 0; i < n; ++i)
            pressure << 200.0 - 0.01 * double(i);
        auto record = std::make_unique<VasomerOnlineExperiment>();
        record->setSamplingRate(1000.0);
        record->setData({pressure, beatsAt(peaks, n)});
        record->recalculate(false);
        QVERIFY(!record->getHeartRatePoints().isEmpty());
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        const QImage image = ThemeTesting::grabOf(*plot);
        const double pps = (plot->width() - 120) / 60.0;
        auto greenIn = [&](double from, double to) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 60 + int(from * pps); x < 60 + int(to * pps); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The heart-rate green, also where antialiasing blends it.
                    count += c.green() - c.red() > 40 && c.green() - c.blue() > 40;
                }
            return count;
        };
        QCOMPARE(greenIn(1.5, 7.8), 0);
        QVERIFY(greenIn(9.0, 19.0) > 100);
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

    // The results in words, "?" for what was not found, the units kept.
    void resultsText_data()
    {
        QTest::addColumn<double>("sbp");
        QTest::addColumn<double>("sbpTime");
        QTest::addColumn<double>("dbp");
        QTest::addColumn<double>("dbpTime");
        QTest::addColumn<double>("bpm");
        QTest::addColumn<QString>("text");
        QTest::newRow("all found") << 117.4 << 6.0 << 68.6 << 9.0 << 499.6 << "SBP 117 mmHg, DBP 69 mmHg, 500 bpm";
        QTest::newRow("DBP not found") << 117.4 << 6.0 << 0.0 << 0.0 << 412.0 << "SBP 117 mmHg, DBP ? mmHg, 412 bpm";
        QTest::newRow("noise at 0 s") << 0.000225 << 0.0 << 0.000225 << 0.0 << 0.0
                                      << "SBP ? mmHg, DBP ? mmHg, ? bpm";
        QTest::newRow("a live record just reset") << -1.0 << -1.0 << -1.0 << -1.0 << 0.0
                                                  << "SBP ? mmHg, DBP ? mmHg, ? bpm";
    }
    void resultsText()
    {
        QFETCH(double, sbp);
        QFETCH(double, sbpTime);
        QFETCH(double, dbp);
        QFETCH(double, dbpTime);
        QFETCH(double, bpm);
        QFETCH(QString, text);
        QCOMPARE(ExperimentViewer::resultsText(sbp, sbpTime, dbp, dbpTime, bpm), text);
    }

    // After a measurement (a live record just analysed) and for a stored
    // record, both plots carry a name and the results, and follow a change.
    void accessibleResults_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("after a measurement") << false;
        QTest::newRow("stored record") << true;
    }
    void accessibleResults()
    {
        QFETCH(bool, stored);
        std::unique_ptr<VasomerExperiment> record;
        if (stored)
            record = storedRecord(200.0);
        else
            record = liveRecord(200.0);
        QVERIFY(record->isSBPFound() && record->isDBPFound() && record->getBPM() > 0);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.setExperiment(record.get());
        auto* pressurePlot = viewer.findChild<SignalViewer*>(QStringLiteral("pressurePlot"));
        auto* ppgPlot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        QAccessibleInterface* pressure = QAccessible::queryAccessibleInterface(pressurePlot);
        QAccessibleInterface* ppg = QAccessible::queryAccessibleInterface(ppgPlot);
        QVERIFY(pressure && ppg);
        auto results = [&] {
            return QStringLiteral("SBP %1 mmHg, DBP %2 mmHg, %3 bpm")
                .arg(std::round(record->getSBP())).arg(std::round(record->getDBP())).arg(std::round(record->getBPM()));
        };
        QCOMPARE(pressure->text(QAccessible::Name), QStringLiteral("Pressure"));
        QCOMPARE(ppg->text(QAccessible::Name), QStringLiteral("Photoplethysmogram (PPG)"));
        QCOMPARE(pressure->text(QAccessible::Description), results());
        QCOMPARE(ppg->text(QAccessible::Description), results() + QStringLiteral(". Chosen marker: SBP %1 mmHg")
                                                                       .arg(std::round(record->getSBP())));
        QVERIFY(pressure->state().focusable && ppg->state().focusable);
        QVERIFY(ppg->text(QAccessible::Help).contains(QStringLiteral("arrow keys")));

        // A result placed anew is told at once.
        record->setDBPAtTime(record->getDBPTime() + 1.0);
        QCOMPARE(pressure->text(QAccessible::Description), results());
        QVERIFY(ppg->text(QAccessible::Description).startsWith(results()));
        viewer.setExperiment(nullptr);
        QCOMPARE(pressure->text(QAccessible::Description), QString());
    }

    // Keys on the focused PPG plot move SBP as a drag does: the record
    // follows at every step, its ".exp" is written once when the key comes
    // up, and not at all by a key that moves nothing.
    void keysMoveSBP()
    {
        auto record = storedRecord(200.0);
        QVERIFY(record->isSBPFound());
        const QString path = record->getFilepath();
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        QVERIFY(AppTesting::showActive(&viewer));
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->grab();
        // A click away from the markers gives the plot the focus and moves nothing.
        QSignalSpy saved(record.get(), &ZRSettings::saved);
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->width() - 100, plot->height() / 2));
        QVERIFY(plot->hasFocus());
        QCOMPARE(plot->chosenMarker(), QStringLiteral("sbp"));
        QCOMPARE(saved.count(), 0);

        const double rate = record->getSamplingRate();
        const double start = std::round(record->getSBPTime() * rate);
        QTest::keyPress(plot, Qt::Key_Right);
        QCOMPARE(record->getSBPTime(), (start + 1) / rate);
        QCOMPARE(record->getSBP(), record->getPressureAt((start + 1) / rate));
        QCOMPARE(saved.count(), 0); // not while the key is down
        QTest::keyRelease(plot, Qt::Key_Right);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(markersOnDisk(path), markersOf(record.get()));

        // Held with Shift: 0.1 s a step, written once.
        holdKey(plot, Qt::Key_Right, Qt::ShiftModifier, 2);
        QCOMPARE(record->getSBPTime(), (start + 1 + 300) / rate);
        QCOMPARE(record->getSBP(), record->getPressureAt(record->getSBPTime()));
        QCOMPARE(saved.count(), 2);
        QCOMPARE(markersOnDisk(path), markersOf(record.get()));
        QVERIFY(plot->hasFocus());

        // At the last sample Right moves nothing and writes nothing.
        const double last = (record->getPulse().size() - 1) / rate;
        record->setSBPAtTime(last);
        saved.clear();
        const QByteArray before = AppTesting::readAll(path);
        holdKey(plot, Qt::Key_Right, Qt::NoModifier, 2);
        holdKey(plot, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(record->getSBPTime(), last);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(AppTesting::readAll(path), before);
        viewer.setExperiment(nullptr);
    }

    // A marker stops where a result could not be: SBP on the last sample
    // before DBP, DBP on the first after SBP, either where the cuff still
    // reads a pressure; by mouse, keys and menu alike, and the plot's
    // description says why.
    void markersKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("toward");
        const char* ways[] = {"drag", "keys", "menu"};
        for (const char* how : ways) {
            QTest::addRow("%s SBP past DBP", how) << how << "sbp" << "other";
            QTest::addRow("%s DBP past SBP", how) << how << "dbp" << "other";
            QTest::addRow("%s DBP to the empty cuff", how) << how << "dbp" << "end";
        }
    }
    void markersKeepTheirOrder()
    {
        QFETCH(QString, how);
        QFETCH(QString, marker);
        QFETCH(QString, toward);
        // 20 s from 200 mmHg down to 0: SBP near 6 s, DBP near 10 s, and the
        // cuff empty from 19.95 s on (a pressure that reads 0 mmHg).
        auto record = storedRecord(200.0);
        QVERIFY(record->isSBPFound() && record->isDBPFound());
        const double rate = record->getSamplingRate();
        const double sbpTime = record->getSBPTime();
        const double dbpTime = record->getDBPTime();
        QVERIFY(sbpTime < dbpTime);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        QVERIFY(AppTesting::showActive(&viewer));
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->grab(); // the geometry of the last paint places the markers
        const QRect area = plot->plotRect();
        const double pps = area.width() / 60.0;
        const int y = plot->height() / 2;
        const bool sbp = marker == QLatin1String("sbp");
        const double goal = toward == QLatin1String("end") ? 19.99 : sbp ? dbpTime + 2.0 : sbpTime - 2.0;
        const auto xOf = [&](double seconds) { return area.left() + int(std::round(seconds * pps)); };

        if (how == QLatin1String("drag")) {
            QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(xOf(sbp ? sbpTime : dbpTime), y));
            // One jump, as a quick hand makes it.
            QTest::mouseMove(plot, QPoint(xOf(goal), y));
            QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(xOf(goal), y));
        } else if (how == QLatin1String("keys")) {
            plot->setFocus(Qt::TabFocusReason);
            if (!sbp)
                QTest::keyClick(plot, Qt::Key_Space);
            QCOMPARE(plot->chosenMarker(), marker);
            const Qt::Key key = goal > (sbp ? sbpTime : dbpTime) ? Qt::Key_Right : Qt::Key_Left;
            // 1-s steps, then single samples: the marker stops at the limit
            // whatever the step.
            holdKey(plot, key, Qt::ControlModifier, 15);
            holdKey(plot, key, Qt::NoModifier, 3);
        } else {
            chooseMenuEntry(sbp ? 1 : 2);
            rightClick(plot, QPoint(xOf(goal), y));
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }

        QVERIFY2(record->getSBPTime() < record->getDBPTime(),
                 qPrintable(QStringLiteral("SBP at %1 s, DBP at %2 s").arg(record->getSBPTime()).arg(record->getDBPTime())));
        QVERIFY(record->isSBPFound() && record->isDBPFound());
        QVERIFY(std::round(record->getSBP()) > 0 && std::round(record->getDBP()) > 0);
        QString why;
        if (toward == QLatin1String("end")) {
            // The last sample that still reads a pressure (0.5 mmHg or more).
            const QList<double> pressure = record->getPressure();
            qsizetype last = qsizetype(std::round(dbpTime * rate));
            while (last + 1 < pressure.size() && std::round(pressure.at(last + 1)) > 0)
                ++last;
            QCOMPARE(std::round(record->getDBPTime() * rate), double(last));
            why = QStringLiteral("DBP marker stops here: beyond it the cuff pressure is 0");
        } else if (sbp) {
            QCOMPARE(record->getSBPTime(), lastSampleBefore(dbpTime, rate));
            QCOMPARE(record->getDBPTime(), dbpTime);
            why = QStringLiteral("SBP marker stops here: it cannot pass the DBP marker");
        } else {
            QVERIFY2(record->getDBPTime() > sbpTime && record->getDBPTime() - 1.0 / rate <= sbpTime,
                     qPrintable(QStringLiteral("SBP %1 s, DBP %2 s").arg(sbpTime, 0, 'f', 6).arg(record->getDBPTime(), 0, 'f', 6)));
            QCOMPARE(record->getSBPTime(), sbpTime);
            why = QStringLiteral("DBP marker stops here: it cannot pass the SBP marker");
        }
        // What is stored is what is shown.
        QCOMPARE(markersOnDisk(record->getFilepath()), markersOf(record.get()));
        QAccessibleInterface* ppg = QAccessible::queryAccessibleInterface(plot);
        QVERIFY2(ppg->text(QAccessible::Description).contains(why), qPrintable(ppg->text(QAccessible::Description)));
        // The plot draws the marker where the record has it.
        plot->grab();
        TextRecorder recorder(plot->size());
        plot->render(&recorder);
        const QString label = sbp ? QStringLiteral("SBP %1 mmHg").arg(std::round(record->getSBP()))
                                  : QStringLiteral("DBP %1 mmHg").arg(std::round(record->getDBP()));
        QVERIFY2(recorder.texts().contains(label), qPrintable(recorder.texts().join(QStringLiteral(" | "))));

        // A move that is not held says no reason any more.
        if (how == QLatin1String("keys")) {
            const Qt::Key back = toward == QLatin1String("end") || sbp ? Qt::Key_Left : Qt::Key_Right;
            QTest::keyClick(plot, back);
            QVERIFY(!ppg->text(QAccessible::Description).contains(why));
        }
        viewer.setExperiment(nullptr);
    }

    // A record stored with its markers the wrong way round (an older
    // version's) is shown and kept as it is; a marker moved out of there is
    // held from where it can stand on.
    void storedWrongOrderStaysReadable()
    {
        auto record = storedRecord(200.0);
        const double rate = record->getSamplingRate();
        const double sbpTime = record->getSBPTime();
        const double dbpTime = record->getDBPTime();
        record->setSBPAtTime(dbpTime + 2.0);
        record->setDBPAtTime(sbpTime);
        const QString path = record->getFilepath();
        const QList<double> stored = markersOnDisk(path);
        QCOMPARE(stored, markersOf(record.get()));
        const QByteArray before = AppTesting::readAll(path);

        VasomerExperiment reread(path);
        QVERIFY(reread.reload());
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        QVERIFY(AppTesting::showActive(&viewer));
        viewer.setExperiment(&reread);
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->grab();
        QCOMPARE(markersOf(&reread), stored);
        QCOMPARE(AppTesting::readAll(path), before);
        TextRecorder recorder(plot->size());
        plot->render(&recorder);
        QVERIFY(recorder.texts().contains(QStringLiteral("SBP %1 mmHg").arg(std::round(stored[0]))));
        QVERIFY(recorder.texts().contains(QStringLiteral("DBP %1 mmHg").arg(std::round(stored[2]))));

        // SBP moves left freely past DBP, and is held from there on.
        plot->setFocus(Qt::TabFocusReason);
        holdKey(plot, Qt::Key_Left, Qt::ControlModifier, 7);
        QCOMPARE(std::round(reread.getSBPTime() * rate), std::round((dbpTime + 2.0 - 8.0) * rate));
        holdKey(plot, Qt::Key_Right, Qt::ControlModifier, 7);
        QCOMPARE(reread.getSBPTime(), lastSampleBefore(reread.getDBPTime(), rate));
        viewer.setExperiment(nullptr);
    }

    // Tab reaches the pressure plot, then the PPG plot, then goes on.
    void tabReachesBothPlots()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        auto* viewer = new ExperimentViewer;
        auto* after = new QLineEdit;
        layout->addWidget(before);
        layout->addWidget(viewer);
        layout->addWidget(after);
        window.resize(1000, 800);
        QVERIFY(AppTesting::showActive(&window));
        auto record = storedRecord(200.0, 100.0); // long enough for the scroll bar
        viewer->setExperiment(record.get());
        after->setObjectName(QStringLiteral("after"));
        before->setFocus(Qt::OtherFocusReason);
        QStringList stops;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(stops, (QStringList{"pressurePlot", "ppgPlot", "after"}));
        viewer->setExperiment(nullptr);
    }

    // The focus frame stands out from the plot's background at 3:1 or more
    // in both themes.
    void focusFrameContrast_data()
    {
        ThemeTesting::addThemeRows();
    }
    void focusFrameContrast()
    {
        QFETCH(QString, theme);
        const bool dark = theme == QLatin1String("dark");
        settings()->setColorTheme(dark ? StyleHelper::Dark : StyleHelper::Light);
        auto record = storedRecord(200.0);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        QVERIFY(AppTesting::showActive(&viewer));
        viewer.setExperiment(record.get());
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        const QColor background =
            StyleHelper::ThemeColor(QStringLiteral("--z-bg"), dark ? QColor(0x222222) : QColor(Qt::white));
        auto edge = [&] {
            QImage image(plot->size(), QImage::Format_ARGB32);
            image.fill(background);
            plot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return QColor(image.pixel(plot->width() / 2, 0));
        };
        const QColor without = edge();
        plot->setFocus(Qt::TabFocusReason);
        QVERIFY(plot->hasFocus());
        const QColor with = edge();
        QVERIFY2(ThemeTesting::contrast(with, without) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(with.name(), without.name())
                                .arg(ThemeTesting::contrast(with, without))));
        QCOMPARE(without, background);
        viewer.setExperiment(nullptr);
    }

    // Every curve stands out from the plot's background at 3:1 or more in
    // both themes, as the grab shows it.
    void curvesContrast_data()
    {
        ThemeTesting::addThemeRows();
    }
    void curvesContrast()
    {
        QFETCH(QString, theme);
        settings()->setColorTheme(AppTesting::colorThemeNamed(theme));
        auto record = storedRecord(200.0);
        ExperimentViewer viewer;
        viewer.resize(1320, 700);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setExperiment(record.get());
        // No plot keeps the focus, whose frame is coloured too.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        int curves = 0;
        for (const char* name : {"pressurePlot", "ppgPlot"}) {
            auto* plot = viewer.findChild<SignalViewer*>(QLatin1String(name));
            QVERIFY(!plot->hasFocus());
            // On the theme's background, as a page shows the plot.
            QImage image(plot->size(), QImage::Format_ARGB32);
            image.fill(StyleHelper::ThemeColor(QStringLiteral("--z-bg")));
            plot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            ThemeTesting::keepSnapshot(image, QStringLiteral("curves-%1-%2.png").arg(QLatin1String(name), theme));
            const QColor background = ThemeTesting::dominantColour(image, image.rect());
            // Coloured pixels (grid, axes and texts are grey) by hue in 10°
            // steps, leaving out those beside a pixel of another hue: where
            // one curve crosses another their blend lies on no background.
            // In each step the colours drawn often enough to be a curve's,
            // not an edge's: the one farthest from the background is the
            // curve as it shows (a small dot never covers a whole pixel).
            const int width = image.width();
            QList<int> hues(width * image.height(), -1);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < width; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) >= 40)
                        hues[y * width + x] = c.hsvHue() / 10;
                }
            auto apart = [](int a, int b) {
                const int d = std::abs(a - b);
                return b >= 0 && std::min(d, 36 - d) > 1;
            };
            QHash<int, QHash<QRgb, int>> byHue;
            int coloured = 0;
            for (int y = 1; y + 1 < image.height(); ++y)
                for (int x = 1; x + 1 < width; ++x) {
                    const int hue = hues[y * width + x];
                    if (hue < 0 || apart(hue, hues[y * width + x - 1]) || apart(hue, hues[y * width + x + 1])
                        || apart(hue, hues[(y - 1) * width + x]) || apart(hue, hues[(y + 1) * width + x]))
                        continue;
                    ++byHue[hue][image.pixel(x, y)];
                    ++coloured;
                }
            for (auto hue = byHue.cbegin(); hue != byHue.cend(); ++hue) {
                QRgb shown = 0;
                double ratio = 0.0;
                for (auto it = hue.value().cbegin(); it != hue.value().cend(); ++it) {
                    const double candidate = ThemeTesting::contrast(QColor(it.key()), background);
                    if (it.value() >= 20 && candidate > ratio) {
                        ratio = candidate;
                        shown = it.key();
                    }
                }
                if (ratio == 0.0)
                    continue; // traces, not a curve
                ++curves;
                QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: %2 on %3 at %4:1")
                                                      .arg(QLatin1String(name), QColor(shown).name(),
                                                           background.name())
                                                      .arg(ratio, 0, 'f', 2)));
            }
            QVERIFY(coloured > 0);
        }
        QVERIFY2(curves >= 3, qPrintable(QString::number(curves))); // pressure, PPG, heart rate at least
        viewer.setExperiment(nullptr);
    }

    // Titles, legends, marker labels and decimal separators in the program's
    // language, which is fixed for the run: a child process each. Every
    // number on the plots (value axes, time axis, marker and heart-rate
    // labels) reads with the language's separator, as the selectors beside
    // them do ("ФПГ +0,6 / -0,3 В"), also while the language setting already
    // names the other language for the next start.
    void plotTexts_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("otherSetting");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QString>("wrongNumber");
        const QStringList russian{"Давление [мм.рт.ст.]", "Фотоплетизмограмма (ФПГ) [В]", "Пульс [уд/мин]",
                                  "Время [с]", "Давление", "ФПГ", "Пульс", "0,3", "-0,2", "САД", "ДАД", "уд/мин",
                                  " с"};
        const QStringList english{"Pressure [mmHg]", "Photoplethysmogram (PPG) [V]", "Pulse [bpm]", "Time [s]",
                                  "Pressure", "PPG", "Pulse", "0.3", "-0.2", "SBP", "DBP", "bpm", " s"};
        QTest::newRow("Russian") << "ru_RU.UTF-8" << false << russian
                                 << QStringList{"0.3", "-0.2", "Pressure", "Time [s]"} << "\\d\\.\\d";
        QTest::newRow("Russian, English set for the next start")
            << "ru_RU.UTF-8" << true << russian << QStringList{"0.3", "-0.2", "Pressure"} << "\\d\\.\\d";
        QTest::newRow("English") << "en_US.UTF-8" << false << english << QStringList{"0,3", "-0,2", " c", " с"}
                                 << "\\d,\\d";
        QTest::newRow("English, Russian set for the next start")
            << "en_US.UTF-8" << true << english << QStringList{"0,3", "-0,2", " с"} << "\\d,\\d";
    }
    void plotTexts()
    {
        QFETCH(QString, lang);
        QFETCH(bool, otherSetting);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        QFETCH(QString, wrongNumber);
        QMap<QString, QString> environment{{QStringLiteral("LANG"), lang},
                                           {QStringLiteral("LC_ALL"), QString()},
                                           {QStringLiteral("LC_MESSAGES"), QString()},
                                           {QStringLiteral("LANGUAGE"), QString()}};
        if (otherSetting)
            environment.insert(QStringLiteral("VASOMER_OTHER_SETTING"), QStringLiteral("1"));
        const TestSupport::ChildResult child = TestSupport::runScenario(QStringLiteral("plotTexts"), environment);
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        const QStringList texts = child.output.split(QLatin1Char('\n'));
        const QString all = texts.join(QStringLiteral(" | "));
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text) || all.contains(text), qPrintable(text + QStringLiteral(" not in ") + all));
        for (const QString& text : absent)
            QVERIFY2(!all.contains(text), qPrintable(text + QStringLiteral(" in ") + all));
        QVERIFY2(!all.contains(QRegularExpression(wrongNumber)), qPrintable(all));
        // The marker and heart-rate labels: whole numbers with their units.
        const QString unit = lang.startsWith(QLatin1String("ru")) ? QStringLiteral("мм.рт.ст.") : QStringLiteral("mmHg");
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\d+ ") + QRegularExpression::escape(unit))),
                 qPrintable(all));
    }

    // Every text on both plots lies inside its plot and on no other text,
    // also in a panel as small as four devices leave at 800x600, in both
    // languages: an axis title longer than its plot is high gives way to its
    // short form rather than being cut, and keeps clear of the widest value
    // labels ("1000").
    void textsInsideThePlots_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("size");
        for (const char* lang : {"en_US.UTF-8", "ru_RU.UTF-8"}) {
            const QString language = QString::fromLatin1(lang).left(2);
            QTest::addRow("four panels at 800x600, %s", qPrintable(language)) << lang << "190x185";
            QTest::addRow("four panels at 1024x768, %s", qPrintable(language)) << lang << "300x290";
            QTest::addRow("one panel, %s", qPrintable(language)) << lang << "1300x700";
        }
    }
    void textsInsideThePlots()
    {
        QFETCH(QString, lang);
        QFETCH(QString, size);
        VASOMER_REQUIRE_LOCALE(lang);
        const TestSupport::ChildResult child = TestSupport::runScenario(
            QStringLiteral("plotTextsLaidOut"), {{QStringLiteral("LANG"), lang},
                                                 {QStringLiteral("LC_ALL"), QString()},
                                                 {QStringLiteral("LC_MESSAGES"), QString()},
                                                 {QStringLiteral("LANGUAGE"), QString()},
                                                 {QStringLiteral("VASOMER_SIZE"), size}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output, QString());
    }

    // What a PPG plot too small for all its texts gives up, in order: the
    // units of the marker labels (the axes carry them) and of the heart
    // rate, then the legends, then the heart rate's label; the results SBP
    // and DBP stay. A larger plot shows every text whole.
    void smallPlotsGiveWay_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("units");
        QTest::addColumn<bool>("legends");
        QTest::addColumn<bool>("heartRate");
        QTest::newRow("four panels at 800x600") << QSize(190, 185) << false << false << false;
        QTest::newRow("four panels at 1024x768") << QSize(300, 290) << true << true << true;
        QTest::newRow("one panel") << QSize(1300, 700) << true << true << true;
    }
    void smallPlotsGiveWay()
    {
        QFETCH(QSize, size);
        QFETCH(bool, units);
        QFETCH(bool, legends);
        QFETCH(bool, heartRate);
        auto record = storedRecord(180.0);
        QVERIFY(record->getSBP() > 0 && record->getDBP() > 0 && record->getBPM() > 0);
        ExperimentViewer viewer;
        viewer.resize(size);
        viewer.setExperiment(record.get());
        QVERIFY(AppTesting::showActive(&viewer));
        auto* plot = viewer.findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        TextRecorder recorder(plot->size());
        plot->render(&recorder);
        const QStringList texts = recorder.texts();
        const QString all = texts.join(QLatin1Char('|'));
        const auto number = [](double value) { return QString::number(value, 'f', 0); };
        const QString sbp = QStringLiteral("SBP ") + number(record->getSBP());
        const QString dbp = QStringLiteral("DBP ") + number(record->getDBP());
        const QString unit = QStringLiteral(" mmHg");
        QVERIFY2(texts.contains(units ? sbp + unit : sbp), qPrintable(all));
        QVERIFY2(texts.contains(units ? dbp + unit : dbp), qPrintable(all));
        QCOMPARE(texts.contains(QStringLiteral("PPG")), legends);
        QCOMPARE(texts.contains(QStringLiteral("Pulse")), legends);
        QCOMPARE(texts.contains(number(record->getBPM()) + QStringLiteral(" bpm")), heartRate);
        // Never a label cut or broken over two lines.
        QVERIFY2(!all.contains(QChar(0x2026)), qPrintable(all));
        QVERIFY2(!texts.contains(QStringLiteral("mmHg")), qPrintable(all));
        viewer.setExperiment(nullptr);
    }

    // A splitter moved in one viewer moves it in every other viewer, and the
    // share is kept in "Settings.xml" for the next start.
    void splitterRatioFollowsEveryViewer()
    {
        double ratio = 0.0;
        {
            ExperimentViewer first;
            ExperimentViewer second;
            first.resize(900, 700);
            second.resize(700, 500);
            first.show();
            second.show();
            auto* splitter = first.findChild<QSplitter*>();
            auto* other = second.findChild<QSplitter*>();
            QVERIFY(splitter && other);
            const QList<int> before = splitter->sizes();
            QSplitterHandle* handle = splitter->handle(1);
            const QPoint grip = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QTest::mouseMove(handle, grip + QPoint(0, 60));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 60));
            const QList<int> after = splitter->sizes();
            QCOMPARE(after.value(0), before.value(0) + 60);
            ratio = double(after[0]) / (after[0] + after[1]);
            QCOMPARE(settings()->getPressurePPGSplitterRatio(), ratio);
            const QList<int> followed = other->sizes();
            const double otherRatio = double(followed[0]) / (followed[0] + followed[1]);
            QVERIFY2(std::abs(otherRatio - ratio) < 0.01, qPrintable(QStringLiteral("%1 against %2").arg(otherRatio).arg(ratio)));
        }
        m_model.reset();
        VasomerModel restarted(m_dir->filePath(QStringLiteral("data")));
        QVERIFY(std::abs(restarted.getSettings()->getPressurePPGSplitterRatio() - ratio) < 1e-9);
        ExperimentViewer viewer;
        viewer.resize(800, 600);
        viewer.show();
        const QList<int> sizes = viewer.findChild<QSplitter*>()->sizes();
        QVERIFY(std::abs(double(sizes[0]) / (sizes[0] + sizes[1]) - ratio) < 0.01);
    }

    // The pictures a developer looks at, in both languages (a child process
    // each, since the language is fixed for a run).
    void grabs_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("English") << "en_US.UTF-8";
        QTest::newRow("Russian") << "ru_RU.UTF-8";
    }
    void grabs()
    {
        QFETCH(QString, lang);
        const TestSupport::ChildResult child = TestSupport::runScenario(
            QStringLiteral("viewerGrabs"),
            {{QStringLiteral("LANG"), lang}, {QStringLiteral("LC_ALL"), QString()},
             {QStringLiteral("LC_MESSAGES"), QString()}, {QStringLiteral("LANGUAGE"), QString()},
             {QStringLiteral("VASOMER_SNAPSHOT_DIR"), ThemeTesting::snapshotFolder(m_dir->path())}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output.trimmed(), QStringLiteral("8 saved"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestExperimentViewer)
#include "tst_experimentviewer.moc"
