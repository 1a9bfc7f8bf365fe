#!/usr/bin/env bash
# The game installed from disc under the Wine prefix's own C:\Program Files and never played
# since: its WG.WWP may not be written (mode 0444, which Wine takes as the read-only
# attribute) and has no per-user copy. The .exe's `restore` and `set` make the copy the game
# would be given in %LOCALAPPDATA%\VirtualStore, with the file's bytes and time, say so, and
# work on it; later commands use it; a read-only file elsewhere gets no copy.
# Usage: per_user_copy_exe_test.sh LINUX_BUILD_FOLDER WINE_PREFIX WINDOWS_COMMAND...
set -uo pipefail
make_sample="$1/tools/make_sample_team_file"
prefix="$2"
shift 2
windows_cli=("$@")
export LC_ALL=C.UTF-8

game="Rostermill per-user copy test $$"
installed="$prefix/drive_c/Program Files/$game"
elsewhere="$prefix/drive_c/$game"
work="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-per-user-copy.XXXXXX")"
cleanup() {
    chmod -R u+w "$installed" "$elsewhere" 2>/dev/null
    rm -rf "$installed" "$elsewhere" "$work"
    find "$prefix/drive_c/users" -maxdepth 6 -path "*/AppData/Local/VirtualStore/Program Files/$game" \
        -exec rm -rf {} + 2>/dev/null
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

"$make_sample" "$work/sample.wwp" >/dev/null || exit 1
mkdir -p "$installed" "$elsewhere"
for folder in "$installed" "$elsewhere"; do
    cp "$work/sample.wwp" "$folder/WG.WWP"
    touch -d "2001-09-09 01:46:40 UTC" "$folder/WG.WWP"
    chmod 0444 "$folder/WG.WWP"
done
named="C:\\Program Files\\$game\\WG.WWP"

# run ARGS... : the .exe; its status, output and messages in $status, $work/out, $work/err.
run() {
    timeout 120 "${windows_cli[@]}" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

# The user's folder in the prefix is the Unix user's; the copy lies below it.
users="$(cd "$prefix/drive_c/users" && ls -d */AppData/Local 2>/dev/null | grep -v '^Public/' | head -n 1)"
user="${users%%/*}"
copy="$prefix/drive_c/users/$user/AppData/Local/VirtualStore/Program Files/$game/WG.WWP"
copy_named="C:\\users\\$user\\AppData\\Local\\VirtualStore\\Program Files\\$game\\WG.WWP"
administrator=" A game run as administrator reads $named itself: to edit that one, run Rostermill as administrator too."
made="rostermill-cli: Using the per-user copy $copy_named, made now, in place of $named, which you may not write: the game reads and writes that one.$administrator"
in_use="rostermill-cli: Using the per-user copy $copy_named in place of $named: the game reads and writes that one.$administrator"

run list "$named"
[ "$status" -eq 0 ] || fail "list: status $status: $(cat "$work/err")"
[ -s "$work/err" ] && fail "list said: $(cat "$work/err")"
[ -e "$copy" ] && fail "list made a copy"

run restore "$named"
[ "$status" -eq 1 ] || fail "restore: status $status: $(cat "$work/err")"
[ "$(cat "$work/err")" = "$made
rostermill-cli: There is no safety copy of this file." ] || fail "restore said: $(cat "$work/err")"
cmp -s "$copy" "$work/sample.wwp" || fail "the copy restore made does not hold the file's bytes"
[ "$(stat -c %Y "$copy" 2>/dev/null)" = "$(stat -c %Y "$installed/WG.WWP")" ] ||
    fail "the copy's time is not the file's"
[ "$(ls -A "$(dirname "$copy")")" = "WG.WWP" ] || fail "beside the copy: $(ls -A "$(dirname "$copy")")"

rm -f "$copy"
run set "$named" 1 --played 21
[ "$status" -eq 0 ] || fail "set: status $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Team saved!" ] || fail "set's output: $(cat "$work/out")"
[ "$(cat "$work/err")" = "$made" ] || fail "set said: $(cat "$work/err")"
cmp -s "$copy" "$work/sample.wwp" && fail "set did not change the copy"
cmp -s "$installed/WG.WWP" "$work/sample.wwp" || fail "set changed the installed file"

run show "$named" 1
[ "$status" -eq 0 ] || fail "show: status $status: $(cat "$work/err")"
grep -qx $'played\t21' "$work/out" || fail "show did not read the copy: $(cat "$work/out")"
[ "$(cat "$work/err")" = "$in_use" ] || fail "show said: $(cat "$work/err")"

# Outside the redirected folders Windows gives no copy: the file stays refused.
run set "C:\\$game\\WG.WWP" 1 --played 21
[ "$status" -eq 2 ] || fail "set elsewhere: status $status"
[ "$(cat "$work/err")" = "rostermill-cli: C:\\$game\\WG.WWP: File access denied." ] ||
    fail "set elsewhere said: $(cat "$work/err")"
cmp -s "$elsewhere/WG.WWP" "$work/sample.wwp" || fail "set elsewhere changed the file"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "the per-user copy made and used by the .exe"
