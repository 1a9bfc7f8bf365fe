#!/usr/bin/env bash
# Output the .exe cannot write ends with status 2 and says so, as on Linux: a full disk
# (/dev/full under Wine), a pipe whose reader has gone and no standard output at all, for
# one line and for many.
# Usage: wine_output_test.sh WINDOWS_COMMAND...
#   WINDOWS_COMMAND: how to start rostermill-cli.exe, e.g. scripts/wine-run.sh PREFIX cli.exe
set -uo pipefail
windows_cli=("$@")
work="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-output.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# check NAME ARGS...: runs the program with standard output on descriptor 4, or closed
# when output=closed. The cause is the system's wording, which Wine's differs from
# Windows' in: any, but one.
output=""
check() {
    local name="$1"
    shift
    if [ "$output" = closed ]; then
        timeout 120 "${windows_cli[@]}" "$@" >&- 2>"$work/err"
    else
        timeout 120 "${windows_cli[@]}" "$@" >&4 2>"$work/err"
    fi
    local status=$?
    [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
    local said
    said="$(tr -d '\r' <"$work/err")"
    [[ "$said" =~ ^"rostermill-cli: cannot write the output: "[^$'\n']+$ ]] ||
        fail "$name: said '$said'"
}

exec 4>/dev/full
for args in --version --help; do
    check "$args to a full disk" "$args"
done
exec 4>&-

# A pipe with no reader: the fifo opened for reading and writing, so that opening its
# writing end does not wait, then the reading end closed before the program starts.
mkfifo "$work/pipe"
for args in --version --help; do
    exec 3<>"$work/pipe" 4>"$work/pipe"
    exec 3<&-
    check "$args to a pipe without a reader" "$args"
    exec 4>&-
done

output=closed
for args in --version --help; do
    check "$args with no standard output" "$args"
done

[ "$failures" -eq 0 ] || exit 1
echo "output that cannot be written ends with status 2 and the message"
