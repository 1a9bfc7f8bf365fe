#!/usr/bin/env bash
# `find` in a home of many Steam libraries, each game's folder holding a team file: the
# home is made once in HOME_DIR, then each companion given is timed in turns, RUNS
# rounds (default 3), medians with the lowest and highest.
#
# Usage: bench/find_home.sh HOME_DIR [RUNS] NAME=COMPANION...
#   e.g. bench/find_home.sh /tmp/find-home 3 before=/tmp/old/build/cli/rostermill-cli \
#            after=build/cli/rostermill-cli
#   LIBRARIES and GAMES (default 20 and 5000) size a home made anew.
set -euo pipefail
home="$1"
runs="${2:-3}"
shift 2
libraries="${LIBRARIES:-20}"
games="${GAMES:-5000}"

if [ ! -f "$home/.made" ]; then
    rm -rf "$home"
    steam="$home/.steam/steam"
    mkdir -p "$steam/steamapps"
    {
        echo '"libraryfolders"'
        echo '{'
        for l in $(seq 1 "$libraries"); do
            printf '\t"%d"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n' "$l" "$home/library$l"
        done
        echo '}'
    } >"$steam/steamapps/libraryfolders.vdf"
    for l in $(seq 1 "$libraries"); do
        common="$home/library$l/steamapps/common"
        mkdir -p "$common"
        (cd "$common" && seq -f "game%.0f" 1 "$games" | xargs mkdir -p &&
            seq -f "game%.0f/WG.WWP" 1 "$games" | xargs touch)
    done
    touch "$home/.made"
fi

declare -A times
for round in $(seq 1 "$runs"); do
    for program in "$@"; do
        name="${program%%=*}"
        companion="${program#*=}"
        start=$(date +%s%N)
        found=$(env -u WINEPREFIX HOME="$home" "$companion" find | wc -l)
        end=$(date +%s%N)
        times[$name]+="$(((end - start) / 1000000)) "
        echo "round $round: $name: $(((end - start) / 1000000)) ms, $found files" >&2
    done
done
for program in "$@"; do
    name="${program%%=*}"
    # shellcheck disable=SC2086
    sorted=$(printf '%s\n' ${times[$name]} | sort -n)
    count=$(echo "$sorted" | wc -l)
    median=$(echo "$sorted" | sed -n "$(((count + 1) / 2))p")
    echo "$name: median $median ms ($(echo "$sorted" | head -1)–$(echo "$sorted" | tail -1))"
done
