#!/usr/bin/env bash
# The editor and the windows ran the same scenarios and each left the team file as its
# scenario ended: they must all be the same, byte for byte, scenario by scenario.
# Usage: same_bytes_test.sh REFERENCE_RESULTS OTHER_RESULTS...
set -euo pipefail
reference="$1"
shift
shopt -s nullglob
files=("$reference"/*.WWP)
[ ${#files[@]} -gt 0 ] || { echo "no results in $reference" >&2; exit 1; }
status=0
for other in "$@"; do
    for f in "${files[@]}"; do
        name="$(basename "$f")"
        if [ ! -f "$other/$name" ]; then
            echo "$other holds no $name" >&2
            status=1
        elif ! cmp "$f" "$other/$name"; then
            status=1
        fi
    done
    others=("$other"/*.WWP)
    if [ ${#others[@]} -ne ${#files[@]} ]; then
        echo "$reference and $other hold the results of different scenarios" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "${#files[@]} scenarios, the same bytes in $reference and $*"
exit $status
