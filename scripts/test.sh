#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine, in the
# build tree's own prefix, under Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/ctest-wine.sh" "$@"
fi
exec "$root/scripts/ctest-wine.sh" "$@"
