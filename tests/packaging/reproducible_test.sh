#!/usr/bin/env bash
# The release files are reproducible: a second copy of the sources (the same commit, with
# the same changes and new files not yet committed) is built in another folder, after this
# build, and packed; its package, and its programs before they are stripped, must be this
# build's byte for byte. Only what the package holds is built the second time. On a
# difference the two packages are unpacked and the files that differ named, to start the
# search from.
# Usage: reproducible_test.sh deb|zip SOURCE_DIR BUILD_DIR [CMAKE_OPTION...]
#   CMAKE_OPTION: the options this build was configured with that reach the programs.
set -euo pipefail
kind="$1"
source_dir="$2"
build="$3"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    echo "the sources are not a git checkout: no second copy of the same commit to build" >&2
    exit 77
fi
# A clone that borrows the objects of the sources' repository and leaves it untouched.
git clone --quiet --shared --no-checkout "$source_dir" "$work/src"
git -C "$work/src" checkout --quiet --detach "$(git -C "$source_dir" rev-parse HEAD)"
git -C "$source_dir" diff --binary HEAD | git -C "$work/src" apply --allow-empty
(cd "$source_dir" && git ls-files -z --others --exclude-standard | tar --null -T - -cf -) |
    tar -xf - -C "$work/src"

# The programs as built, before the package strips them, and what else the package holds.
case "$kind" in
    deb) programs=(app/rostermill cli/rostermill-cli) targets=(compressed_docs) ;;
    zip) programs=(winapp/rostermill.exe cli/rostermill-cli.exe) targets=() ;;
    *) echo "unknown kind of package: $kind" >&2; exit 2 ;;
esac
targets+=(rostermill rostermill-cli)
start=$SECONDS
cmake -S "$work/src" -B "$work/build" -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$work/build" -j2 --target "${targets[@]}" >/dev/null
echo "second build: $((SECONDS - start)) s in $work/build"

# pack BUILD SOURCE OUT: the package of BUILD made from SOURCE, into OUT; prints its path.
pack() {
    mkdir -p "$3"
    if [ "$kind" = deb ]; then
        (cd "$1" && cpack -G DEB -B "$3" >/dev/null)
        ls "$3"/*.deb
    else
        "$2/packaging/windows_zip.sh" "$2" "$1" "$3"
    fi
}
first="$(pack "$build" "$source_dir" "$work/first")"
second="$(pack "$work/build" "$work/src" "$work/second")"
# The zip goes out with SHA256SUMS beside it, naming it alone, for players to check it by.
if [ "$kind" = zip ]; then
    for packed in "$first" "$second"; do
        sums="$(dirname "$packed")/SHA256SUMS"
        [ "$(cut -d' ' -f3- "$sums")" = "$(basename "$packed")" ] ||
            { echo "$sums does not name $(basename "$packed") alone" >&2; exit 1; }
        (cd "$(dirname "$packed")" && sha256sum --check --strict --quiet SHA256SUMS) ||
            { echo "$sums does not hold the zip's SHA-256" >&2; exit 1; }
    done
fi
first_sum="$(sha256sum <"$first" | cut -d' ' -f1)"
second_sum="$(sha256sum <"$second" | cut -d' ' -f1)"
echo "$first_sum  $(basename "$first"), this build"
echo "$second_sum  $(basename "$second"), the second build"
# Stripping hides what differs only in the debug information or in what strip rewrites
# (a Windows program's header), so the programs are compared as built too.
status=0
for p in "${programs[@]}"; do
    cmp -s "$build/$p" "$work/build/$p" ||
        { echo "$p differs between the two builds" >&2; status=1; }
done
[ "$first_sum" = "$second_sum" ] && exit $status

echo "the two packages differ:" >&2
cmp "$first" "$second" >&2 || true
# unpack PACKAGE DIR: its files into DIR; prints its listing with modes, owners and times.
unpack() {
    mkdir -p "$2"
    if [ "$kind" = deb ]; then
        dpkg-deb -R "$1" "$2"
        dpkg-deb -c "$1"
    else
        (cd "$2" && cmake -E tar xf "$1")
        cmake -E tar tvf "$1"
    fi
}
unpack "$first" "$work/first/files" >"$work/first.list"
unpack "$second" "$work/second/files" >"$work/second.list"
diff "$work/first.list" "$work/second.list" >&2 || true
diff -r "$work/first/files" "$work/second/files" >&2 || true
exit 1
