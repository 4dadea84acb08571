#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class BaseVasomerDevice;
class QLineEdit;
class QPushButton;

// The live panel of one measurement device: a header strip with the device's
// state, its id, the buttons that drive a measurement (Turn on, Turn off,
// Measure, Abort, Save), a button naming the last saved record, the heart
// rate and the rodent and comment editors, and under it a record viewer that
// draws the pressure and PPG curves while the device streams.
//
// The panel owns one live record, which mirrors the device's history on every
// data frame, is analysed when a measurement ends and is saved as a record
// file pair in the model's records folder. It does not own the device.
//
// A panel made without a device has no children and acts as not connected.
class VasomerDeviceView : public QWidget
{
    Q_OBJECT
public:
    explicit VasomerDeviceView(BaseVasomerDevice* device, QWidget* parent = nullptr);
    ~VasomerDeviceView() override;

    // Null when the panel was made without one or the device is gone.
    BaseVasomerDevice* getDevice() const;
    bool isConnected() const;
    // The device's description (HTML) as last taken from it, for the mouse.
    QString getDescription() const;
    // The same lines as plain text. The page shows them as the tooltip of
    // the panel's tab, which assistive technology reads as the tab's
    // description: there the markup would be read aloud.
    QString getPlainDescription() const;
    // A measurement has ended and been analysed, and its record has not been
    // saved since: closing the program or starting afresh now would lose it.
    // Meanwhile a copy of it waits in the model's recovery folder, for the
    // next start should the program end without a word (RecoveryKeeper).
    bool hasUnsavedRecord() const;
    // While the copy of the unsaved measurement cannot be written, the
    // warning the panel shows (naming the folder and the system's reason);
    // empty otherwise.
    QString protectionWarning() const;
    // The device measures.
    bool isMeasuring() const;
    // Saves the live record as the Save button does; false (after the warning
    // the button shows too) when it could not be written.
    bool saveRecord();
    // The user let the unsaved measurement go: nothing asks about it again,
    // and its recovery copy goes. The record itself stays until the panel
    // starts afresh.
    void discardRecord();

public slots:
    // What the buttons do; each returns false and does nothing when the
    // device is not in a state that allows it. Turn on and Measure start a
    // fresh record: over an unsaved measurement they first ask whether to
    // save it, and do nothing when the user stays.
    bool turnOn();
    bool turnOff();
    bool measure();
    bool abort();
    // Saved records carry the device serial number in their names.
    void setAppendSN(bool append);
    void setIdVisible(bool visible);

    // A panel's least width follows the width it was last given: its editors
    // take a share of it. Before it is offered a narrower width, it lets
    // that share go (the editors at their least); once laid out in what it
    // got, it fits its captions and editors to that again.
    void releaseWidth();
    void fitWidth();

signals:
    void newRecordSaved();
    void tooltipUpdated();
    // hasUnsavedRecord() changed.
    void unsavedChanged();

protected slots:
    void connectToDevice();
    void manageButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Takes the keys held at a right click on the connection indicator,
    // Save's enabling, which changes its icon, and the editors' paints and
    // focus leaving, on which they are made to show their texts' starts.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildIndicators(bool serial);
    void buildButtons();
    void buildEditors();
    void buildLayout();
    // The buttons' clicks and the indicator's menu; the live record's date
    // and heart rate.
    void connectControls(bool serial);
    void connectRecord();
    void updateCaptions();
    int stripWidthWithoutEditors() const;
    int editorsWidth(int editorWidth) const;
    // The editors in a second row under the strip, or at the strip's end.
    void placeEditors(bool below);
    int stripWidthWithHeartRate() const;
    void placeHeartRate(bool below);
    // Gives the focus that `lost` held back among the action buttons: to
    // `lost` itself while it can take it, else to the button that took its
    // place, else to the first that can; whether one could. `takes` says
    // which can (by default those shown and enabled).
    bool keepActionFocus(QPushButton* lost, const std::function<bool(QPushButton*)>& takes = {});
    void updateIdAndSN();
    void updateRecordButton();
    void updateProtection();
    bool saveLiveRecord();
    void setUnsaved(bool unsaved);
    // The device's measurement has ended (or the device was closed, which
    // ends one whether or not it ran).
    void measurementStopped();
    // The finished record's result in words: SBP, DBP and heart rate, or
    // that no blood pressure was found.
    QString resultMessage() const;
    // Tells assistive technology `message`, after the device's name where
    // several devices run.
    void announce(const QString& message);
    void openSavedRecord();
    void showSaveIcon();
    void fitPlaceholder(QLineEdit* editor, int width);
    void showTextStart(QLineEdit* editor, bool focusLeft);
    void showServiceMenu(Qt::KeyboardModifiers modifiers);
    void showServiceDialog();

    struct Private;
    std::unique_ptr<Private> const d;
};
