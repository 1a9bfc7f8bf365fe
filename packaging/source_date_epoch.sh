#!/usr/bin/env sh
# Prints the time the release files' entries carry, in seconds since 1970: SOURCE_DATE_EPOCH
# when the caller set it, else the time of the commit the sources are at, else (sources
# without git, such as an exported tree) the date of the changelog's newest entry. Never
# the time of the build, so the same sources give the same bytes whenever they are packed.
# Usage: source_date_epoch.sh SOURCE_DIR
set -eu
source_dir="$(cd "$1" && pwd -P)"
# The sources' own repository only: an exported tree may lie inside some other one.
top="$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$source_dir" ]; then
    git -C "$source_dir" log -1 --format=%ct
else
    # " -- Name <address>  Tue, 15 Dec 2026 12:00:00 +0000", the first such line.
    date="$(sed -n 's/^ -- .*>  //p' "$source_dir/packaging/changelog" | head -n 1)"
    date -d "$date" +%s
fi
