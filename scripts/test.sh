#!/usr/bin/env bash
# Installs what is missing, then: a short run of each fuzz target, the whole suite in the
# normal build, the Windows build's suite under Wine, and the whole suite again under
# AddressSanitizer and UBSan. Every build here treats warnings as errors; the default build
# does not.
#
# The four builds run one after another in the background at the lowest priority, each
# suite as soon as its build is done: a suite leaves a core idle whenever a test waits (for
# a process, a display, Wine), and the next build takes it; the tests keep the processor
# whenever they want it. The sanitizer suite, the shortest, comes last, as nothing is left
# to build beside it. Each build's output is in build-logs/, shown if it fails; a suite
# that fails does not stop the next, and the command fails at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --test

logs="$root/build-logs"
rm -rf "$logs"
mkdir -p "$logs"

# stage NAME COMMAND...: runs COMMAND, its output into build-logs/NAME.log, and leaves
# build-logs/NAME.status: its exit status and the seconds it took.
stage() {
    local name="$1" start=$SECONDS status=0
    shift
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - start))" >"$logs/$name.status"
    return "$status"
}
# The sanitizer build: -O1 -g1: the sanitizers check every access and operation the code
# keeps, and -O1 keeps at least what -O2 does; line tables give the reports their file and
# line. Both cost about half the compile time of -O2 -g. The normal build checks the -O2
# code.
asan_build() {
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DBUILD_TESTING=ON \
        -DROSTERMILL_SANITIZE=ON -DROSTERMILL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
    cmake --build "$root/build-asan" -j2
}
# The companion's contract compares the .exe with the normal build.
windows_build() {
    "$root/scripts/build-windows.sh" -DBUILD_TESTING=ON -DROSTERMILL_WERROR=ON \
        -DROSTERMILL_LINUX_BUILD="$root/build"
}
builds() {
    # Under the kernel's autogroups each session has its own share of the processor and
    # its nice value weighs sessions against each other: this one is new (below), so
    # both are set.
    renice -n 19 -p "$BASHPID" >/dev/null
    if [ -w /proc/self/autogroup ]; then echo 19 >/proc/self/autogroup; fi
    stage fuzz-build "$root/scripts/fuzz.sh" --build-only &&
        stage build "$root/scripts/build.sh" -DBUILD_TESTING=ON -DROSTERMILL_WERROR=ON &&
        stage windows-build windows_build &&
        stage asan-build asan_build
}
export root logs
export -f stage asan_build windows_build builds
# A session of its own, so that a failure here ends the builds and everything they started.
setsid bash -c builds &
builds_pid=$!
trap 'kill -- -"$builds_pid" 2>/dev/null || true' EXIT

# await NAME: waits for that build; stops here, showing its output, if it failed.
await() {
    while [ ! -f "$logs/$1.status" ] && kill -0 "$builds_pid" 2>/dev/null; do
        sleep 1
    done
    if [ ! -f "$logs/$1.status" ]; then
        echo "the builds stopped before $1" >&2
        exit 1
    fi
    local status seconds
    read -r status seconds <"$logs/$1.status"
    echo "== $1: $seconds s"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$logs/$1.log" >&2
        echo "$1 failed (exit status $status); all its output is in $logs/$1.log" >&2
        exit "$status"
    fi
}

await fuzz-build
echo "== fuzz targets, a few seconds each"
"$root/scripts/fuzz.sh" --run-only 5

# The Wine prefixes are made once here, beside the normal build, rather than by whichever
# test starts first: the one the Windows suite's programs without windows share, and the
# windows' own, made on a display of its own as the window tests make it.
echo "== Wine prefixes"
start=$SECONDS
mkdir -p "$root/build-windows"
timeout 600 "$root/scripts/wine-run.sh" "$root/build-windows/wineprefix"
timeout 600 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$root/scripts/wine-run.sh" --display "$root/build-windows/wineprefix-window"
echo "made in $((SECONDS - start)) s"
# The companion's Windows tests start one Wine process after another in that first prefix: a
# server that outlives each of them spares a start per process, and the instant at which a
# program meets the server of the last one on its way out ("recvmsg: Connection reset by
# peer"). It is ended with the command.
WINEPREFIX="$root/build-windows/wineprefix" wineserver -p
# Its system processes (services, devices) are started here, by a program of its own, so
# that no test's program is the one that starts them and waits on them at its exit.
timeout 120 "$root/scripts/wine-run.sh" "$root/build-windows/wineprefix" cmd.exe /c exit \
    </dev/null >/dev/null 2>&1 || true
trap 'kill -- -"$builds_pid" 2>/dev/null || true
      WINEPREFIX="$root/build-windows/wineprefix" wineserver -k 2>/dev/null || true' EXIT

# suite NAME COMMAND...: runs one suite; a failure is counted and the next suite still runs,
# so that one run shows every suite's failures. Its output is kept in build-logs/ too.
failed=()
suites=0
rm -f "$root"/build*/Testing/Temporary/LastTestsFailed.log
suite() {
    local name="$1"
    shift
    echo "== $name"
    suites=$((suites + 1))
    "$@" 2>&1 | tee "$logs/suite-$suites.log" || failed+=("$name")
}
# A test that fails is run once more before its suite counts it: the race and timing tests
# start real processes on a machine the builds keep busy. Every test that needed the second
# run is named at the end all the same.
tests="--output-on-failure -j2 --repeat until-pass:2"

await build
# shellcheck disable=SC2086
suite "tests, normal build" ctest --test-dir "$root/build" $tests

await windows-build
# shellcheck disable=SC2086
suite "Windows build (mingw-w64), its tests under Wine" ctest --test-dir "$root/build-windows" $tests

await asan-build
# shellcheck disable=SC2086
suite "tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
    env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" $tests

# Last, where a reader of the output's end sees them: the tests that failed a run, each
# suite's failing tests, and the suites that failed.
if grep -qE '\*\*\*(Failed|Timeout|Exception)' "$logs"/suite-*.log; then
    echo "tests that failed a run (a second run decides):" >&2
    grep -hE '\*\*\*(Failed|Timeout|Exception)' "$logs"/suite-*.log |
        sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*\*\*\*([A-Za-z]+).*/    \1 (\2)/' >&2
fi
if [ ${#failed[@]} -gt 0 ]; then
    for build in build build-windows build-asan; do
        list="$root/$build/Testing/Temporary/LastTestsFailed.log"
        if [ -s "$list" ]; then
            echo "failing tests in $build:" >&2
            sed 's/^/    /' "$list" >&2
        fi
    done
    printf 'failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
