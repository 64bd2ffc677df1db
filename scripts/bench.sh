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
#   bench.sh browsers the cleaning of a Firefox history of 100,000 visits by
#                     the program (under Wine), against the same SQL run by
#                     SQLite's shell (Debian's sqlite3, on Linux); its last
#                     line is "program/shell <ratio>"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
if [ "${1:-}" = browsers ]; then
  # shellcheck source=apt-need.sh
  source "$root/scripts/apt-need.sh"
  apt_need bench sqlite3
  if [ -z "${BALAYO_BENCH_BUILT:-}" ]; then
    "$root/scripts/build.sh" >/dev/null
  fi
  rounds=3
  scratch=$build/bench/browsers-scratch
  rm -rf "$scratch"
  mkdir -p "$scratch"
  trap 'rm -rf "$scratch"' EXIT
  source "$root/scripts/wine-env.sh"
  "$root/scripts/prefix.sh" "$WINEPREFIX" >/dev/null
  # The program makes the database, its copies and the SQL, and times its
  # own rounds; the shell then runs that SQL on copies of its own.
  out=$("$root/scripts/wine-run.sh" "$build/bench/bench_browsers.exe" "$(winepath -w "$scratch")" "$rounds")
  printf '%s\n' "$out"
  program=$(printf '%s\n' "$out" | sed -n 's/^program \([0-9.]*\) s.*/\1/p')
  [ -n "$program" ] || { echo "bench: the program gave no time" >&2; exit 1; }
  times=()
  for i in $(seq 1 "$rounds"); do
    start=$(date +%s.%N)
    sqlite3 -bail "$scratch/shell-$i.sqlite" <"$scratch/script.sql" >/dev/null
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  shell=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (rounds + 1) / 2 ))p")
  left=$(sqlite3 "$scratch/shell-1.sqlite" "SELECT count(*) FROM moz_places")
  printf 'shell (sqlite3 %s): %s places kept\n' "$(sqlite3 --version | cut -d' ' -f1)" "$left"
  printf 'shell %.3f s (median of %d)\n' "$shell" "$rounds"
  awk -v p="$program" -v s="$shell" 'BEGIN { printf "program/shell %.3f\n", p / s }'
  exit 0
fi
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
