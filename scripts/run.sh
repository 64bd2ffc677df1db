#!/usr/bin/env bash
# Installs what is missing, builds, and starts Balayo under Wine, in the build
# tree's own prefix, under Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
"$root/scripts/build.sh"
export BALAYO_WINE_DIRECT=1
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no display, starting Balayo under Xvfb"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-run.sh" "$build/balayo.exe" "$@"
fi
exec "$root/scripts/wine-run.sh" "$build/balayo.exe" "$@"
