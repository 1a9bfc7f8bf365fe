#!/usr/bin/env bash
# Packs a finished Windows build into OUT_DIR/rostermill-VERSION-windows-x64.zip and prints
# its path: rostermill.exe and rostermill-cli.exe stripped, the README for Windows users and
# the licence. Beside it OUT_DIR/SHA256SUMS, to publish with it: the zip's SHA-256 and name
# as sha256sum writes them, which sha256sum -c checks and the README's certutil prints. The same sources give the same bytes: entries in a fixed order with fixed
# modes, and every time in the zip and in the programs' headers the one
# packaging/source_date_epoch.sh gives.
# Usage: windows_zip.sh SOURCE_DIR BUILD_DIR OUT_DIR
set -euo pipefail
source_dir="$1"
build="$2"
out="$3"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="rostermill-$version-windows-x64"
stage="$out/package"
rm -rf "$stage"
mkdir -p "$stage/$name"
entries=()
add() {  # SOURCE NAME_IN_ZIP MODE
    install -m "$3" "$1" "$stage/$name/$2"
    entries+=("$name/$2")
}
epoch="$("$source_dir/packaging/source_date_epoch.sh" "$source_dir")"
add "$build/winapp/rostermill.exe" rostermill.exe 755
add "$build/cli/rostermill-cli.exe" rostermill-cli.exe 755
# strip writes the programs' headers anew, with the time of stripping unless
# SOURCE_DATE_EPOCH gives another.
SOURCE_DATE_EPOCH="$epoch" x86_64-w64-mingw32-strip "$stage/$name/rostermill.exe" \
    "$stage/$name/rostermill-cli.exe"
add "$source_dir/docs/windows-readme.txt" README.txt 644
if [ -f "$source_dir/LICENSE" ]; then
    add "$source_dir/LICENSE" LICENSE.txt 644
else
    echo "windows_zip.sh: no LICENSE file in the project; the package goes without one" >&2
fi

rm -f "$out/$name.zip"
# CMake's archiver sets every entry's times to SOURCE_DATE_EPOCH and adds the files in the
# order given (a folder would be added in the order the file system lists it).
(cd "$stage" && SOURCE_DATE_EPOCH="$epoch" cmake -E tar cf "$out/$name.zip" --format=zip \
    "${entries[@]}")
(cd "$out" && sha256sum "$name.zip" >SHA256SUMS)
echo "$out/$name.zip"
