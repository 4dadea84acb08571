#pragma once

#include <QObject>
#include <Qt>

#include <cstdint>

// Key presses and releases of the whole desktop as Qt signals, each key once
// as its Windows virtual-key code and once as a Qt key.
//
// On Windows a low-level keyboard hook sees keys also while the application
// has no focus. Elsewhere only the keys that reach the application's own
// windows are seen (see core/platform/platformkeyboard.h).
//
// A process-wide object that is never destroyed. Install and remove the hook
// from the GUI thread; the signals are emitted there.
class GlobalKeyboard : public QObject
{
    Q_OBJECT

public:
    static GlobalKeyboard* Instance();

    // Installs the hook unless one is installed.
    static void Install();
    static void Uninstall();
    static bool IsInstalled();

    bool isInstalled() const;
    // True when a hook is installed afterwards; false after a removal.
    bool setInstalled(bool on);

    // Inject a key as if it had been pressed or released.
    static void emitKeyPressed(Qt::Key key);
    static void emitKeyReleased(Qt::Key key);

    // The Qt key of a virtual-key code, 0 when the key table has none;
    // getQKey gives Qt::Key_unknown in place of 0.
    static Qt::Key getQKeyIndex(uint vk);
    static Qt::Key getQKey(uint vk);

signals:
    void keyPressedRaw(uint32_t key);
    void keyPressed(Qt::Key key);
    void keyReleasedRaw(uint32_t key);
    void keyReleased(Qt::Key key);

private:
    GlobalKeyboard();
    ~GlobalKeyboard() override;

    // The hook reports a key: the Qt key first, then the raw code.
    void report(bool pressed, uint32_t vk);
};
