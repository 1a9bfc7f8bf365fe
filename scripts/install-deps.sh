#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the editor; only what
# is missing, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev          # Qt 6 Widgets (its CMake files want the GL headers)
    libgtest-dev                    # core tests
    fonts-liberation2 fonts-dejavu-core  # a sans-serif of the designed width
    xvfb xauth                      # running the window without a desktop
    clang-14 libclang-rt-14-dev     # fuzz targets (libFuzzer)
    g++-mingw-w64-x86-64-posix      # the Windows build
    googletest                      # GoogleTest's sources, built for Windows
    wine wine64                     # running the Windows tests
    dpkg-dev lintian                # the package: dependencies from the binaries, its checks
    desktop-file-utils appstream shared-mime-info  # the desktop metadata's checks
    qt6-svg-dev                     # tools/make_artwork writes the SVG icon
)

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
