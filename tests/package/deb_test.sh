#!/usr/bin/env bash
# Builds the Debian package from a finished build, installs it into a private dpkg root,
# checks that the programs, the menu entry and the icon land where a desktop finds them,
# then removes it and checks nothing is left behind.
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
    ./usr/share/icons/hicolor/32x32/apps/rostermill.png
)
listing="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for f in "${expected[@]}"; do
    grep -qx -- "$f" <<<"$listing" || { echo "missing from the package: $f" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "no Qt dependency declared" >&2; exit 1; }

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The private root has none of the libraries; the real machine's are not in question here.
dpkg_private=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless)
"${dpkg_private[@]}" -i "$deb" >/dev/null 2>&1
for f in "${expected[@]}"; do
    [ -f "$root/${f#./}" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -qx 'Exec=rostermill' "$root/usr/share/applications/rostermill.desktop"
grep -qx 'Icon=rostermill' "$root/usr/share/applications/rostermill.desktop"

"${dpkg_private[@]}" -r rostermill >/dev/null 2>&1
left="$(find "$root/usr" -type f 2>/dev/null || true)"
[ -z "$left" ] || { echo "left behind after removal: $left" >&2; exit 1; }
echo "package installs and removes cleanly: $(basename "$deb")"
