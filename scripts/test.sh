#!/usr/bin/env bash
# Installs what is missing, then: a short run of each fuzz target, the whole suite in the
# normal build, the whole suite again under AddressSanitizer and UBSan, and the Windows
# build's suite under Wine. Every build here treats warnings as errors; the default build
# does not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --test

echo "== fuzz targets, a few seconds each"
"$root/scripts/fuzz.sh" 5

echo "== tests, normal build"
"$root/scripts/build.sh" -DBUILD_TESTING=ON -DROSTERMILL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j2

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1 -g1: the sanitizers check every access and operation the code keeps, and -O1 keeps
# at least what -O2 does; line tables give the reports their file and line. Both cost
# about half the compile time of -O2 -g. The normal build above checks the -O2 code.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DBUILD_TESTING=ON -DROSTERMILL_SANITIZE=ON \
    -DROSTERMILL_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    >/dev/null
cmake --build "$root/build-asan" -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== Windows build (mingw-w64), its tests under Wine"
# The companion's contract compares the .exe with the normal build above.
"$root/scripts/build-windows.sh" -DBUILD_TESTING=ON -DROSTERMILL_WERROR=ON \
    -DROSTERMILL_LINUX_BUILD="$root/build"
# The Wine prefix is made once here rather than by whichever test starts first.
timeout 600 "$root/scripts/wine-run.sh" "$root/build-windows/wineprefix"
ctest --test-dir "$root/build-windows" --output-on-failure -j2
