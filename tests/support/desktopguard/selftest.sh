#!/usr/bin/env bash
# Proves that withoutdesktop.sh fails a test that reaches the desktop, by each
# way there is, and lets one that does not pass with its own exit code.
set -u
here=$(cd "$(dirname "$0")" && pwd)
guard="$here/withoutdesktop.sh"
# The real dbus-send, for calls over the test's bus that no stand-in in PATH
# takes.
real_dbus_send=$(command -v dbus-send || true)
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
# A test's own failure stays its own.
expect 7 "xdg-open" sh -c 'xdg-open https://example.org; exit 7'

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "the desktop guard fails each test that reaches the desktop"
