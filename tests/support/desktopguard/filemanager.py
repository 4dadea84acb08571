#!/usr/bin/env python3
"""Stands in for the desktop's file manager on a test's own session bus.

withoutdesktop.sh has the bus start it when something calls
org.freedesktop.FileManager1: it notes that it was started, then owns the
name and notes every call of ShowFolders, ShowItems and ShowItemProperties,
answering each with an error, so that the test that called it fails.

    filemanager.py <marks file>
"""

import sys

marks = sys.argv[1]


def note(text):
    with open(marks, "a", encoding="utf-8") as out:
        out.write(text + "\n")


# Noted before anything can fail: being started is the call.
note("org.freedesktop.FileManager1 started on the test's session bus")

from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


def called(connection, sender, path, interface, method, parameters, invocation):
    uris = parameters.unpack()[0]
    note("org.freedesktop.FileManager1.%s %s" % (method, " ".join(uris)))
    invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed",
                                 "a test may not reach the machine's file manager")


def connected(connection, name):
    # Before the name is taken, so that the call that started us finds it.
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/FileManager1", info.interfaces[0], called, None, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", Gio.BusNameOwnerFlags.NONE,
                 connected, None, lambda connection, name: loop.quit())
loop.run()
