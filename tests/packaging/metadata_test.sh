#!/usr/bin/env bash
# The desktop metadata as the desktop's own tools read it: the menu entry with no error,
# warning or hint, the AppStream metainfo with nothing above a pedantic note, and the
# MIME type's glob as the MIME database compiles it.
# Usage: metadata_test.sh SOURCE_PACKAGING_DIR BUILD_PACKAGING_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

said="$(desktop-file-validate "$source_dir/rostermill.desktop" 2>&1)" ||
    { echo "$said" >&2; exit 1; }
[ -z "$said" ] || { echo "desktop-file-validate: $said" >&2; exit 1; }
main_categories="$(grep '^Categories=' "$source_dir/rostermill.desktop" | tr ';=' '\n\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')"
[ "$main_categories" -eq 1 ] || { echo "main categories: $main_categories" >&2; exit 1; }

appstreamcli validate --no-net --strict "$build_dir/org.example.rostermill.metainfo.xml"

mkdir -p "$work/mime/packages"
cp "$source_dir/rostermill-mime.xml" "$work/mime/packages/rostermill.xml"
update-mime-database "$work/mime" >/dev/null 2>&1
grep -q ':application/x-wwp-team:\*\.wwp$' "$work/mime/globs2" ||
    { echo "no *.wwp glob compiled" >&2; exit 1; }
grep -qx 'MimeType=application/x-wwp-team;' "$source_dir/rostermill.desktop"
echo "desktop entry, metainfo and MIME type accepted"
