#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine, in the
# build tree's own prefix, under Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
# The browsers that make the test profiles, installed here rather than inside
# a test that has a time limit (the test installs them too when run alone).
# shellcheck source=apt-need.sh
. "$root/scripts/apt-need.sh"
apt_need tests chromium firefox-esr python3 sqlite3 || echo "tests: the browsers could not be installed"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/ctest-wine.sh" "$@"
fi
exec "$root/scripts/ctest-wine.sh" "$@"
