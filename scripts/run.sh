#!/usr/bin/env bash
# Installs what is missing, builds, writes a sample team file WG.WWP into a scratch
# folder and opens it in the editor. The scratch folder goes when the editor closes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# Before anything else: without a display there is no window to build for.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
rostermill: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it on a virtual display instead:
    scripts/install-deps.sh && xvfb-run -a scripts/run.sh
or work on team files without a window, with the command-line companion:
    scripts/install-deps.sh && scripts/build.sh -DBUILD_TESTING=OFF && build/cli/rostermill-cli --help
MSG
    exit 1
fi

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=OFF

scratch="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-sample.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
"$root/build/tools/make_sample_team_file" "$scratch/WG.WWP"
echo "Sample team file: $scratch/WG.WWP (removed when the editor closes)"
cd "$scratch"
"$root/build/app/rostermill" WG.WWP
