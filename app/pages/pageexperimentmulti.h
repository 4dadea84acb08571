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

    // The ways the header gives up room where its holder has too little, in
    // the order they are given up, each on top of those before it: the
    // suggestions switch its caption, the scale selectors their icons, the
    // pressure-limit selector its icon, the all-device buttons their wider
    // gaps. Whoever holds the header (the main window's top panel) chooses
    // how many; `width` is the room the page has, below which the
    // suggestions switch shows its icon alone in any case.
    static int headerCompactions();
    void compactHeader(int compactions, int width);

protected:
    // A new width may change what the header can show.
    void resizeEvent(QResizeEvent* event) override;

signals:
    // One of the panels saved a record.
    void newRecordSaved();
    // The header needs to be fitted anew: the page changed its width, the
    // all-device buttons came or went.
    void headerChanged();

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
