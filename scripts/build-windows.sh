#!/usr/bin/env bash
# Cross-builds the editor and the companion for 64-bit Windows with mingw-w64 into
# build-windows/ and packs rostermill-VERSION-windows-x64.zip there: rostermill.exe (the
# window) and rostermill-cli.exe, each one file with no DLLs, the README for Windows users
# and the licence. Extra arguments go to CMake's configure step,
# e.g. -DBUILD_TESTING=ON -DROSTERMILL_LINUX_BUILD=build for the Windows tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-windows"
"$root/scripts/install-deps.sh" --test

cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DROSTERMILL_WINDOW=OFF "$@" >/dev/null
cmake --build "$build" -j2

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="rostermill-$version-windows-x64"
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage"
for exe in winapp/rostermill.exe cli/rostermill-cli.exe; do
    cp "$build/$exe" "$stage/"
    x86_64-w64-mingw32-strip "$stage/$(basename "$exe")"
done
cp "$root/docs/windows-readme.txt" "$stage/README.txt"
if [ -f "$root/LICENSE" ]; then
    cp "$root/LICENSE" "$stage/LICENSE.txt"
else
    echo "build-windows.sh: no LICENSE file in the project; the package goes without one" >&2
fi
(cd "$build/package" && cmake -E tar cf "$build/$name.zip" --format=zip "$name")
echo "$build/$name.zip"
