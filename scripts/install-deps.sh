#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs; only what is missing, so a second run
# costs nothing. Without --test, what building and running the editor and the companion
# need (scripts/run.sh); with it, also what the tests need (scripts/test.sh): GoogleTest,
# the fuzzing compiler, the Windows cross compiler and Wine, the package's checkers.
# --list prints the packages, one a line, instead of installing them.
# Usage: scripts/install-deps.sh [--test] [--list]
set -euo pipefail

build_and_run=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev          # Qt 6 Widgets (its CMake files want the GL headers)
    libfontconfig-dev               # the window reads the font configuration early
    fonts-liberation2 fonts-dejavu-core  # a sans-serif of the designed width
    xvfb xauth                      # running the window without a desktop
)
testing=(
    libgtest-dev                    # the suites
    clang-14 libclang-rt-14-dev     # fuzz targets (libFuzzer)
    g++-mingw-w64-x86-64-posix      # the Windows build
    googletest                      # GoogleTest's sources, built for Windows
    wine wine64                     # running the Windows tests
    strace                          # a restore's system calls delayed or refused, racing a game
    dpkg-dev lintian                # the package: dependencies from the binaries, its checks
    desktop-file-utils appstream shared-mime-info  # the desktop metadata's checks
    qt6-svg-dev                     # tools/make_artwork writes the SVG icon
    git                             # the release files built again from the same commit
    e2fsprogs mount                 # a file system with whole-second times, on a loop device
    at-spi2-core python3-pyatspi dbus-daemon  # the window read back as a screen reader reads it
)

packages=("${build_and_run[@]}")
list=false
for option in "$@"; do
    case "$option" in
        --test) packages+=("${testing[@]}") ;;
        --list) list=true ;;
        *) echo "usage: scripts/install-deps.sh [--test] [--list]" >&2; exit 64 ;;
    esac
done
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
