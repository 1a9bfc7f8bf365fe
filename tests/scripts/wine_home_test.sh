#!/usr/bin/env bash
# A Wine prefix made by scripts/wine-run.sh keeps to itself: its user folders (Documents,
# Desktop, Downloads, ...) lie inside the prefix, never linked into the home folder of
# whoever runs the tests, and Wine writes nothing into that home or its XDG folders.
# Usage: wine_home_test.sh WINE_RUN_SCRIPT
set -euo pipefail
wine_run="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
outside=(home config data cache)
for d in "${outside[@]}"; do mkdir "$work/$d"; done

HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" timeout 300 "$wine_run" "$work/prefix"

failures=0
for d in "${outside[@]}"; do
    written="$(find "$work/$d" -mindepth 1 | sed "s|^$work/||")"
    [ -z "$written" ] || { echo "Wine wrote outside its prefix: $written" >&2; failures=$((failures + 1)); }
done

prefix="$(realpath "$work/prefix")"
users="$prefix/drive_c/users"
# Wine names the user's folder after the account; Public is everyone's.
user_dir="$(find "$users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)"
[ -n "$user_dir" ] || { echo "no user folder in $users" >&2; exit 1; }
for folder in Documents Desktop Downloads Music Pictures Videos; do
    [ -d "$user_dir/$folder" ] ||
        { echo "no $folder in $user_dir" >&2; failures=$((failures + 1)); }
done
while IFS= read -r -d '' link; do
    target="$(realpath -m "$link")"
    case "$target/" in
        "$prefix"/*) ;;
        *) echo "${link#"$prefix/"} leads out of the prefix, to $target" >&2
           failures=$((failures + 1)) ;;
    esac
done < <(find "$users" -type l -print0)

[ $failures -eq 0 ] || exit 1
echo "the prefix's user folders stay inside it; nothing written outside"
