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

# check NAME STATUS FOLDER ARGS... : FOLDER (relative, may be empty) holds WG.WWP; every
# side runs in a folder of its own with the same relative paths, so messages match.
check() {
    case_name="$1"
    local expected="$2" folder="$3"
    shift 3
    local side
    for side in linux windows; do
        rm -rf "${work:?}/$side"
        mkdir -p "$work/$side/$folder"
        cp "$work/sample.wwp" "$work/$side/$folder/WG.WWP"
    done
    (cd "$work/linux" && "$linux_cli" "$@" >"$work/linux.out" 2>"$work/linux.err")
    echo $? >"$work/linux.status"
    (cd "$work/windows" && timeout 120 "${windows_cli[@]}" "$@" >"$work/windows.out" 2>"$work/windows.err")
    echo $? >"$work/windows.status"
    # Under parallel tests Wine has been seen, once in a dozen suites, to end a program
    # with neither output nor message. Such a run is made once more, and said so; a
    # program that really says nothing says nothing twice.
    if [ ! -s "$work/windows.out" ] && [ ! -s "$work/windows.err" ] &&
        { [ -s "$work/linux.out" ] || [ -s "$work/linux.err" ]; }; then
        echo "note: $case_name: the Windows run gave no output at all; running it again" >&2
        rm -rf "${work:?}/windows"
        mkdir -p "$work/windows/$folder"
        cp "$work/sample.wwp" "$work/windows/$folder/WG.WWP"
        (cd "$work/windows" && timeout 120 "${windows_cli[@]}" "$@" >"$work/windows.out" 2>"$work/windows.err")
        echo $? >"$work/windows.status"
    fi

    [ "$(cat "$work/linux.status")" = "$expected" ] || fail "Linux exit status $(cat "$work/linux.status"), expected $expected"
    [ "$(cat "$work/windows.status")" = "$expected" ] || fail "Windows exit status $(cat "$work/windows.status"), expected $expected"
    cmp -s "$work/linux.out" "$work/windows.out" ||
        fail "standard output differs: $(diff <(od -c "$work/linux.out") <(od -c "$work/windows.out") | head -5)"
    cmp -s "$work/linux.err" "$work/windows.err" ||
        fail "messages differ: [$(cat "$work/linux.err")] [$(cat "$work/windows.err")]"
    # Every file either side left: the team file and any safety copy, byte for byte.
    diff -r "$work/linux" "$work/windows" >/dev/null || fail "files differ: $(diff -rq "$work/linux" "$work/windows")"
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
check "usage error" 64 "" frobnicate
check "set, with a safety copy" 0 "" set WG.WWP 2 --name "Café €" --worm 3 Zed --played 12 --rank elite
expect_output "Team saved!" out
cmp -s "$work/linux/WG.WWP" "$work/sample.wwp" && fail "the set changed nothing"
[ -f "$work/windows/WG.WWP.~1~" ] || fail "no safety copy on Windows"
check "a name with no windows-1252 byte is refused" 1 "" set WG.WWP 1 --name "Ωmega"
check "a folder named in letters of several scripts" 0 "Ünï Ω ✓ 日本" \
    set "Ünï Ω ✓ 日本/WG.WWP" 1 --worm 8 "Žofie" --no-backup
expect_output "Team saved!" out

if [ "$failures" -gt 0 ]; then
    echo "$failures contract check(s) failed" >&2
    exit 1
fi
echo "every contract check passed on Linux and Windows"
