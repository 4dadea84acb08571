#!/usr/bin/env bash
# Runs one test, the command line given, away from the machine's desktop, as
# ctest runs every test (tests/CMakeLists.txt):
#   - stand-ins for the desktop's openers (xdg-open, gio, dbus-send, the KDE,
#     GTK and Xfce openers, the browsers' alternatives, notify-send; see bin/)
#     come first in PATH;
#   - the test has a session bus of its own (dbus-run-session), on which a
#     stand-in file manager answers to org.freedesktop.FileManager1, started
#     by the bus when something calls it; no service of the machine's is
#     started there;
#   - the machine's screen never reaches the test: DISPLAY and
#     WAYLAND_DISPLAY name a stand-in screen (screentrap.py) that notes each
#     program that connects to it, whatever path or name it was started by.
#     A test that wants a screen starts its private X server and hands its
#     DISPLAY to the programs it starts (tests/app/desktop/desktopsession.py).
# Each stand-in notes its call and fails. A test that reached the desktop
# (instead of AppHelper::setDesktopResponder, the program's one door to it)
# fails here with what it called, whatever it said itself, on every machine:
# with or without xdg-utils and a file manager. Inside the test program,
# tests/support/testsupport.cpp fails a QDesktopServices call, also outside
# ctest.
set -u

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vasomer-nodesktop-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
marks="$work/reached"
: >"$marks"

# Debian's own python3 carries the GObject bindings the file manager uses.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || echo python3)
mkdir "$work/services"
cat >"$work/services/org.freedesktop.FileManager1.service" <<SERVICE
[D-BUS Service]
Name=org.freedesktop.FileManager1
Exec=$python $here/filemanager.py $marks
SERVICE
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

export VASOMER_DESKTOP_MARKS="$marks"
export PATH="$here/bin:$PATH"

# The stand-in screen, ready before the test starts; it ends with this script.
unset DISPLAY WAYLAND_DISPLAY
trap_pid=
if exec 3< <(exec "$python" "$here/screentrap.py" "$marks" "$work/wayland-0" 2>&1); then
    trap_pid=$!
    if read -r -t 20 screen wayland <&3 && [[ "$screen" =~ ^[0-9]+$ ]]; then
        export DISPLAY=":$screen" WAYLAND_DISPLAY="$wayland"
    fi
    exec 3<&-
fi
if [ -z "${DISPLAY:-}" ]; then
    if [ "${VASOMER_CI:-}" = 1 ]; then
        echo "error: the stand-in screen (screentrap.py) did not start" >&2
        exit 1
    fi
    echo "warning: the stand-in screen did not start: the test runs without DISPLAY and WAYLAND_DISPLAY" >&2
fi
trap '[ -n "$trap_pid" ] && kill "$trap_pid" 2>/dev/null; rm -rf "$work"' EXIT
# The accessibility bus of the developer's desktop is no part of a test.
unset AT_SPI_BUS_ADDRESS

status=0
if command -v dbus-run-session >/dev/null 2>&1; then
    dbus-run-session --config-file="$work/bus.conf" -- "$@" || status=$?
else
    if [ "${VASOMER_CI:-}" = 1 ]; then
        echo "error: dbus-run-session (package dbus-daemon, which build.sh installs) is missing" >&2
        exit 1
    fi
    echo "warning: no dbus-run-session (package dbus-daemon): the test runs without a session bus of its own" >&2
    unset DBUS_SESSION_BUS_ADDRESS
    "$@" || status=$?
fi

# The stand-in screen notes what connected up to the test's end, then ends.
if [ -n "$trap_pid" ] && kill "$trap_pid" 2>/dev/null; then
    for _ in $(seq 100); do
        kill -0 "$trap_pid" 2>/dev/null || break
        sleep 0.05
    done
fi

if [ -s "$marks" ]; then
    echo "FAIL! The test reached the machine's desktop, not a stand-in (AppHelper::setDesktopResponder):" >&2
    sed 's/^/    /' "$marks" >&2
    [ "$status" -eq 0 ] && status=1
fi
exit "$status"
