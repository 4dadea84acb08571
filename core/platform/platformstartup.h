#pragma once

#include <QByteArray>

// The startup notification of a start that found a copy running and asked it
// to come forward in its place. Its id reaches the running copy, whose
// windows were mapped long ago: the window system's plugin hands an id to the
// window manager only when a window is first shown, so on X11 the copy hands
// it over itself. On Wayland the id goes through XDG_ACTIVATION_TOKEN, which
// the plugin reads when the window asks for the focus; Windows has none.
namespace Platform {

// Before the copy's windows come forward: on X11 they carry the start's id
// (`_NET_STARTUP_ID`), so that the window manager ties the raise to that
// launch. Nothing elsewhere, and nothing for an empty or malformed id.
void adoptStartupId(const QByteArray& startupId);

// After they came forward: on X11 the launcher hears that the launch is
// complete (the startup notification's "remove"), so its busy feedback ends
// now rather than at its own timeout. Nothing elsewhere.
void completeStartup(const QByteArray& startupId);

} // namespace Platform
