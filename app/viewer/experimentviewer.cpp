#include "experimentviewer.h"

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/viewer/signalviewer.h"
#include "core/helpers/connectionhelper.h"
#include "core/text/languagecontext.h"
#include "devices/markerlimits.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "widgets/controls/alertlabel.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// What a marker drag can change.
QList<double> markerValues(VasomerExperiment* record)
{
    return {record->getSBP(), record->getSBPTime(), record->getDBP(), record->getDBPTime()};
}

// Translated once per run: the interface language changes only with a restart.
struct PlotTexts
{
    QString pressure, mmHg, ppg, photoplethysmogram, bpm, pulse, volt, second, time, sbp, dbp;
    QString pressureTitle, pressureShortTitle, ppgTitle, ppgShortTitle, pulseTitle, pulseShortTitle, timeTitle;
    // The plots' names for a screen reader.
    QString pressureName, ppgName;
    // The interface language these texts are in; empty where none was loaded.
    QString language;

    PlotTexts()
    {
        language = LanguageContext::currentLanguage();
        pressure = QCoreApplication::translate("Generic", "Pressure");
        mmHg = QCoreApplication::translate("Generic", "mmHg");
        ppg = QCoreApplication::translate("Generic", "PPG");
        photoplethysmogram = QCoreApplication::translate("Generic", "Photoplethysmogram");
        bpm = QCoreApplication::translate("Generic", "bpm");
        pulse = QCoreApplication::translate("Generic", "Pulse");
        volt = QCoreApplication::translate("Generic", "V");
        second = QCoreApplication::translate("Generic", "s");
        time = QCoreApplication::translate("Generic", "Time");
        sbp = QCoreApplication::translate("Generic", "SBP");
        dbp = QCoreApplication::translate("Generic", "DBP");
        pressureTitle = pressure + QStringLiteral(" [") + mmHg + QStringLiteral("]");
        pressureShortTitle = QStringLiteral("[") + mmHg + QStringLiteral("]");
        ppgTitle = photoplethysmogram + QStringLiteral(" (") + ppg + QStringLiteral(") [") + volt + QStringLiteral("]");
        ppgShortTitle = ppg + QStringLiteral(" [") + volt + QStringLiteral("]");
        pulseTitle = pulse + QStringLiteral(" [") + bpm + QStringLiteral("]");
        pulseShortTitle = QStringLiteral("[") + bpm + QStringLiteral("]");
        timeTitle = time + QStringLiteral(" [") + second + QStringLiteral("]");
        pressureName = pressure;
        ppgName = photoplethysmogram + QStringLiteral(" (") + ppg + QStringLiteral(")");
    }
};

const PlotTexts& texts()
{
    static const PlotTexts instance;
    return instance;
}

const QColor PPGColor(0xCC4444);
const QColor HeartRateColor(0x119911);

bool isDark()
{
    return StyleHelper::Instance() && StyleHelper::Instance()->isDark();
}

// The dark blue and brown of the light theme read at about 2:1 and 1.2:1 on
// the dark background; lighter shades of them keep 3:1 there, the amplitude's
// also where its small dots blend into the background.
QColor pressureColor()
{
    return isDark() ? QColor(0x4488CC) : QColor(0x115599);
}

QColor amplitudeColor()
{
    return isDark() ? QColor(0xE08040) : QColor(0x661100);
}

QColor markerColor()
{
    return isDark() ? QColor(0xCCCCCC) : QColor(Qt::black);
}

// The plots' focus frame: 3:1 or more against the theme's background (light
// 6.4:1 on white, dark 7.6:1 on #222222), apart from the curve colours.
QColor focusColor()
{
    return isDark() ? QColor(0x8AB4F8) : QColor(0x1A5FB4);
}

// A marker that holds no result reads "?", as the records table shows it.
// The short form, for a plot too narrow for the whole label, leaves out the
// unit, which the pressure axis shows.
QString pressureLabel(const QString& name, double seconds, double value, bool withUnit = true)
{
    const QString number = VasomerExperiment::isMarkerFound(seconds, value) ? QString::number(value, 'f', 0)
                                                                            : QStringLiteral("?");
    const QString label = name + QLatin1Char(' ') + number;
    return withUnit ? label + QLatin1Char(' ') + texts().mmHg : label;
}

// The heart rate as a line through consecutive beats only: where beats are
// missing (the cuff held the pulse back, or a beat did not qualify) nothing
// was measured, and a line across the gap would invent a rate. A point's
// previous beat lies one interval (60 / rate) before it.
QList<QPointF> heartRateCurve(const QList<QPointF>& points, double samplingRate)
{
    QList<QPointF> curve;
    curve.reserve(points.size() * 2);
    const double tolerance = samplingRate > 0 ? 0.5 / samplingRate : 1e-6;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF& point = points.at(i);
        if (i > 0 && point.y() > 0) {
            const double previousBeat = point.x() - 60.0 / point.y();
            if (std::abs(previousBeat - points.at(i - 1).x()) > tolerance)
                curve.append(QPointF(point.x(), qQNaN()));
        }
        curve.append(point);
    }
    return curve;
}

// The separator of the language the plot texts are in, so that a plot's
// numbers read like the selectors' ("ФПГ +0,6 / -0,3 В") beside it; the
// language setting where no translation was loaded.
QString decimalSeparator()
{
    if (!texts().language.isEmpty())
        return QLocale(texts().language).decimalPoint();
    VasomerSettings* s = VasomerModel::currentSettings();
    return s && s->getLanguage() == VasomerSettings::ru_RU ? QStringLiteral(",") : QStringLiteral(".");
}

} // namespace

struct ExperimentViewer::Private
{
    SignalViewer* pressurePlot = nullptr;
    SignalViewer* ppgPlot = nullptr;
    QSplitter* splitter = nullptr;
    // In the plots' place when the record's signal file cannot be read.
    AlertLabel* unreadable = nullptr;
    QPointer<VasomerExperiment> record;
    ConnectionHelper ownConnections;
    ConnectionHelper recordConnections;
    // A drag started on this record: its release saves the ".exp" once when
    // a marker moved.
    bool dragging = false;
    // SBP, SBPTime, DBP and DBPTime when the drag began.
    QList<double> markersBeforeDrag;
    // The PPG plot's window, kept across redraws of the same stored record
    // (a redraw in stored mode would return it to the start).
    int offset = 0;
    // Why the last move of a marker stopped short, said after the results
    // until a marker moves freely again.
    QString limitNote;

    void applySplitterRatio(VasomerSettings* s)
    {
        if (!s)
            return;
        const double r = s->getPressurePPGSplitterRatio();
        splitter->setSizes({int(std::trunc(r * 1000)), int(std::trunc((1 - r) * 1000))});
    }
};

ExperimentViewer::ExperimentViewer(QWidget* parent) : QWidget(parent), d(new Private)
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->splitter = new QSplitter(Qt::Vertical);
    d->splitter->setChildrenCollapsible(false);

    d->pressurePlot = new SignalViewer;
    d->pressurePlot->setObjectName(QStringLiteral("pressurePlot"));
    d->pressurePlot->setTimeAxisOnTop();
    d->pressurePlot->setMinimumHeight(100);
    d->ppgPlot = new SignalViewer;
    d->ppgPlot->setObjectName(QStringLiteral("ppgPlot"));
    d->ppgPlot->setMinimumHeight(100);
    d->ppgPlot->setScrollBarEnabled(true);

    if (StyleHelper::Instance())
        d->ownConnections << connect(StyleHelper::Instance(), &StyleHelper::changed, this, [this] {
            applyTheme();
            updateGraphics(); // the marker colour follows the theme too
        });
    applyTheme();

    VasomerSettings* s = VasomerModel::currentSettings();
    d->ppgPlot->setDecimalSeparator(decimalSeparator());
    d->pressurePlot->setDecimalSeparator(decimalSeparator());
    d->pressurePlot->setAccessibleName(texts().pressureName);
    d->ppgPlot->setAccessibleName(texts().ppgName);

    d->splitter->addWidget(d->pressurePlot);
    d->splitter->addWidget(d->ppgPlot);
    d->ppgPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    d->ownConnections << connect(d->ppgPlot, &QWidget::customContextMenuRequested, this,
                                 &ExperimentViewer::showPlotMenu);

    d->applySplitterRatio(s);
    if (s) {
        d->ownConnections << connect(d->splitter, &QSplitter::splitterMoved, this,
                                     &ExperimentViewer::storeSplitterRatio);
        d->ownConnections << connect(s, &VasomerSettings::changedPressurePPGSplitterRatio, this,
                                     [this] { d->applySplitterRatio(VasomerModel::currentSettings()); });
    }
    layout->addWidget(d->splitter);
    d->unreadable = new AlertLabel;
    d->unreadable->setObjectName(QStringLiteral("unreadableSignals"));
    layout->addWidget(d->unreadable, 0, Qt::AlignTop);
    if (s) {
        d->ownConnections << connect(s, &VasomerSettings::changedVisualScale, this, &ExperimentViewer::updateGraphics);
        d->ownConnections << connect(s, &VasomerSettings::changedPulseAxisLimit, this,
                                     &ExperimentViewer::updateGraphics);
        d->ownConnections << connect(s, &VasomerSettings::changedPressureLimit, this,
                                     &ExperimentViewer::updateGraphics);
    }

    d->ownConnections << connect(d->ppgPlot, &SignalViewer::markerMoveStarted, this,
                                 &ExperimentViewer::beginMarkerMove);
    d->ownConnections << connect(d->ppgPlot, &SignalViewer::markerMoveStopped, this,
                                 &ExperimentViewer::endMarkerMove);
    d->ownConnections << connect(d->ppgPlot, &SignalViewer::offsetSecondsChanged, this, [this](int offset) {
        d->offset = offset;
        d->pressurePlot->setOffsetSeconds(offset);
    });
    d->ownConnections << connect(d->ppgPlot, &SignalViewer::markerUpdated, this, &ExperimentViewer::moveMarker);

    updateGraphics();
}

void ExperimentViewer::applyTheme()
{
    const bool dark = isDark();
    for (SignalViewer* plot : {d->pressurePlot, d->ppgPlot}) {
        plot->setAxisColor(dark ? QColor(0xCCCCCC) : QColor(0x000002));
        plot->setMajorGridColor(dark ? QColor(0x555555) : QColor(0xAAAAAA));
        plot->setMinorGridColor(dark ? QColor(0x333333) : QColor(0xDDDDDD));
        plot->setBackgroundColor(
            StyleHelper::ThemeColor(QStringLiteral("--z-bg"), dark ? QColor(0x222222) : QColor(Qt::white)));
        plot->setFocusColor(focusColor());
    }
}

void ExperimentViewer::showPlotMenu(const QPoint& pos)
{
    if (!d->record || d->ppgPlot->getTotalSeconds() < 2.0)
        return;
    const double t = d->ppgPlot->secondsAt(pos.x());
    const QString colour = isDark() ? QStringLiteral("#FFF") : QStringLiteral("#303030");
    const QIcon markerIcon = StyleHelper::ColoredIcon(QStringLiteral(":/icons/label_outline.svg"), colour, colour);
    QMenu menu(this);
    connect(menu.addAction(markerIcon, tr("Place SBP marker here")), &QAction::triggered, this, [this, t] {
        if (d->record)
            placeMarker(true, t);
    });
    connect(menu.addAction(markerIcon, tr("Place DBP marker here")), &QAction::triggered, this, [this, t] {
        if (d->record)
            placeMarker(false, t);
    });
    menu.addSeparator();
    connect(menu.addAction(StyleHelper::ColoredIcon(QStringLiteral(":/resources/images/calculate.svg"), colour,
                                                    colour),
                           tr("Recalculate experiment")),
            &QAction::triggered, this, [this] {
                if (d->record)
                    d->record->recalculate(true);
            });
    menu.exec(d->ppgPlot->mapToGlobal(pos));
}

void ExperimentViewer::storeSplitterRatio()
{
    VasomerSettings* s = VasomerModel::currentSettings();
    const QList<int> sizes = d->splitter->sizes();
    if (!s || sizes.size() != 2 || sizes[0] + sizes[1] <= 0)
        return;
    const double ratio = double(sizes[0]) / double(sizes[0] + sizes[1]);
    // The setter announces the change and saves "Settings.xml".
    s->setPressurePPGSplitterRatio(ratio);
}

void ExperimentViewer::beginMarkerMove()
{
    if (!d->record)
        return;
    d->dragging = true;
    d->markersBeforeDrag = markerValues(d->record);
    d->record->setAutoSave(false);
}

void ExperimentViewer::endMarkerMove()
{
    // Every release ends here, also a plain click: only a marker that moved
    // writes, once, when it is let go.
    if (!d->record || !d->dragging)
        return;
    d->dragging = false;
    d->record->setAutoSave(true);
    if (markerValues(d->record) != d->markersBeforeDrag)
        d->record->save();
}

void ExperimentViewer::moveMarker(const QString& tag, double seconds, QString& text)
{
    VasomerExperiment* record = d->record;
    const bool sbp = tag == QLatin1String("sbp");
    if (!record || (!sbp && tag != QLatin1String("dbp")))
        return;
    // A marker at 0 s is one that was not found: dragged to the very start
    // it stays on the first sample after it.
    const double rate = record->getSamplingRate();
    if (seconds <= 0 && rate > 0)
        seconds = 1.0 / rate;
    placeMarker(sbp, seconds);
    text = sbp ? pressureLabel(texts().sbp, record->getSBPTime(), record->getSBP())
               : pressureLabel(texts().dbp, record->getDBPTime(), record->getDBP());
}

void ExperimentViewer::placeMarker(bool sbp, double seconds)
{
    VasomerExperiment* record = d->record;
    const MarkerLimits::Marker marker = sbp ? MarkerLimits::Marker::SBP : MarkerLimits::Marker::DBP;
    const MarkerLimits::Move move =
        MarkerLimits::of(*record).move(marker, sbp ? record->getSBPTime() : record->getDBPTime(), seconds);
    if (sbp)
        record->setSBPAtTime(move.seconds);
    else
        record->setDBPAtTime(move.seconds);
    const PlotTexts& t = texts();
    const QString name = sbp ? t.sbp : t.dbp;
    const QString noteBefore = d->limitNote;
    switch (move.limit) {
    case MarkerLimits::Limit::OtherMarker:
        d->limitNote = tr("%1 marker stops here: it cannot pass the %2 marker").arg(name, sbp ? t.dbp : t.sbp);
        break;
    case MarkerLimits::Limit::NoPressure:
        d->limitNote = tr("%1 marker stops here: beyond it the cuff pressure is 0").arg(name);
        break;
    case MarkerLimits::Limit::None:
        d->limitNote.clear();
        break;
    }
    // The plot drew the marker where it was asked to go; it goes back to
    // where it stopped, and the reason follows the results.
    if (move.seconds != seconds || d->limitNote != noteBefore)
        updateGraphics();
    if (move.limit != MarkerLimits::Limit::None) {
        // Said again at every try, also when the reason has not changed.
        QAccessibleEvent event(d->ppgPlot, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

ExperimentViewer::~ExperimentViewer()
{
    d->recordConnections.clear();
    d->ownConnections.clear();
}

void ExperimentViewer::setExperiment(VasomerExperiment* record)
{
    d->recordConnections.clear();
    if (d->record && d->dragging)
        d->record->setAutoSave(true);
    d->dragging = false;
    d->record = record;
    d->offset = 0;
    d->limitNote.clear();
    if (record) {
        d->recordConnections << connect(record, &VasomerExperiment::bpResetted, this,
                                        &ExperimentViewer::updateGraphics);
        d->recordConnections << connect(record, &VasomerExperiment::dataUpdated, this,
                                        &ExperimentViewer::updateGraphics);
        d->recordConnections << connect(record, &ZRSettings::filePathChanged, this, &ExperimentViewer::updateGraphics);
        d->recordConnections << connect(record, &VasomerExperiment::changedSBP, this,
                                        &ExperimentViewer::updateGraphics);
        d->recordConnections << connect(record, &VasomerExperiment::changedDBP, this,
                                        &ExperimentViewer::updateGraphics);
    }
    updateGraphics();
}

VasomerExperiment* ExperimentViewer::getExperiment() const
{
    return d->record;
}

QString ExperimentViewer::resultsText(double sbp, double sbpTime, double dbp, double dbpTime, double bpm)
{
    const QString rate = bpm > 0 && std::isfinite(bpm) ? QString::number(bpm, 'f', 0) : QStringLiteral("?");
    return pressureLabel(texts().sbp, sbpTime, sbp) + QStringLiteral(", ") + pressureLabel(texts().dbp, dbpTime, dbp)
        + QStringLiteral(", ") + rate + QLatin1Char(' ') + texts().bpm;
}

void ExperimentViewer::updateGraphics()
{
    const PlotTexts& t = texts();
    VasomerSettings* s = VasomerModel::currentSettings();
    const double visible = s ? double(s->getVisualScale()) : 60.0;
    d->pressurePlot->setVisibleSeconds(visible);
    d->ppgPlot->setVisibleSeconds(visible);
    d->ppgPlot->setTitle(t.timeTitle);
    d->pressurePlot->setTitle(t.timeTitle);

    const auto [pmax, pmin] = VasomerSettings::pressureLimitRange(
        s ? s->getPressureLimit() : VasomerSettings::Pressure_200_50);
    Q_UNUSED(pmin)
    const auto [vmax, vmin] = VasomerSettings::pulseAxisRange(
        s ? s->getPulseAxisLimit() : VasomerSettings::PulseAxis_0_600_m300);

    double rate = 1000.0;
    QList<double> pressure, pulse;
    QList<QPointF> heartRate, amplitude;
    QList<SignalMarker> markers;
    double top = pmax;
    VasomerExperiment* record = d->record;
    // Empty plots under the record's markers would say that it holds no
    // measurement: it is its file that cannot be read.
    const QString unreadable = record ? record->signalFileError() : QString();
    if (!unreadable.isEmpty()) {
        const QString text = tr("The signal file \"%1\" of this record cannot be read: %2. The record keeps its "
                                "results: %3.")
                                 .arg(QFileInfo(VasomerExperiment::edfPathFor(record->getFilepath())).fileName(),
                                      unreadable,
                                      resultsText(record->getSBP(), record->getSBPTime(), record->getDBP(),
                                                  record->getDBPTime(), record->getBPM()));
        d->splitter->hide();
        d->unreadable->setAlert(text);
        return;
    }
    d->unreadable->setAlert(QString());
    d->splitter->show();
    bool stored = false;
    QString summary;
    if (record) {
        stored = !record->getFilepath().isEmpty();
        d->ppgPlot->setStoredMode(stored);
        rate = record->getSamplingRate();
        pressure = record->getPressure();
        pulse = record->getPulse();
        heartRate = heartRateCurve(record->getHeartRatePoints(), rate);
        amplitude = record->getPulseAmplitudePoints();
        const double bpm = record->getBPM();
        const double sbp = record->getSBP();
        const double dbp = record->getDBP();
        const double sbpTime = record->getSBPTime();
        const double dbpTime = record->getDBPTime();
        summary = resultsText(sbp, sbpTime, dbp, dbpTime, bpm);
        if (!qobject_cast<VasomerOnlineExperiment*>(record)) {
            double m = 0.0;
            for (double v : std::as_const(pressure))
                m = std::max(m, v);
            top = std::max(120.0, (std::trunc(std::ceil(m / 10.0)) + 1) * 10.0);
        }
        const QColor colour = markerColor();
        // The heart rate's short form is its number: the pulse axis beside it
        // is in bpm.
        if (bpm > 0) {
            markers << SignalMarker(QStringLiteral("bpm"), QString::number(bpm, 'f', 0) + QLatin1Char(' ') + t.bpm,
                                    bpm, 0, 1000, colour, SignalMarker::DottedLine, SignalMarker::Horizontal,
                                    QTextOption(Qt::AlignRight));
            markers.last().shortText = QString::number(bpm, 'f', 0);
        }
        // Without a systolic result there is nothing to mark; an older file's
        // noise at 0 s is no result either.
        if (record->isSBPFound()) {
            markers << SignalMarker(QStringLiteral("sbp"), pressureLabel(t.sbp, sbpTime, sbp), sbpTime, 0, rate,
                                    colour, SignalMarker::DashedLine, SignalMarker::Vertical,
                                    QTextOption(Qt::AlignRight));
            markers.last().shortText = pressureLabel(t.sbp, sbpTime, sbp, false);
            markers << SignalMarker(QStringLiteral("dbp"), pressureLabel(t.dbp, dbpTime, dbp), dbpTime, 0, rate,
                                    colour, SignalMarker::DashedLine, SignalMarker::Vertical,
                                    QTextOption(Qt::AlignRight));
            markers.last().shortText = pressureLabel(t.dbp, dbpTime, dbp, false);
        }
    }

    d->pressurePlot->setGraph(SignalGraph(t.pressureTitle, t.pressureShortTitle, t.pressure, -10, top + 20, 1.0,
                                          pressureColor(), rate, pressure, SignalGraph::Polyline));
    const int keptOffset = d->offset;
    d->ppgPlot->setData({SignalGraph(t.ppgTitle, t.ppgShortTitle, t.ppg, vmin, vmax, 1.0, PPGColor, rate, pulse,
                                     SignalGraph::Polyline),
                         SignalGraph(t.pulseTitle, t.pulseShortTitle, t.pulse, 0, 1000, 1.0, HeartRateColor, rate, heartRate,
                                     SignalGraph::Polyline),
                         SignalGraph(QString(), QString(), QString(), vmin, vmax, 1.0, amplitudeColor(), rate,
                                     amplitude, SignalGraph::Dots)},
                        markers);
    // A stored record keeps its window across redraws (a marker drag redraws);
    // the plot alone would return it to the start on every redraw.
    if (stored && keptOffset > 0)
        d->ppgPlot->setOffsetSeconds(keptOffset);
    d->pressurePlot->setSummary(summary);
    d->ppgPlot->setSummary(d->limitNote.isEmpty() ? summary : summary + QStringLiteral(". ") + d->limitNote);
}
