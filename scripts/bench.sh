#!/usr/bin/env bash
# Builds, then runs the benchmarks under Wine in the build tree's own prefix
# (under Xvfb when there is no display: the run and the preview have their
# windows): first the preview window with 100,000 lines (about a minute),
# then the folder walker and a whole cleaning run. Its last three lines are
# "walk/raw <ratio>", "run/raw <ratio>" and "sweep/walk <ratio>".
#   bench.sh          the preview window, then trees of 50,000 and 200,000
#                     files (about 6 minutes)
#   bench.sh quick    the preview window, then the 50,000-file tree only
#   bench.sh preview  the preview window only
#   bench.sh keep     the cost of a keep-list of 20,000 lines against one of
#                     10 lines, in a run on 50,000 files (no preview window)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
if [ -z "${BALAYO_BENCH_BUILT:-}" ]; then
  "$root/scripts/build.sh" >/dev/null
fi
if [ -z "${DISPLAY:-}" ]; then
  exec env BALAYO_BENCH_BUILT=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
if [ "${1:-}" != keep ]; then
  "$root/scripts/wine-run.sh" "$build/bench/bench_preview.exe"
fi
if [ "${1:-}" = preview ]; then exit 0; fi
exec "$root/scripts/wine-run.sh" "$build/bench/bench_walk.exe" "$@"
