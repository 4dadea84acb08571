#include "core/platform/platformstartup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Named apart: the library's sources compile in unity batches.
namespace StartupX11 {
namespace {

constexpr xcb_atom_t NoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t NoWindow = XCB_WINDOW_NONE;

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The X connection of the application's xcb plugin; none under another
// platform (Wayland, offscreen) or without a GUI application.
xcb_connection_t* xcbConnection()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : NoAtom;
}

// The id travels from another process: one that the window manager and the
// launcher could not read as a single text (a control character, a NUL) is
// no id of a launch.
bool usable(const QByteArray& id)
{
    if (id.isEmpty())
        return false;
    for (const char c : id) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// The windows that may come forward: the application's own top-level windows
// the window system has made, shown or hidden (the window manager reads the id
// of a hidden one when it is mapped).
QList<WId> windowsComingForward()
{
    QList<WId> windows;
    const auto topLevels = QGuiApplication::topLevelWindows();
    for (QWindow* window : topLevels) {
        const Qt::WindowType type = window->type();
        if (window->handle() && (type == Qt::Window || type == Qt::Dialog))
            windows.append(window->winId());
    }
    return windows;
}

// The startup notification's value syntax: quoted where the id holds a
// space, a quote or a backslash, which then are escaped.
QByteArray quoted(const QByteArray& id)
{
    if (!id.contains(' ') && !id.contains('"') && !id.contains('\\'))
        return id;
    QByteArray text = "\"";
    for (const char c : id) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// The root window of the screen the windows are on: where launchers listen.
xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const QList<WId> windows = windowsComingForward();
    if (!windows.isEmpty()) {
        const ReplyPointer<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, static_cast<xcb_drawable_t>(windows.first())), nullptr));
        if (geometry)
            return geometry->root;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : NoWindow;
}

} // namespace
} // namespace StartupX11

void Platform::adoptStartupId(const QByteArray& startupId)
{
    using namespace StartupX11;
    xcb_connection_t* connection = xcbConnection();
    if (!connection || !usable(startupId))
        return;
    const xcb_atom_t idAtom = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (idAtom == NoAtom || utf8 == NoAtom)
        return;
    for (const WId window : windowsComingForward())
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), idAtom, utf8, 8,
                            static_cast<uint32_t>(startupId.size()), startupId.constData());
    xcb_flush(connection);
}

void Platform::completeStartup(const QByteArray& startupId)
{
    using namespace StartupX11;
    xcb_connection_t* connection = xcbConnection();
    if (!connection || !usable(startupId))
        return;
    const xcb_window_t root = rootWindow(connection);
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    if (root == NoWindow || begin == NoAtom || more == NoAtom)
        return;
    // Sent to the root window in pieces of 20 bytes, the first marked as the
    // beginning, the message's terminating NUL included, as launchers listen.
    const QByteArray message = "remove: ID=" + quoted(startupId);
    const int length = message.size() + 1;
    for (int sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + sent, static_cast<size_t>(qMin(length - sent, 20)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}
