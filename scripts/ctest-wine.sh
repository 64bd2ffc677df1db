#!/usr/bin/env bash
# Runs CTest with one wineserver kept alive for the whole run, so that each
# test program starts quickly. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
# Wine's heap checks stay on for the tests: a block freed twice or written
# past its end is reported, and wine-run.sh fails the program that did it.
export WINEDEBUG=${WINEDEBUG:--all,err+heap,warn+heap}
source "$root/scripts/wine-env.sh"
"$root/scripts/prefix.sh" "$WINEPREFIX"
wineserver -p
# Start Wine's services now, away from CTest's pipes.
wine wineboot >/dev/null 2>&1 </dev/null || true
rc=0
(cd "$build" && ctest --output-on-failure "$@") || rc=$?
wineserver -k 2>/dev/null || true
exit $rc
