#!/usr/bin/env bash
# scripts/install-deps.sh in its two sizes: building and running need none of the tests'
# heavy tools, each package is named once, and run.sh asks for the small set while
# test.sh asks for the whole (each run here on stubs that record what they are asked).
# Usage: install_deps_test.sh SCRIPTS_DIR
set -uo pipefail
scripts="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*" >&2; failures=$((failures + 1)); }

small="$("$scripts/install-deps.sh" --list)" || fail "install-deps.sh --list failed"
whole="$("$scripts/install-deps.sh" --test --list)" || fail "install-deps.sh --test --list failed"
[ -n "$small" ] || fail "install-deps.sh --list names no package"

twice="$(sort <<<"$whole" | uniq -d)"
[ -z "$twice" ] || fail "named more than once: $twice"
# What only the tests use: Wine, the cross compiler, lintian, the fuzzing compiler, GoogleTest.
for p in wine wine64 g++-mingw-w64-x86-64-posix lintian clang-14 libclang-rt-14-dev \
    libgtest-dev googletest; do
    grep -qx -- "$p" <<<"$small" && fail "building and running install $p"
    grep -qx -- "$p" <<<"$whole" || fail "the tests' set lacks $p"
done
# Building and running: the compiler, Qt, the fonts, and the virtual display that run.sh
# sends a user without a display to.
for p in g++ cmake qt6-base-dev fonts-liberation2 xvfb; do
    grep -qx -- "$p" <<<"$small" || fail "building and running lack $p"
done
missing="$(comm -23 <(sort <<<"$small") <(sort <<<"$whole"))"
[ -z "$missing" ] || fail "the tests' set lacks what building needs: $missing"

# Which set each command asks for: its own install-deps.sh replaced by a recorder, and the
# step after it by a stop.
mkdir "$work/scripts"
cp "$scripts/run.sh" "$scripts/test.sh" "$work/scripts/"
cat >"$work/scripts/install-deps.sh" <<'STUB'
#!/usr/bin/env bash
echo "$*" >"$(dirname "$0")/asked"
STUB
printf '#!/bin/sh\nexit 3\n' >"$work/scripts/build.sh"
cp "$work/scripts/build.sh" "$work/scripts/fuzz.sh"
chmod +x "$work/scripts/"*.sh
for case in "run.sh|" "test.sh|--test"; do
    script="${case%%|*}"
    expected="${case#*|}"
    rm -f "$work/scripts/asked"
    DISPLAY=:0 "$work/scripts/$script" >/dev/null 2>&1
    status=$?
    [ $status -eq 3 ] || fail "$script did not go on to its build (status $status)"
    asked="$(cat "$work/scripts/asked" 2>/dev/null || echo "(nothing)")"
    [ "$asked" = "$expected" ] || fail "$script asks install-deps.sh for '$asked', not '$expected'"
done

[ $failures -eq 0 ] || exit 1
echo "install-deps.sh: $(wc -l <<<"$small") packages to build and run, $(wc -l <<<"$whole") to test"
