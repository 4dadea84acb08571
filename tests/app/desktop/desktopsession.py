"""A private desktop for driving the real program: an X server (Xvfb), a
D-Bus session bus with the accessibility bus turned on, and helpers that find
and use the program's widgets through AT-SPI by their visible names, click
with the real mouse (xdotool) and take screenshots (ImageMagick).

Every wait polls a condition until a time-out; nothing sleeps for a fixed
time to let something happen.
"""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


class Skip(Exception):
    pass


def require_packages():
    """Raises Skip naming the first Debian package that is missing."""
    for program, package in (("Xvfb", "xvfb"), ("dbus-daemon", "dbus-daemon"), ("xdotool", "xdotool"),
                             ("import", "imagemagick")):
        if shutil.which(program) is None:
            raise Skip(package)
    launchers = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
    if not any(os.path.exists(path) for path in launchers):
        raise Skip("at-spi2-core")
    try:
        import gi
    except ImportError:
        raise Skip("python3-gi")
    try:
        gi.require_version("Atspi", "2.0")
    except ValueError:
        raise Skip("gir1.2-atspi-2.0")


def private_home(folder):
    """Gives this process, and so every program it starts from now on (the X
    server, the buses and the services they start, such as dconf), a home,
    XDG folders and a temporary folder inside `folder`: nothing of the
    session reaches the real home."""
    paths = {
        "HOME": folder,
        "XDG_CONFIG_HOME": os.path.join(folder, ".config"),
        "XDG_DATA_HOME": os.path.join(folder, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(folder, ".cache"),
        "XDG_STATE_HOME": os.path.join(folder, ".local", "state"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
        "TMPDIR": os.path.join(folder, "tmp"),
    }
    for name, path in paths.items():
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.environ[name] = path
    tempfile.tempdir = None  # re-read TMPDIR


def wait_for(condition, timeout, what):
    """Polls `condition` until it returns something true; its value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(0.05)


class Desktop:
    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.display = None
        self.bus = None
        self._x11 = None

    # --- start and stop -------------------------------------------------

    def start(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display

        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=dict(os.environ))
        self.processes.append(bus)
        self.bus = bus.stdout.readline().decode().strip()
        if not self.bus:
            raise RuntimeError("dbus-daemon did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        # AT-SPI must not find a bus of the developer's own desktop.
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        self._enable_accessibility()

    def _enable_accessibility(self):
        from gi.repository import Gio, GLib
        connection = Gio.DBusConnection.new_for_address_sync(
            self.bus,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        # Asking for the address starts the accessibility bus and its registry.
        connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                             GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 20000, None)
        connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                             GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                             None, Gio.DBusCallFlags.NONE, 20000, None)
        connection.flush_sync(None)
        self._connection = connection

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # --- X helpers --------------------------------------------------------

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool"] + [str(a) for a in arguments], check=True, capture_output=True,
                              text=True).stdout

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", int(x), int(y))
        self.xdotool("click", button)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def windows(self, title_pattern):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                                capture_output=True, text=True)
        return [int(line) for line in result.stdout.split()]

    def close_window(self, window):
        """What a window manager does for the close button: WM_DELETE_WINDOW."""
        if self._x11 is None:
            self._x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
            self._x11.XOpenDisplay.restype = ctypes.c_void_p
            self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            self._x11.XInternAtom.restype = ctypes.c_ulong
            self._x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
            self._x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                             ctypes.c_void_p]
            self._x11.XFlush.argtypes = [ctypes.c_void_p]
            self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

        x11 = self._x11
        display = x11.XOpenDisplay(self.display.encode())
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.send_event = 1
        event.display = display
        event.window = window
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)


class Accessible:
    """The program's widgets as the accessibility bus shows them."""

    def __init__(self, application_name, timeout=30):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.Atspi = Atspi
        Atspi.init()
        desktop = Atspi.get_desktop(0)

        def find_application():
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_name() == application_name:
                    return child
            return None

        self.application = wait_for(find_application, timeout, "the program on the accessibility bus")

    def showing(self, node):
        try:
            return node.get_state_set().contains(self.Atspi.StateType.SHOWING)
        except Exception:
            return False

    def walk(self, node=None, only_showing=True):
        node = node or self.application
        stack = [node]
        while stack:
            current = stack.pop()
            try:
                count = current.get_child_count()
            except Exception:
                continue
            for index in range(count - 1, -1, -1):
                try:
                    child = current.get_child_at_index(index)
                except Exception:
                    continue
                if child is None or (only_showing and not self.showing(child)):
                    continue
                yield child
                stack.append(child)

    def find_all(self, role=None, name=None, within=None, only_showing=True):
        result = []
        for node in self.walk(within, only_showing):
            try:
                if role is not None and node.get_role_name() != role:
                    continue
                if name is not None and node.get_name() != name:
                    continue
            except Exception:
                continue
            result.append(node)
        return result

    def find(self, role=None, name=None, within=None, timeout=20):
        return wait_for(lambda: next(iter(self.find_all(role, name, within)), None), timeout,
                        "%s %r" % (role or "widget", name))

    def press(self, node):
        node.get_action_iface().do_action(0)

    def enabled(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.ENABLED)

    def focused(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.FOCUSED)

    def checked(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.CHECKED)

    def text(self, node):
        iface = node.get_text_iface()
        if iface is None:
            return node.get_name()
        return iface.get_text(0, iface.get_character_count())

    def centre(self, node):
        extents = node.get_extents(self.Atspi.CoordType.SCREEN)
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def extents(self, node):
        return node.get_extents(self.Atspi.CoordType.SCREEN)

    def listen(self, event_type):
        """Keeps (name, description) of the source of each event of the type
        from now on, as they read when the event is delivered, in the list it
        returns; events are delivered while pump() runs."""
        heard = []

        def keep(event):
            try:
                heard.append((event.source.get_name(), event.source.get_description()))
            except Exception:
                heard.append((None, None))

        listener = self.Atspi.EventListener.new(keep)
        listener.register(event_type)
        self._listeners = getattr(self, "_listeners", []) + [listener]
        return heard

    def focus_changes(self):
        """Keeps each widget that takes the keyboard focus from now on, as
        (role, name, node), in the list it returns; delivered while pump()
        runs."""
        taken = []

        def keep(event):
            if not event.detail1:
                return
            try:
                taken.append((event.source.get_role_name(), event.source.get_name(), event.source))
            except Exception:
                taken.append((None, None, event.source))

        listener = self.Atspi.EventListener.new(keep)
        listener.register("object:state-changed:focused")
        self._listeners = getattr(self, "_listeners", []) + [listener]
        return taken

    def pump(self):
        """Delivers the accessibility events that have arrived."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


class XClient:
    """A connection of its own to the private X server, through libX11: reads
    a window's properties and collects the startup notification's messages
    to the root window, as a launcher hears them (it selects the root
    window's property changes, the mask those messages are sent with)."""

    class _Event(ctypes.Structure):
        # XClientMessageEvent inside the XEvent union of 24 longs.
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

    def __init__(self, display_name):
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x11 = x11
        self._display = x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError("cannot open the display %s" % display_name)
        self._begin = x11.XInternAtom(self._display, b"_NET_STARTUP_INFO_BEGIN", 0)
        self._more = x11.XInternAtom(self._display, b"_NET_STARTUP_INFO", 0)
        self._pieces = {}
        self.startup_messages = []
        x11.XSelectInput(self._display, x11.XDefaultRootWindow(self._display), 1 << 22)  # PropertyChangeMask
        x11.XSync(self._display, 0)

    def close(self):
        if self._display:
            self._x11.XCloseDisplay(self._display)
            self._display = None

    def property(self, window, name):
        """The bytes of a window's property, None when it has none."""
        x11 = self._x11
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        atom = x11.XInternAtom(self._display, name.encode(), 0)
        if x11.XGetWindowProperty(self._display, window, atom, 0, 4096, 0, 0, ctypes.byref(actual_type),
                                  ctypes.byref(actual_format), ctypes.byref(items), ctypes.byref(after),
                                  ctypes.byref(data)) != 0 or not actual_type.value:
            return None
        try:
            return ctypes.string_at(data.value, items.value * max(actual_format.value // 8, 1))
        finally:
            x11.XFree(data)

    def read_startup_messages(self):
        """The whole startup notification messages that arrived so far."""
        x11 = self._x11
        event = self._Event()
        while x11.XPending(self._display):
            x11.XNextEvent(self._display, ctypes.byref(event))
            if event.type != 33 or event.format != 8 or event.message_type not in (self._begin, self._more):
                continue
            piece = ctypes.string_at(ctypes.addressof(event) + XClient._Event.data.offset, 20)
            if event.message_type == self._begin:
                self._pieces[event.window] = b""
            elif event.window not in self._pieces:
                continue
            text = self._pieces[event.window] + piece
            if b"\0" in text:
                self.startup_messages.append(text[:text.index(b"\0")].decode("utf-8", "replace"))
                del self._pieces[event.window]
            else:
                self._pieces[event.window] = text
        return self.startup_messages
