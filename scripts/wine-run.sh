#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made on first use: no
# debugging chatter, no dialogs offering to install .NET or a browser engine, no display.
# Usage: scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
#        scripts/wine-run.sh PREFIX            (only makes the prefix)
set -euo pipefail
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    # Two tests may start at once: one makes the prefix, the other waits for it.
    (
        flock 9
        [ -f "$prefix/system.reg" ] || { wineboot -i && wineserver -w; } </dev/null >/dev/null 2>&1
    ) 9>"$prefix.lock"
fi
[ $# -gt 0 ] || exit 0
exec wine "$@"
