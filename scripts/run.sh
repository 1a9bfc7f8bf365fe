#!/usr/bin/env bash
# Installs what is missing, builds, writes a sample team file WG.WWP into a scratch
# folder and starts the editor there: "Browse..." then Enter opens the sample.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
rostermill: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it on a virtual display instead:
    xvfb-run -a scripts/run.sh
MSG
    exit 1
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/rostermill-sample.XXXXXX")"
"$root/build/tools/make_sample_team_file" "$scratch/WG.WWP"
echo "Sample team file: $scratch/WG.WWP"
cd "$scratch"
exec "$root/build/app/rostermill"
