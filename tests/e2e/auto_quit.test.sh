#!/usr/bin/env bash
# "balayo.exe auto" has no window, and still answers the request to quit
# that the installer sends to every window ("Balayo2001.Quitter"): the run
# under way ends as a quit from the window ends it (nothing more is removed),
# and the program ends by itself with exit code 2 and says why. In a
# throwaway prefix of its own, under a display of its own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_display "$@"
e2e_prefix
e2e_install

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A cache folder big enough for the run to take a few seconds under Wine.
cache=$drive/fixture/cache
mkdir -p "$cache"
for d in $(seq 1 40); do
  mkdir -p "$cache/d$d"
  (cd "$cache/d$d" && seq 1 500 | sed 's/$/.htm/' | xargs touch)
done
total=$(find "$cache" -type f | wc -l)
printf '%s\r\n' '[Dossiers]' 'Cache=C:\fixture\cache' '[Fichiers]' '[config]' 'param=' \
  >"$drive/Balayo/options.ini"

wine 'C:\Balayo\balayo.exe' AUTO >>"$log" 2>"$BALAYO_SCRATCH/err.txt" </dev/null &
pid=$!
# Once the run has begun removing, the request comes.
for _ in $(seq 1 150); do
  left=$(find "$cache" -type f | wc -l)
  [ "$left" -lt "$total" ] && break
  sleep 0.1
done
wine "$BALAYO_BUILD/tests/post_request.exe" Balayo2001.Quitter >>"$log" 2>&1 </dev/null ||
  fail "cannot post the request"
rc=
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e; wait "$pid"; rc=$?; set -e
    break
  fi
  sleep 0.1
done
[ -n "$rc" ] || { fail "auto did not end after the request"; kill "$pid" 2>/dev/null || true; }
left=$(find "$cache" -type f | wc -l)
[ "$rc" = 2 ] || fail "auto ended with $rc, not 2"
[ "$left" -gt 0 ] || fail "the run went on to the end ($total files removed)"
grep -aq 'interrompu' "$BALAYO_SCRATCH/err.txt" || fail "auto did not say why: $(cat "$BALAYO_SCRATCH/err.txt")"
grep -aq $'\tfin\xc2\xa0: ' "$drive/Balayo/balayo.log" || fail "the journal has no end line"

[ "$failures" = 0 ] || { echo "--- wine log"; tail -30 "$log"; exit 1; }
echo "auto ends on the request to quit: exit 2, $left of $total files left"
