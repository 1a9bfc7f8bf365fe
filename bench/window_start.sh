#!/usr/bin/env bash
# The window's start against an empty Qt Widgets window of its size, on a private Xvfb
# with no window manager: RUNS rounds in turns (default 15), medians, from exec to the
# window mapped and to its first frame on the screen.
#
# Usage: bench/window_start.sh BUILD_DIR [RUNS] [NAME=COMMAND...]
#   e.g. bench/window_start.sh build 15 before=/tmp/old/rostermill
#   The extra programs are started with the same sample file as the window.
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-15}"
shift $(($# >= 2 ? 2 : 1))
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/tools/make_sample_team_file" "$work/WG.WWP" >/dev/null

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -u "$displayfd" display
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

programs=("empty=$build/bench/empty_window" "one-label=$build/bench/empty_window --label"
          "window=$build/app/rostermill $work/WG.WWP")
for extra in "$@"; do programs+=("$extra $work/WG.WWP"); done
"$build/bench/window_start" --painted "$runs" "${programs[@]}"
