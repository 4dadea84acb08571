#!/bin/sh
# Stands in, under the name it is called by (bin/), for a program of the
# desktop while a test runs (withoutdesktop.sh): whatever calls it would have
# reached the machine's desktop. Notes the call for the guard and fails as
# the program does when it can do nothing.
name=$(basename "$0")
if [ -n "${VASOMER_DESKTOP_MARKS:-}" ]; then
    printf '%s %s\n' "$name" "$*" >>"$VASOMER_DESKTOP_MARKS"
fi
echo "$name: a test may not reach the machine's desktop (tests/support/desktopguard)" >&2
case "$name" in
    xdg-open) exit 3 ;;
    *) exit 1 ;;
esac
