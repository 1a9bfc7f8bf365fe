#!/usr/bin/env bash
# A team file that may be written in a folder that takes no new file (a shared game folder,
# one under Program Files whose file was made writable): `set` puts its safety copy in the
# user's own place, `backups` lists it there and `restore` puts it back, on Linux and with
# the .exe under Wine. The folder is a read-only file system with the team file bound
# writable into it, so this needs root (exit 77, skipped, otherwise).
# Usage: own_copies_test.sh LINUX_BUILD_FOLDER WINE_PREFIX WINDOWS_COMMAND...
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: mounting the read-only folder needs root"
    exit 77
fi
linux_cli="$1/cli/rostermill-cli"
make_sample="$1/tools/make_sample_team_file"
prefix="$2"
shift 2
windows_cli=("$@")
export LC_ALL=C.UTF-8

work="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-own-copies.XXXXXX")"
mounts=()
cleanup() {
    local m
    for ((m = ${#mounts[@]} - 1; m >= 0; m--)); do umount -l "${mounts[m]}"; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAILED: $side: $*" >&2
    failures=$((failures + 1))
}

"$make_sample" "$work/sample.wwp" >/dev/null || exit 1
for side in linux windows; do
    folder="$work/$side/locked"
    mkdir -p "$folder"
    cp "$work/sample.wwp" "$work/$side/team-file-bytes"
    mount -t tmpfs -o size=64k tmpfs "$folder" && mounts+=("$folder") || exit 1
    touch "$folder/WG.WWP"
    mount -o remount,ro,size=64k "$folder" || exit 1
    mount --bind "$work/$side/team-file-bytes" "$folder/WG.WWP" && mounts+=("$folder/WG.WWP") || exit 1
    if touch "$folder/other" 2>/dev/null; then
        echo "the folder still takes new files" >&2
        exit 1
    fi
done

# run SIDE ARGS... : the companion in SIDE's locked folder; output in $work/out, $work/err.
run() {
    local side="$1"
    shift
    if [ "$side" = linux ]; then
        (cd "$work/linux/locked" && XDG_STATE_HOME="$work/linux/state" "$linux_cli" "$@" \
            >"$work/out" 2>"$work/err")
    else
        (cd "$work/windows/locked" && timeout 120 "${windows_cli[@]}" "$@" >"$work/out" 2>"$work/err")
    fi
}

for side in linux windows; do
    run "$side" set WG.WWP 1 --played 21 || fail "set: $(cat "$work/err")"
    grep -qx "Team saved!" "$work/out" || fail "set said: $(cat "$work/out" "$work/err")"
    if [ "$side" = linux ]; then
        own="$work/linux/state/rostermill/copies"
    else
        own="$(find "$prefix/drive_c/users" -maxdepth 5 -path '*/AppData/Local/Rostermill/Copies' | head -n 1)"
    fi
    copy="$(find "$own" -name 'WG.WWP.~1~' -path "*${work#/}/$side/locked/*" 2>/dev/null | head -n 1)"
    if [ -z "$copy" ]; then
        fail "no copy in the user's own place ($own)"
        continue
    fi
    cmp -s "$copy" "$work/sample.wwp" || fail "the copy does not hold the file as it was"
    cmp -s "$work/$side/team-file-bytes" "$work/sample.wwp" && fail "the set changed nothing"

    run "$side" backups WG.WWP || fail "backups: $(cat "$work/err")"
    [ "$(wc -l <"$work/out")" -eq 1 ] && grep -q 'WG.WWP.~1~$' "$work/out" ||
        fail "backups listed: $(cat "$work/out")"

    run "$side" restore WG.WWP || fail "restore: $(cat "$work/err")"
    cmp -s "$work/$side/team-file-bytes" "$work/sample.wwp" || fail "the restore did not put the copy back"
    rm -rf "$(dirname "$copy")"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the user's own place took the copy on Linux and Windows"
