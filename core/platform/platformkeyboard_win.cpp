#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/platform/platformkeyboard.h"

#include <windows.h>

namespace Platform {

namespace {

HHOOK s_hook = nullptr;
KeyboardHandler s_handler;

// Called by Windows for every low-level keyboard event on the thread that
// installed the hook, from its message loop.
LRESULT CALLBACK keyboardProcedure(int code, WPARAM message, LPARAM data)
{
    // System keys (held with Alt) arrive as WM_SYSKEYDOWN / WM_SYSKEYUP and
    // are not reported.
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_KEYUP) && s_handler) {
        const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        s_handler(message == WM_KEYDOWN, quint32(record->vkCode));
    }
    // Other programs' hooks and the target window still get the key.
    return CallNextHookEx(s_hook, code, message, data);
}

} // namespace

bool installKeyboardHook(KeyboardHandler handler)
{
    if (s_hook)
        return true;
    s_handler = std::move(handler);
    s_hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboardProcedure, GetModuleHandleW(nullptr), 0);
    if (!s_hook)
        s_handler = nullptr;
    return s_hook != nullptr;
}

void removeKeyboardHook()
{
    if (s_hook)
        UnhookWindowsHookEx(s_hook);
    s_hook = nullptr;
    s_handler = nullptr;
}

bool keyboardHookInstalled()
{
    return s_hook != nullptr;
}

} // namespace Platform
