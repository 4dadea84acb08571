#pragma once

#include <QtGlobal>

#include <functional>

// Key presses and releases for the whole desktop, reported as Windows
// virtual-key codes on every system so that callers keep one key table.
//
// Windows: a low-level keyboard hook for all threads of the desktop, so keys
// are seen also while the application has no focus. Elsewhere no such hook
// exists for an ordinary program: an application-wide event filter stands in,
// and it sees only the keys that reach this application's windows (those that
// trigger an application shortcut, or go to a window blocked by a modal one,
// are not seen).
//
// One hook per process, installed and removed from the GUI thread; the
// handler runs on that thread.
namespace Platform {

// `pressed` is true for a key press, false for a release.
using KeyboardHandler = std::function<void(bool pressed, quint32 virtualKey)>;

// Installs the hook with this handler unless one is installed already (the
// installed one and its handler then stay). True when a hook is installed
// afterwards.
bool installKeyboardHook(KeyboardHandler handler);

// Removes the hook; nothing when none is installed.
void removeKeyboardHook();

bool keyboardHookInstalled();

// The Windows virtual-key code of a Qt key, 0 when it has none. The native
// key (an X11 keysym, 0 when unknown) tells the left and right modifier keys
// apart; without it the left one is reported, as a real keyboard most often
// sends.
quint32 virtualKeyOfQtKey(int key, quint32 nativeVirtualKey = 0);

} // namespace Platform
