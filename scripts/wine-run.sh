#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made on first use: no
# debugging chatter, no dialogs offering to install .NET or a browser engine, and no display
# unless --display asks to keep the one in DISPLAY (for programs with windows).
# Usage: scripts/wine-run.sh [--display] PREFIX PROGRAM.exe [ARGUMENTS...]
#        scripts/wine-run.sh PREFIX            (only makes the prefix)
set -euo pipefail
display=""
if [ "${1:-}" = "--display" ]; then
    display="${DISPLAY:?wine-run.sh: --display needs DISPLAY}"
    shift
fi
# Wine takes only an absolute prefix.
prefix="$(realpath -m -- "$1")"
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine links the prefix's Documents, Desktop, Downloads, Music, Pictures and Videos to
# folders in the home folder, and writes menu entries and file types under it: a home of
# the prefix's own keeps all of that inside the prefix and the real home untouched.
# (The display's key stays where it was, in the real home unless XAUTHORITY says otherwise.)
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
export HOME="$prefix/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" \
    XDG_CACHE_HOME="$HOME/.cache"
# The prefix is made without a display, so that no first-run window can appear.
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$HOME"
    # Two tests may start at once: one makes the prefix, the other waits for it. wineboot's
    # own status is not to be trusted (it has been seen to fail on a prefix it made whole),
    # so what counts is the prefix being there afterwards; one more try if it is not.
    for attempt in 1 2; do
        (
            flock 9
            if [ ! -f "$prefix/system.reg" ]; then
                wineboot -i </dev/null >/dev/null 2>&1 || true
                if [ -n "$display" ]; then
                    # Windows of their own rather than handed to a window manager: a
                    # virtual display has none, and Wine would wait for one at every window.
                    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
                        </dev/null >/dev/null 2>&1 || true
                fi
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
[ -z "$display" ] || export DISPLAY="$display"
exec wine "$@"
