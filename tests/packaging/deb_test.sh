#!/usr/bin/env bash
# Builds the Debian package from a finished build, has lintian check it (no error, no
# warning), installs it into a private dpkg root, checks that everything lands where a
# desktop and a shell find it, then removes it and checks nothing is left behind.
# Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb="$(ls "$work"/out/rostermill_*.deb)"

expected=(
    ./usr/bin/rostermill
    ./usr/bin/rostermill-cli
    ./usr/share/applications/rostermill.desktop
    ./usr/share/metainfo/org.example.rostermill.metainfo.xml
    ./usr/share/mime/packages/rostermill.xml
    ./usr/share/icons/hicolor/scalable/apps/rostermill.svg
    ./usr/share/man/man1/rostermill.1.gz
    ./usr/share/man/man1/rostermill-cli.1.gz
    ./usr/share/bash-completion/completions/rostermill-cli
    ./usr/share/doc/rostermill/copyright
    ./usr/share/doc/rostermill/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/rostermill.png")
done
listing="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for f in "${expected[@]}"; do
    grep -qx -- "$f" <<<"$listing" || { echo "missing from the package: $f" >&2; exit 1; }
done
# Libraries as dpkg-shlibdeps finds them in the binaries, and the fonts the window is
# laid out for.
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6widgets6 libc6 fonts-liberation2; do
    grep -q "$d" <<<"$depends" || { echo "no dependency on $d: $depends" >&2; exit 1; }
done

command -v lintian >/dev/null || { echo "lintian is missing: scripts/install-deps.sh" >&2; exit 1; }
# Lintian refuses nothing as root but says so; that line is not about the package.
if ! lintian --fail-on error,warning "$deb" 2> >(grep -v 'root privileges' >&2); then
    echo "lintian found errors or warnings in $(basename "$deb")" >&2
    exit 1
fi

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The private root has none of the libraries; the real machine's are not in question here.
dpkg_private=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless)
"${dpkg_private[@]}" -i "$deb" >/dev/null 2>&1
for f in "${expected[@]}"; do
    [ -f "$root/${f#./}" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -qx 'Exec=rostermill %f' "$root/usr/share/applications/rostermill.desktop"
grep -qx 'Icon=rostermill' "$root/usr/share/applications/rostermill.desktop"

# The version a program reports is the package's.
reported="$("$root/usr/bin/rostermill-cli" --version)"
[ "$reported" = "rostermill-cli $(dpkg-deb -f "$deb" Version)" ] ||
    { echo "rostermill-cli --version says '$reported'" >&2; exit 1; }

"${dpkg_private[@]}" -r rostermill >/dev/null 2>&1
left="$(find "$root/usr" -type f 2>/dev/null || true)"
[ -z "$left" ] || { echo "left behind after removal: $left" >&2; exit 1; }
echo "package installs and removes cleanly: $(basename "$deb")"
