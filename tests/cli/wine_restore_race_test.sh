#!/usr/bin/env bash
# The .exe's restore under Wine while a game on the same disk renames its save over the
# team file the moment the file before is moved to its copy's name, between the two steps
# of the switch: the game's save is never lost. It is the team file (landing after the
# switch), or it is kept in a copy and the restore written into it (landing between the
# steps, where the second refuses to rename over it).
# Usage: wine_restore_race_test.sh LINUX_BUILD_FOLDER WINDOWS_COMMAND...
set -uo pipefail
helper="$1/tests/cli/rename_on_event"
shift
windows_cli=("$@")
export LC_ALL=C.UTF-8
[ -x "$helper" ] || { echo "no $helper: build the Linux tests first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-wine-race.XXXXXX")"
trap 'rm -rf "$work"' EXIT
team="$work/WG.WWP"
windows_team="Z:${team//\//\\}"
failures=0
between=0
rounds=6
for round in $(seq 1 "$rounds"); do
    rm -f "$work"/*
    printf 'old' >"$team"
    printf 'restored' >"$team.~1~"
    printf 'game save %s' "$round" >"$work/save"
    coproc watcher { "$helper" "$work" 'WG.WWP.~2~' "$work/save" "$team"; }
    read -r ready <&"${watcher[0]}"
    output="$("${windows_cli[@]}" restore "$windows_team" 1 --force 2>&1)"
    status=$?
    kill "$watcher_PID" 2>/dev/null
    wait "$watcher_PID" 2>/dev/null
    save="game save $round"
    state="status $status, WG.WWP: $(cat "$team")"
    for copy in "$team".~[0-9]*~; do state+=", ${copy##*/}: $(cat "$copy")"; done
    if [ "$status" -ne 0 ]; then
        echo "FAILED round $round: $state: $output" >&2
        failures=$((failures + 1))
    elif [ -e "$work/save" ]; then
        echo "round $round: the game's save came too late to race: $state"
    elif [ "$(cat "$team")" = "$save" ] && [ "$(cat "$team.~2~")" = old ]; then
        echo "round $round: the save landed after the switch: $state"
    elif [ "$(cat "$team")" = restored ] && [ "$(cat "$team.~2~")" = old ] &&
        [ "$(cat "$team.~3~" 2>/dev/null)" = "$save" ]; then
        echo "round $round: the save landed between the steps, kept as ~3~: $state"
        between=$((between + 1))
    elif [ "$(cat "$team")" = restored ] && [ "$(cat "$team.~2~")" = "$save" ]; then
        echo "round $round: the save landed before the switch, kept as ~2~: $state"
    else
        echo "FAILED round $round: the game's save is lost: $state" >&2
        failures=$((failures + 1))
    fi
done
echo "$between of $rounds saves landed between the switch's two steps"
[ "$failures" -eq 0 ]
