#!/usr/bin/env bash
# make_sample_team_file's command line, case by case in an empty folder: what it prints
# where, its status, and which file it leaves. An option is never taken for a file name.
# Usage: sample_file_test.sh MAKE_SAMPLE_TEAM_FILE
set -uo pipefail
program="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME STATUS STDOUT STDERR FILES -- ARGUMENTS...
#   STDOUT, STDERR: "usage" (starts with the usage line), "" (nothing);
#   FILES: the names the folder holds afterwards, space-separated and sorted.
case_() {
    local name="$1" status="$2" out="$3" err="$4" files="$5"
    shift 6
    local dir="$work/$name"
    mkdir "$dir"
    (cd "$dir" && "$program" "$@" >"$work/$name.out" 2>"$work/$name.err")
    local got_status=$?
    local got_files
    got_files="$(cd "$dir" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')"
    got_files="${got_files% }"
    check() {  # WHAT EXPECTED GOT
        [ "$2" = "$3" ] && return
        echo "$name: $1 is '$3', expected '$2'" >&2
        failures=$((failures + 1))
    }
    check status "$status" "$got_status"
    check files "$files" "$got_files"
    for stream in out err; do
        local expected got
        [ "$stream" = out ] && expected="$out" || expected="$err"
        got="$(head -c 6 "$work/$name.$stream")"
        [ "$got" = "usage:" ] && got=usage
        check "std$stream" "$expected" "$got"
    done
}

case_ help          0  usage ""    ""        -- --help
case_ short_help    0  usage ""    ""        -- -h
case_ unknown_option 64 ""   usage ""        -- --verbose
case_ no_argument   64 ""    usage ""        --
case_ two_paths     64 ""    usage ""        -- a.WWP b.WWP
case_ path          0  ""    ""    WG.WWP    -- WG.WWP

# The file written holds the sample teams.
grep -q 'Red Squadron' "$work/path/WG.WWP" ||
    { echo "path: WG.WWP holds no sample team" >&2; failures=$((failures + 1)); }
# The usage names the argument the program takes.
grep -q 'PATH' "$work/help.out" ||
    { echo "help: the usage does not name PATH" >&2; failures=$((failures + 1)); }

[ $failures -eq 0 ] || exit 1
echo "make_sample_team_file: every case as expected"
