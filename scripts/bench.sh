#!/usr/bin/env bash
# Builds, then runs the benchmarks of the folder walker and of a whole
# cleaning run under Wine in the build tree's own prefix (under Xvfb when
# there is no display: the run has its window). Its last three lines are
# "walk/raw <ratio>", "run/raw <ratio>" and "sweep/walk <ratio>".
#   bench.sh          trees of 50,000 and 200,000 files (about 5 minutes)
#   bench.sh quick    the 50,000-file tree only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
"$root/scripts/build.sh" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-run.sh" "$build/bench/bench_walk.exe" "$@"
fi
exec "$root/scripts/wine-run.sh" "$build/bench/bench_walk.exe" "$@"
