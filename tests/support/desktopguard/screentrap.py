"""Stands in for the machine's screen while a test runs (withoutdesktop.sh).

Listens as an X display (the abstract socket that X clients on Linux try
first, for a display number no X server uses) and as a Wayland display (a
socket path), prints "<display number> <wayland socket>" once both listen,
and notes in the marks file each program that connects to either: such a
program would have shown itself on the developer's screen, whatever path or
name it was started by. Each connection is closed at once, so the program
finds no display. Ends with the guard (its parent), or on SIGTERM, after
noting the connections still waiting to be taken.

    screentrap.py <marks file> <wayland socket path>
"""

import os
import random
import selectors
import signal
import socket
import struct
import sys


def who(connection):
    """The connecting program's command line, from its credentials."""
    try:
        creds = connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
        pid = struct.unpack("3i", creds)[0]
        with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
            words = cmdline.read().split(b"\0")
        named = " ".join(w.decode("utf-8", "replace") for w in words if w)
        if named:
            return named
        # A program that has ended already keeps only its short name.
        with open("/proc/%d/comm" % pid, "rb") as comm:
            return "%s (process %d)" % (comm.read().strip().decode("utf-8", "replace"), pid)
    except OSError:
        return "a program"


def x_display():
    """A listening abstract X socket of a display number that no server uses."""
    numbers = list(range(7000, 8000))
    random.shuffle(numbers)
    for number in numbers:
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind("\0/tmp/.X11-unix/X%d" % number)
        except OSError:
            listener.close()
            continue
        listener.listen(16)
        return number, listener
    raise RuntimeError("no free X display number")


def main():
    marks, wayland_path = sys.argv[1], sys.argv[2]
    guard = os.getppid()
    ending = []
    signal.signal(signal.SIGTERM, lambda *_: ending.append(True))
    number, x_listener = x_display()
    wayland = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    wayland.bind(wayland_path)
    wayland.listen(16)
    sys.stdout.write("%d %s\n" % (number, wayland_path))
    sys.stdout.flush()

    selector = selectors.DefaultSelector()
    selector.register(x_listener, selectors.EVENT_READ, "DISPLAY")
    selector.register(wayland, selectors.EVENT_READ, "WAYLAND_DISPLAY")
    # The signal wakes the wait at once (select itself goes on waiting).
    wake_read, wake_write = os.pipe()
    os.set_blocking(wake_write, False)
    signal.set_wakeup_fd(wake_write)
    selector.register(wake_read, selectors.EVENT_READ, None)
    while os.getppid() == guard:
        # The last look takes what came before the signal, without waiting.
        last = bool(ending)
        for key, _ in selector.select(timeout=0 if last else 1.0):
            if key.data is None:
                os.read(wake_read, 64)
                continue
            connection, _ = key.fileobj.accept()
            with open(marks, "a", encoding="utf-8") as out:
                out.write("%s (connected to the screen through %s)\n" % (who(connection), key.data))
            connection.close()
        if last:
            break


if __name__ == "__main__":
    main()
