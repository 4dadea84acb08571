#pragma once

#include "app/common/vasomerbasepage.h"

#include <memory>

class BaseVasomerDevice;
class VasomerDeviceView;

// The page on which measurements are made: one device panel for every device
// the model knows, in a grid or in tabs, with the buttons that act on all
// devices at once, the pressure-limit and plot-scale selectors and the advice
// on measuring beside them. The main window shows the header widgets in its
// top panel while this page is current.
//
// Panels are made as devices appear and are kept for the whole run, hidden
// while their device is away, so a live record and its unsaved measurement
// survive every unplug, rediscovery and relayout.
class PageExperimentMulti : public VasomerBasePage
{
    Q_OBJECT

public:
    // The header widgets are made in `headerParent`, the panel that shows
    // them, hidden until it lays them out; without one, in a hidden bar of
    // the page's own.
    explicit PageExperimentMulti(QWidget* parent = nullptr, QWidget* headerParent = nullptr);
    ~PageExperimentMulti() override;

    QString title() const override;
    QString icon() const override;

    // Every panel made so far, in the order their devices appeared.
    QList<VasomerDeviceView*> devicePanels() const;

    // The header gives up room, in a fixed order, until the panel holding it
    // takes no more than `width`, and takes it back where there is room.
    // Whoever holds the header beside widgets of its own fits this first and
    // then its own widgets in what is left.
    void fitHeader(int width);

protected:
    // A narrow window leaves the suggestions switch its icon alone, so that
    // the selectors in the top panel keep their whole entries.
    void resizeEvent(QResizeEvent* event) override;

signals:
    // One of the panels saved a record.
    void newRecordSaved();
    // The header gave up or took back room by itself (the page changed size,
    // the all-device buttons came or went).
    void headerFitted();

private:
    // The constructor's parts, in the order it puts the page together.
    void buildDeviceArea();
    QWidget* buildTopBar(QWidget* headerParent);
    void connectControls();
    void connectModel();

    void addDevice(BaseVasomerDevice* device);
    void scanDevices();
    void relayout();
    void orderTabStops(const QList<VasomerDeviceView*>& shown);
    void updateAllDeviceButtons();

    // The all-device actions, each on every panel whose device is in the
    // state it fits, in the order the devices appeared; the panels' own
    // guards keep the rest alone.
    void startAllDevices();
    void stopAllDevices();
    void measureOnAllDevices();
    void abortAllDevices();

    // The switches in the header.
    void showInGrid();
    void showInTabs();
    void showSuggestions(bool shown);

    struct Private;
    std::unique_ptr<Private> const d;
};
