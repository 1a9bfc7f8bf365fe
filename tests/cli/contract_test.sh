#!/usr/bin/env bash
# The companion's contract on Windows: each case runs the Linux build and the Windows .exe
# (under Wine) on copies of one team file, and both must give the expected exit status and
# the same standard output, messages, team file bytes and safety copies.
# Usage: contract_test.sh LINUX_BUILD_FOLDER WINDOWS_COMMAND...
#   WINDOWS_COMMAND: how to start rostermill-cli.exe, e.g. scripts/wine-run.sh PREFIX cli.exe
set -uo pipefail
linux_cli="$1/cli/rostermill-cli"
make_sample="$1/tools/make_sample_team_file"
shift
windows_cli=("$@")
# Wine turns the arguments from the locale's encoding into UTF-16.
export LC_ALL=C.UTF-8

work="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-contract.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$make_sample" "$work/sample.wwp" || exit 1
failures=0

fail() {
    echo "FAILED: $case_name: $*" >&2
    failures=$((failures + 1))
}

# fresh FOLDER: each side gets a folder of its own, where FOLDER (relative, may be empty)
# holds a copy of the sample as WG.WWP; every side runs there with the same relative
# paths, so messages match.
fresh() {
    local side
    for side in linux windows; do
        rm -rf "${work:?}/$side"
        mkdir -p "$work/$side/$1"
        cp "$work/sample.wwp" "$work/$side/$1/WG.WWP"
    done
}

# step [--columns LIST] STATUS ARGS...: runs one command on each side in its folder as it
# stands, and compares. --columns compares only those tab-separated columns of standard
# output (cut -f LIST), for output that holds the time of day.
step() {
    local columns=""
    if [ "$1" = "--columns" ]; then
        columns="$2"
        shift 2
    fi
    local expected="$1"
    shift
    rm -rf "${work:?}/windows.before"
    cp -a "$work/windows" "$work/windows.before"
    (cd "$work/linux" && "$linux_cli" "$@" >"$work/linux.out" 2>"$work/linux.err")
    echo $? >"$work/linux.status"
    (cd "$work/windows" && timeout 120 "${windows_cli[@]}" "$@" >"$work/windows.out" 2>"$work/windows.err")
    echo $? >"$work/windows.status"
    # Under parallel tests Wine has been seen, once in a dozen suites, to end a program
    # with neither output nor message. Such a run is made once more on the folder as it
    # was before, and said so; a program that really says nothing says nothing twice.
    if [ ! -s "$work/windows.out" ] && [ ! -s "$work/windows.err" ] &&
        { [ -s "$work/linux.out" ] || [ -s "$work/linux.err" ]; }; then
        echo "note: $case_name: the Windows run gave no output at all; running it again" >&2
        rm -rf "${work:?}/windows"
        cp -a "$work/windows.before" "$work/windows"
        (cd "$work/windows" && timeout 120 "${windows_cli[@]}" "$@" >"$work/windows.out" 2>"$work/windows.err")
        echo $? >"$work/windows.status"
    fi
    rm -rf "${work:?}/windows.before"

    [ "$(cat "$work/linux.status")" = "$expected" ] || fail "Linux exit status $(cat "$work/linux.status"), expected $expected"
    [ "$(cat "$work/windows.status")" = "$expected" ] || fail "Windows exit status $(cat "$work/windows.status"), expected $expected"
    local side
    for side in linux windows; do
        if [ -n "$columns" ]; then
            cut -f "$columns" "$work/$side.out" >"$work/$side.compared"
        else
            cp "$work/$side.out" "$work/$side.compared"
        fi
    done
    cmp -s "$work/linux.compared" "$work/windows.compared" ||
        fail "standard output differs: $(diff <(od -c "$work/linux.compared") <(od -c "$work/windows.compared") | head -5)"
    cmp -s "$work/linux.err" "$work/windows.err" ||
        fail "messages differ: [$(cat "$work/linux.err")] [$(cat "$work/windows.err")]"
    # Every file either side left: the team file and any safety copy, byte for byte.
    diff -r "$work/linux" "$work/windows" >/dev/null || fail "files differ: $(diff -rq "$work/linux" "$work/windows")"
}

# check NAME STATUS FOLDER ARGS...: one command on a fresh copy of the sample in FOLDER.
check() {
    case_name="$1"
    local expected="$2" folder="$3"
    shift 3
    fresh "$folder"
    step "$expected" "$@"
}

# Expects text in the last run's output (both sides print the same, as checked above).
expect_output() {
    grep -qF -- "$1" "$work/linux.$2" || fail "'$1' missing from standard ${2/err/error}"
}

check "list" 0 "" list WG.WWP
expect_output "$(printf '1\t')" out
check "show a team" 0 "" show WG.WWP 1
expect_output "$(printf 'name\t')" out
check "show as JSON" 0 "" show WG.WWP 2 --json
check "no such team" 1 "" show WG.WWP 99
expect_output "No team 99" err
check "missing file" 2 "" list missing.wwp
expect_output "File not found." err
check "missing folder" 2 "" list no-such-folder/WG.WWP
expect_output "Invalid filename." err
check "a folder in place of the file" 2 "sub" list sub
expect_output "File access denied." err

# diff and set --from also read files outside each side's folder, the same ones for both
# (../NAME): the sample changed, the sample beside its copy, team 2 as show prints it.
feed_linux() { "$plain_linux" "$@" <"$input"; }
# check_fed INPUT NAME STATUS FOLDER ARGS...: check, with the file INPUT, read anew by each
# side, as standard input.
check_fed() {
    local input="$1"
    shift
    local plain_linux="$linux_cli"
    local linux_cli=feed_linux
    local -a windows_cli=(sh -c 'exec "$@" <"$0"' "$input" "${windows_cli[@]}")
    check "$@"
}
cp "$work/sample.wwp" "$work/changed.wwp"
"$linux_cli" set "$work/changed.wwp" 1 --name "Blåbær" --played 14999999 --rank elite \
    --no-backup >/dev/null || exit 1
mkdir "$work/copied"
cp "$work/sample.wwp" "$work/copied/WG.WWP.~1~"
cp "$work/changed.wwp" "$work/copied/WG.WWP"
"$linux_cli" show "$work/sample.wwp" 2 --json >"$work/team.json" || exit 1
printf '{"name": "Zo\\u00eb", "played": 15000000}' >"$work/refused.json"
check "diff with another file" 1 "" diff ../changed.wwp WG.WWP
expect_output "$(printf 'name\tRed Squadron\tBlåbær')" out
check "diff as JSON" 1 "" diff ../changed.wwp WG.WWP --json
check "diff with the newest copy" 1 "" diff ../copied/WG.WWP
expect_output "$(printf 'old\t../copied/WG.WWP.~1~')" out
check "diff with no copy" 2 "" diff WG.WWP
check "diff with a copy number that does not exist" 2 "" diff ../copied/WG.WWP 2
check "diff with a file that is not a team file" 2 "" diff WG.WWP ../team.json
expect_output "Not a team file" err
check "set --from a file" 0 "" set WG.WWP 1 --from ../team.json
expect_output "Team saved!" out
check_fed "$work/team.json" "set --from standard input" 0 "" set WG.WWP 1 --from -
expect_output "Team saved!" out
cmp -s <("$linux_cli" show "$work/windows/WG.WWP" 1) <("$linux_cli" show "$work/sample.wwp" 2) ||
    fail "team 1 is not what team 2 was"
check_fed "$work/refused.json" "set --from refuses a key's value" 1 "" set WG.WWP 1 --from -
expect_output "standard input: played: Numerical values must be less than 15.000.000!" err
check "carry from another file" 0 "" carry ../changed.wwp 1 WG.WWP 2
expect_output "Team saved!" out
cmp -s <("$linux_cli" show "$work/windows/WG.WWP" 2 --json) <("$linux_cli" show "$work/changed.wwp" 1 --json) ||
    fail "team 2 is not what team 1 of the other file is"
[ -f "$work/windows/WG.WWP.~1~" ] || fail "no safety copy on Windows"
check "carry from a team the file does not have" 1 "" carry ../changed.wwp 9 WG.WWP 1
expect_output "../changed.wwp: No team 9 in this file." err
check "carry into a folder named in letters of several scripts" 0 "Ünï Ω ✓ 日本" \
    carry ../changed.wwp 1 "Ünï Ω ✓ 日本/WG.WWP" 2 --no-backup
expect_output "Team saved!" out
check "usage error" 64 "" frobnicate
check "set, with a safety copy" 0 "" set WG.WWP 2 --name "Café €" --worm 3 Zed --played 12 --rank elite
expect_output "Team saved!" out
cmp -s "$work/linux/WG.WWP" "$work/sample.wwp" && fail "the set changed nothing"
[ -f "$work/windows/WG.WWP.~1~" ] || fail "no safety copy on Windows"
check "a name with no windows-1252 byte is refused" 1 "" set WG.WWP 1 --name "Ωmega"
check "a folder named in letters of several scripts" 0 "Ünï Ω ✓ 日本" \
    set "Ünï Ω ✓ 日本/WG.WWP" 1 --worm 8 "Žofie" --no-backup
expect_output "Team saved!" out

# A player's folder with letters outside ASCII, so deep that its full path as Windows
# sees it (Z: and $work/windows before it) is longer than 260 characters while the
# relative path stays shorter: two sets make two copies holding the two earlier states,
# both are listed, and the first is put back.
case_name="copies in a long folder named in letters outside ASCII"
deep="Équipes ü 日本"
seen_by_windows="Z:$work/windows/"
while [ $((${#seen_by_windows} + ${#deep})) -le 260 ]; do
    deep="$deep/Équipes ü 日本 $(printf '%040d' ${#deep})"
done
fresh "$deep"
step 0 set "$deep/WG.WWP" 1 --played 3
cp "$work/linux/$deep/WG.WWP" "$work/after-first-set.wwp"
step 0 set "$deep/WG.WWP" 1 --played 4
for side in linux windows; do
    cmp -s "$work/$side/$deep/WG.WWP.~1~" "$work/sample.wwp" ||
        fail "on $side copy 1 does not hold the file before the first set"
    cmp -s "$work/$side/$deep/WG.WWP.~2~" "$work/after-first-set.wwp" ||
        fail "on $side copy 2 does not hold the file before the second set"
done
step --columns 1,3 0 backups "$deep/WG.WWP"
listed="$(printf '1\t%s\n2\t%s' "$deep/WG.WWP.~1~" "$deep/WG.WWP.~2~")"
[ "$(cat "$work/windows.compared")" = "$listed" ] || fail "backups listed [$(cat "$work/windows.out")]"
step 0 restore "$deep/WG.WWP" 1
expect_output "Restored $deep/WG.WWP.~1~" out
cmp -s "$work/windows/$deep/WG.WWP" "$work/sample.wwp" || fail "restore did not put copy 1 back"

if [ "$failures" -gt 0 ]; then
    echo "$failures contract check(s) failed" >&2
    exit 1
fi
echo "every contract check passed on Linux and Windows"
