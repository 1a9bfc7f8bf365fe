#!/usr/bin/env bash
# The Qt window and the Windows window ran the same scenarios and each left the team file
# as its scenario ended: the two must be the same, byte for byte, scenario by scenario.
# Usage: same_bytes_test.sh QT_RESULTS WINDOWS_RESULTS
set -euo pipefail
qt="$1"
windows="$2"
shopt -s nullglob
files=("$qt"/*.WWP)
[ ${#files[@]} -gt 0 ] || { echo "no results from the Qt window in $qt" >&2; exit 1; }
status=0
for f in "${files[@]}"; do
    name="$(basename "$f")"
    if [ ! -f "$windows/$name" ]; then
        echo "the Windows window left no $name" >&2
        status=1
    elif ! cmp "$f" "$windows/$name"; then
        status=1
    fi
done
[ "$(ls "$windows"/*.WWP | wc -l)" -eq ${#files[@]} ] || { echo "the two ran different scenarios" >&2; status=1; }
[ $status -eq 0 ] && echo "${#files[@]} scenarios, the same bytes from both windows"
exit $status
