#!/usr/bin/env bash
# The README.txt of the Windows download is read in Notepad by people who have never opened
# a command line: UTF-8 with the mark that tells Notepad so, Windows line ends on every
# line, and the answers they come for.
# Usage: windows_readme_test.sh README_TXT
set -uo pipefail
readme="$1"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "no UTF-8 byte order mark"
lines="$(wc -l <"$readme")"
crlf="$(grep -c $'\r$' "$readme")"
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$((lines - crlf)) of $lines lines end without CR LF"
[ "$(tail -c 2 "$readme" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "the last line has no line end"
for needed in 'I/O error 32' 'VirtualStore' '%LOCALAPPDATA%\Rostermill\Copies' 'WG.WWP.~1~' \
    '.\rostermill-cli.exe' 'Optional' 'Safety Copies...' 'Disk full.' 'Windows errors 112 and 39' \
    'Windows protected your PC' 'More info' 'Run anyway' 'Properties' 'Unblock' 'SHA256SUMS' \
    'certutil -hashfile' ' SHA256' \
    'made now, in place' 'run Rostermill as administrator too'; do
    grep -qF -- "$needed" "$readme" || fail "says nothing of '$needed'"
done

[ "$failures" -eq 0 ] || exit 1
echo "README.txt is a Windows text file with the answers players need"
