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
    # Two tests may start at once: one makes the prefix, the other waits for it. wineboot's
    # own status is not to be trusted (it has been seen to fail on a prefix it made whole),
    # so what counts is the prefix being there afterwards; one more try if it is not.
    for attempt in 1 2; do
        (
            flock 9
            if [ ! -f "$prefix/system.reg" ]; then
                wineboot -i </dev/null >/dev/null 2>&1 || true
                wineserver -w </dev/null >/dev/null 2>&1 || true
            fi
        ) 9>"$prefix.lock"
        [ -f "$prefix/system.reg" ] && break
    done
    if [ ! -f "$prefix/system.reg" ]; then
        echo "wine-run.sh: Wine could not make its prefix $prefix" >&2
        exit 1
    fi
fi
[ $# -gt 0 ] || exit 0
exec wine "$@"
