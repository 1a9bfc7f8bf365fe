#!/usr/bin/env bash
# The bash completion, run as bash runs it: COMP_WORDS and COMP_CWORD set, the function
# called, COMPREPLY compared (sorted) with what each case expects.
# Usage: completion_test.sh ROSTERMILL_CLI COMPLETION_SCRIPT SAMPLE_MAKER
set -uo pipefail
program="$(realpath "$1")"
# shellcheck source=/dev/null
source "$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$3" "$work/WG.WWP" >/dev/null
cd "$work" || exit 1
failures=0

# expect "EXPECTED WORDS" WORD... : the last WORD is the one under the cursor.
expect() {
    local expected="$1"
    shift
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _rostermill_cli
    local got
    got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')"
    got="${got% }"
    if [ "$got" != "$expected" ]; then
        echo "rostermill-cli $* -> '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

expect "--help --version backups carry diff find list restore set show" ""
expect "set show" "s"
expect "--help --json" "show" "--"
expect "--dm-died --dm-killed --dm-lost --dm-won --from --help --killed --name --no-backup --played --rank --worm" \
    "set" "--"
expect 'Highly\ Competent Highly\ Distinguished' "set" "WG.WWP" "1" "--rank" "Hi"
expect "Elite" "set" "WG.WWP" "1" "--rank" "=" "El"
expect "1 2 3 4 5 6 7 8" "set" "--worm" ""
expect "" "set" "WG.WWP" "1" "--worm" "3" ""
expect "" "set" "WG.WWP" "1" "--played" ""
expect "1 2 3 4 all" "show" "WG.WWP" ""
expect "1 2 3 4 all" "show" "--json" "WG.WWP" "2" ""
expect "1 2 3 4" "set" "WG.WWP" ""
expect "" "set" "WG.WWP" "1" ""
expect "WG.WWP" "list" "W"
expect "WG.WWP" "set" "--name" "Foo" "W"
expect "WG.WWP" "list" "--" ""
expect "" "list" "--" "WG.WWP" "--"
expect "" "frobnicate" "--x"
expect "" "backups" "WG.WWP" ""
expect "" "restore" "WG.WWP" ""
expect "--force --help" "restore" "--"
# find: its options, and no file.
expect "--help --json" "find" "--"
expect "" "find" ""
expect "" "find" "--json" "W"
"$program" set WG.WWP 1 --played 5 >/dev/null
"$program" set WG.WWP 1 --played 6 >/dev/null
expect "1 2" "restore" "WG.WWP" ""
expect "" "restore" "WG.WWP" "1" ""
# diff: the copy numbers or another file after FILE, nothing after those.
expect "--help --json" "diff" "--"
expect "1 2 WG.WWP WG.WWP.~1~ WG.WWP.~2~" "diff" "WG.WWP" ""
expect "WG.WWP.~1~ WG.WWP.~2~" "diff" "WG.WWP" "WG.WWP."
expect "" "diff" "WG.WWP" "1" ""
# --from: a file, and the command's operands after it.
expect "WG.WWP WG.WWP.~1~ WG.WWP.~2~" "set" "WG.WWP" "1" "--from" "W"
expect "WG.WWP WG.WWP.~1~ WG.WWP.~2~" "set" "--from" "=" "W"
expect "1 2 3 4" "set" "--from" "t.json" "WG.WWP" ""

# carry: FROM's teams, then a file, then the teams of that file, nothing after those.
cp WG.WWP Other.WWP
expect "--help --no-backup" "carry" "--"
expect "1 2 3 4" "carry" "WG.WWP" ""
expect "Other.WWP" "carry" "WG.WWP" "2" "O"
expect "1 2 3 4" "carry" "WG.WWP" "2" "Other.WWP" ""
expect "" "carry" "WG.WWP" "2" "Gone.WWP" ""
expect "" "carry" "WG.WWP" "2" "Other.WWP" "1" ""

[ "$failures" -eq 0 ] || exit 1
echo "completion: every case as expected"
