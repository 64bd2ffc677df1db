#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix (never the
# user's), making that prefix first if it is missing.
# Wine's background services (explorer, winedevice...) inherit the output of
# the process that starts them and outlive it; if that output were CTest's
# pipe, CTest would wait for them until its time-out. So the program's output
# goes through a file, unless BALAYO_WINE_DIRECT is set (interactive runs).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
"$root/scripts/prefix.sh" "$WINEPREFIX" || exit 1
if [ -n "${BALAYO_WINE_DIRECT:-}" ]; then
  exec wine "$@"
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
# With Wine's heap checks on (WINEDEBUG with heap, as ctest-wine.sh sets it),
# what they report fails the program, even one that passed.
if [[ ${WINEDEBUG:-} == *heap* ]] && grep -q ':heap:' "$out"; then
  echo "wine-run: Wine's heap checks reported faults (lines with :heap: above)" >&2
  [ "$rc" -ne 0 ] || rc=1
fi
# A test program that overflows its stack ends under Wine without a word and
# with exit code 0: one that began its tests and never said that they ran
# died on the way.
if grep -q '^\[==========\] Running' "$out" && ! grep -q '^\[==========\] .* ran\.' "$out"; then
  echo "wine-run: the test program ended before the end of its tests (a crash?)" >&2
  [ "$rc" -ne 0 ] || rc=1
fi
exit $rc
