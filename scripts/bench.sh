#!/usr/bin/env bash
# Builds, then runs the folder-walker benchmark under Wine in the build tree's
# own prefix. Its last line is "walk/raw <ratio>".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
"$root/scripts/build.sh" >/dev/null
exec "$root/scripts/wine-run.sh" "$build/bench/bench_walk.exe"
