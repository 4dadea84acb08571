#pragma once

// The experiment page as the main window holds it, and what its tests look
// at in it.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/viewer/experimentviewer.h"
#include "devices/basevasomerdevice.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "tests/devices/simulatedclock.h"
#include "widgets/theme/stylehelper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator64>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace PageTesting {

// The page as the main window holds it: its header widgets in a strip above
// it, all of them shown, as the main window does when the page comes up.
class Host : public QWidget
{
public:
    Host()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* strip = new QWidget;
        auto* stripLayout = new QHBoxLayout(strip);
        stripLayout->setContentsMargins(8, 8, 8, 8);
        page = new PageExperimentMulti;
        for (QWidget* widget : page->getHeaderWidgets()) {
            stripLayout->addWidget(widget);
            widget->show();
        }
        layout->addWidget(strip);
        layout->addWidget(page, 1);
        StyleHelper::Instance()->setStyledBackground(strip, QStringLiteral("--z-bg"));
        m_strip = stripLayout;
        QObject::connect(page, &PageExperimentMulti::headerChanged, this, [this] { fitHeader(); });
        fitHeader();
    }

    // The header gives up as little room as it takes to fit the strip, as
    // the main window has it do in its top panel.
    void fitHeader()
    {
        const int width = m_strip->parentWidget()->width();
        for (int count = 0; count <= PageExperimentMulti::headerCompactions(); ++count) {
            page->compactHeader(count, page->width());
            for (QWidget* widget : page->getHeaderWidgets())
                widget->updateGeometry();
            m_strip->invalidate();
            if (m_strip->minimumSize().width() <= width)
                return;
        }
    }

    QPushButton* button(const QString& name) const { return findChild<QPushButton*>(name); }
    QComboBox* selector(int index) const
    {
        // Header order: pressure limits, time axis, PPG axis.
        QList<QComboBox*> boxes;
        for (QWidget* widget : page->getHeaderWidgets())
            boxes << widget->findChildren<QComboBox*>();
        return boxes.value(index);
    }

    PageExperimentMulti* page = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitHeader();
    }

private:
    QHBoxLayout* m_strip = nullptr;
};

inline QLabel* idLabel(VasomerDeviceView* panel)
{
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text() == panel->getDevice()->getId())
            return label;
    return nullptr;
}

inline VasomerOnlineExperiment* liveRecord(VasomerDeviceView* panel)
{
    auto* viewer = panel->findChild<ExperimentViewer*>();
    return viewer ? qobject_cast<VasomerOnlineExperiment*>(viewer->getExperiment()) : nullptr;
}

// Panels the page lays out (in grid cells or tabs), in the order it shows
// them; the others are out of the page.
inline QList<VasomerDeviceView*> shownPanels(PageExperimentMulti* page)
{
    QMap<QString, VasomerDeviceView*> byId;
    for (VasomerDeviceView* panel : page->devicePanels())
        if (page->isAncestorOf(panel))
            byId.insert(panel->getDevice()->getId(), panel);
    return byId.values();
}

inline void click(QPushButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// The model's simulated devices on a test's clock (see SimulatedClock),
// those there now and those made later. The clock outlives this object, as
// the model may.
class SimulatedTime
{
public:
    explicit SimulatedTime(VasomerModel* model) : m_model(model)
    {
        auto time = m_time;
        model->setSimulationClock([time] { return time->now(); }, [time] { return time->nextRandom(); });
    }

    // Every simulated device's ticks for `ms` of simulated time, in the order
    // the model lists them. Posted events (layouts, paintings) are delivered
    // once a simulated second, as the event loop would; timers are not run.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 1000) {
            QList<VirtualVasomerDevice*> devices;
            for (BaseVasomerDevice* device : m_model->getDevices())
                if (auto* simulated = qobject_cast<VirtualVasomerDevice*>(device))
                    devices << simulated;
            m_time->run(devices, std::min(1000, ms - t));
            QCoreApplication::sendPostedEvents();
        }
        QCoreApplication::sendPostedEvents();
    }

    // Runs a simulated second at a time until `done` holds or `limitMs` have
    // passed; returns whether it holds.
    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int t = 0; t < limitMs && !done(); t += 1000)
            run(1000);
        return done();
    }

private:
    VasomerModel* m_model;
    std::shared_ptr<::SimulatedClock> m_time = std::make_shared<::SimulatedClock>();
};

// Runs the layout requests that a change posted, as the event loop would
// before the next painting, so that a grab shows the settled page.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace PageTesting
