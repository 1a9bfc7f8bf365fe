#!/usr/bin/env bash
# Cross-builds the editor and the companion for 64-bit Windows with mingw-w64 into
# build-windows/ and packs rostermill-VERSION-windows-x64.zip there
# (packaging/windows_zip.sh): rostermill.exe (the window) and rostermill-cli.exe, each one
# file with no DLLs, the README for Windows users and the licence, and SHA256SUMS beside
# it to publish with it. Extra arguments go to CMake's configure step,
# e.g. -DBUILD_TESTING=ON -DROSTERMILL_LINUX_BUILD=build for the Windows tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-windows"
"$root/scripts/install-deps.sh" --test

cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DROSTERMILL_WINDOW=OFF "$@" >/dev/null
cmake --build "$build" -j2

"$root/packaging/windows_zip.sh" "$root" "$build" "$build"
