#!/usr/bin/env bash
# The Qt window and its Safety Copies dialog read back as a screen reader reads them: the
# real program on a virtual display, on a session bus of its own with the accessibility
# bus and registry started here, the tree walked over AT-SPI by screen_reader_tree.py.
# Usage: screen_reader_test.sh ROSTERMILL ROSTERMILL-CLI SAMPLE-WRITER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" != --inside ]; then
    [ $# -eq 3 ] || { echo "usage: screen_reader_test.sh ROSTERMILL ROSTERMILL-CLI SAMPLE-WRITER" >&2; exit 64; }
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' EXIT
    # A team file of our own with one safety copy, made by a save that renamed team 1.
    "$3" "$dir/WG.WWP" >/dev/null
    "$2" set "$dir/WG.WWP" 1 --name Renamed >/dev/null
    # Bounded as a whole, so that nothing here can hold the test command up.
    status=0
    timeout -k 5 90 xvfb-run -a -s "-screen 0 1280x1024x24" \
        dbus-run-session -- "$0" --inside "$1" "$dir/WG.WWP" || status=$?
    [ "$status" -eq 124 ] && echo "screen_reader_test.sh: gave up after 90 s" >&2
    exit "$status"
fi

rostermill="$2" file="$3"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$rostermill" "$file" 2>/dev/null &
pids+=($!)
# Debian's Python, which has pyatspi, whatever python3 comes first in PATH.
/usr/bin/python3 "$here/screen_reader_tree.py" "$(basename "$file")"
