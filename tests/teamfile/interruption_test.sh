#!/usr/bin/env bash
# Ctrl-C on Windows, under Wine: console events need a console, so the probe runs in a
# pseudo-terminal. Checks that a held interruption waits for the hold and then ends the
# process, and that an interrupted safety copy leaves no temporary file.
# Usage: interruption_test.sh WINDOWS_COMMAND... PROBE.exe
set -uo pipefail
command=("$@")
# Below the current folder, which the test's entry names in letters outside ASCII.
work="$(mktemp -d "$PWD/rostermill-interrupt.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run MODE: the probe in a folder of its own, inside a pseudo-terminal.
run() {
    mkdir -p "$work/$1"
    (cd "$work/$1" && timeout 300 script -qec "$(printf '%q ' "${command[@]}" "$1")" /dev/null \
        </dev/null >/dev/null 2>&1)
}
has() { [ -e "$work/$1" ]; }

run hold
has hold/held-through || fail "Ctrl-C ended the process while interruptions were held"
has hold/after-hold && fail "the process went on after the hold ended, as if Ctrl-C never came"

run copy
has copy/interrupting || fail "the copy's temporary file never appeared"
has copy/copy-finished && fail "the copy finished: the interruption came too late to test anything"
leftovers="$(cd "$work/copy" && ls -A | grep '^\.rostermill-')"
[ -z "$leftovers" ] || fail "the interrupted copy left $leftovers"

[ "$failures" -eq 0 ] || exit 1
echo "held Ctrl-C waited for the hold; the interrupted copy removed its temporary file"
