#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz/
# and runs each for SECONDS (default 60), starting from a seed corpus our own code makes.
# --build-only builds and runs nothing; --run-only runs what an earlier --build-only built
# (scripts/test.sh builds them beside other work).
# Usage: scripts/fuzz.sh [--build-only|--run-only] [SECONDS] [TARGET...]
#        targets: scan load_save integer json_reader team_json
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=true
run=true
case "${1:-}" in
    --build-only) run=false; shift ;;
    --run-only) build=false; shift ;;
esac
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scan load_save integer json_reader team_json)

if $build; then
    "$root/scripts/install-deps.sh" --test
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
        -DROSTERMILL_WINDOW=OFF -DROSTERMILL_FUZZ=ON -DROSTERMILL_SANITIZE=ON \
        -DROSTERMILL_WERROR=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    # Only the fuzz targets asked for and the corpus writer: nothing else here is run.
    cmake --build "$root/build-fuzz" -j2 --target make_fuzz_corpus "${targets[@]/%/_fuzz}" \
        >/dev/null
fi
$run || exit 0

work="$root/build-fuzz/corpus"
rm -rf "$work/crashes"
"$root/build-fuzz/fuzz/make_fuzz_corpus" "$work/seed"
for t in "${targets[@]}"; do
    mkdir -p "$work/$t" "$work/crashes"
    echo "== ${t}_fuzz for ${seconds}s"
    "$root/build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/crashes/${t}-" "$work/$t" "$work/seed/$t" 2>&1 |
        grep -E '^(Done|stat::number_of_executed_units)|ERROR|SUMMARY' || true
    # libFuzzer's exit status is lost in the pipe; a saved crash input is the finding.
    if ls "$work/crashes/${t}-"* >/dev/null 2>&1; then
        echo "${t}_fuzz found a failing input: $(ls "$work/crashes/${t}-"*)" >&2
        exit 1
    fi
done
