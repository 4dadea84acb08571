#!/usr/bin/env bash
# Proves that withoutdesktop.sh fails a test that reaches the desktop (an
# opener by name, by absolute path or one no stand-in knows, the session bus,
# the screen) and lets one that does not pass with its own exit code.
set -u
here=$(cd "$(dirname "$0")" && pwd)
guard="$here/withoutdesktop.sh"
# The real dbus-send, for calls over the test's bus that no stand-in in PATH
# takes.
real_dbus_send=$(command -v dbus-send || true)
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || echo python3)
failures=0

# expect <exit code> <text the guard says, or "-" for none> <command...>
expect() {
    local want=$1 said=$2
    shift 2
    local output status=0
    output=$("$guard" "$@" 2>&1) || status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL: $* ended with $status, not $want:" >&2
        echo "$output" | sed 's/^/    /' >&2
        failures=$((failures + 1))
    elif [ "$said" = - ] && echo "$output" | grep -q "reached the machine's desktop"; then
        echo "FAIL: $* was said to reach the desktop:" >&2
        echo "$output" | sed 's/^/    /' >&2
        failures=$((failures + 1))
    elif [ "$said" != - ] && ! echo "$output" | grep -qF "$said"; then
        echo "FAIL: $* did not name \"$said\":" >&2
        echo "$output" | sed 's/^/    /' >&2
        failures=$((failures + 1))
    fi
}

# A test that keeps away from the desktop keeps its own result.
expect 0 - sh -c 'exit 0'
expect 5 - sh -c 'exit 5'
# It has a session bus, on which the file manager's name can be called.
expect 0 - sh -c '[ -n "$DBUS_SESSION_BUS_ADDRESS" ] && "$1" --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListActivatableNames | grep -q "org.freedesktop.FileManager1"' sh "$real_dbus_send"
# Each way to the desktop fails the test, also one that says it passed.
expect 1 "xdg-open file:///tmp/a.csv" sh -c 'xdg-open file:///tmp/a.csv; exit 0'
expect 1 "gio open /tmp" sh -c 'gio open /tmp; exit 0'
expect 1 "dbus-send --session" sh -c 'dbus-send --session --dest=org.freedesktop.FileManager1 /org/freedesktop/FileManager1 org.freedesktop.FileManager1.ShowItems array:string:file:///tmp/a string:; exit 0'
expect 1 "org.freedesktop.FileManager1.ShowItems file:///tmp/a" sh -c '"$1" --session --print-reply --dest=org.freedesktop.FileManager1 /org/freedesktop/FileManager1 org.freedesktop.FileManager1.ShowItems array:string:file:///tmp/a string:; exit 0' sh "$real_dbus_send"
# An opener by its absolute path, which no stand-in in PATH takes: it finds
# the stand-in screen, not the developer's.
plants=$(mktemp -d "${TMPDIR:-/tmp}/vasomer-guardplants-XXXXXX") || exit 1
trap 'rm -rf "$plants"' EXIT
cat >"$plants/opener.py" <<'OPENER'
import os, socket, sys
# Connects as an X client of DISPLAY would (the abstract socket first), or to
# WAYLAND_DISPLAY, and waits for the screen's answer as a real client does
# (the stand-in screen's is to close the connection), so that it still runs
# while the guard notes who it is.
display = os.environ.get(sys.argv[1], "")
if not display:
    sys.exit(4)
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
if sys.argv[1] == "DISPLAY":
    s.connect("\0/tmp/.X11-unix/X" + display.lstrip(":").split(".")[0])
else:
    s.connect(display)
s.recv(1)
s.close()
OPENER
printf '#!/bin/sh\nexec %s %s DISPLAY\n' "${python:-python3}" "$plants/opener.py" >"$plants/lab-viewer"
printf '#!/bin/sh\nexec %s %s WAYLAND_DISPLAY\n' "${python:-python3}" "$plants/opener.py" >"$plants/wayland-viewer"
chmod +x "$plants/lab-viewer" "$plants/wayland-viewer"
expect 1 "opener.py DISPLAY (connected to the screen through DISPLAY)" sh -c '"$1" file:///tmp/a.csv; exit 0' sh "$plants/lab-viewer"
expect 1 "opener.py WAYLAND_DISPLAY (connected to the screen through WAYLAND_DISPLAY)" sh -c '"$1"; exit 0' sh "$plants/wayland-viewer"
# An opener that is not stood in by name, found in PATH: the same.
expect 1 "connected to the screen through DISPLAY" sh -c 'PATH="$1:$PATH" lab-viewer https://example.org; exit 0' sh "$plants"
# Openers of other desktops are stood in by name as well.
for opener in kde-open5 kioclient5 gtk-launch exo-open x-www-browser sensible-browser notify-send; do
    expect 1 "$opener" sh -c '"$1" file:///tmp/a.csv; exit 0' sh "$opener"
done
# The machine's DISPLAY and WAYLAND_DISPLAY never reach a test.
DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 expect 0 - sh -c 'case "$DISPLAY $WAYLAND_DISPLAY" in ":0 "*|*" wayland-0") exit 9;; esac'
# A test's own failure stays its own.
expect 7 "xdg-open" sh -c 'xdg-open https://example.org; exit 7'

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "the desktop guard fails each test that reaches the desktop"
