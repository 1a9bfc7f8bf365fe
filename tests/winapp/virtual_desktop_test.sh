#!/usr/bin/env bash
# Runs Windows tests inside a Wine virtual desktop, where the window and the programs
# around it share one desktop window that Wine draws itself. Wine's explorer does not
# pass the program's status on, so the verdict is read from the tests' own report.
# Usage: virtual_desktop_test.sh WINE_RUN PREFIX TESTS.exe GTEST_FILTER
set -euo pipefail
wine_run="$1"
prefix="$2"
tests="$3"
filter="$4"
# Named by its full path (Wine's Z: is the root): the tests do not start in this folder,
# and the folder's name need not survive the code page the tests' arguments pass through.
report="$(mktemp "${TMPDIR:-/tmp}/rostermill-desktop-XXXXXX.xml")"
trap 'rm -f "$report"' EXIT
rm -f "$report"
"$wine_run" --display "$prefix" explorer /desktop=rostermill-tests,800x600 \
    "$tests" --gtest_filter="$filter" --gtest_output="xml:Z:$report"
[ -f "$report" ] || { echo "the tests left no report: did they start?" >&2; exit 1; }
# The suite's summary line, e.g. <testsuites tests="7" failures="0" disabled="0" errors="0"
summary="$(grep -m1 -o '<testsuites [^>]*' "$report")"
echo "$summary"
grep -q ' failures="0"' <<<"$summary" && grep -q ' errors="0"' <<<"$summary" &&
    ! grep -q ' tests="0"' <<<"$summary" || { cat "$report" >&2; exit 1; }
