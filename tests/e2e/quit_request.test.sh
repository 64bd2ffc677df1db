#!/usr/bin/env bash
# The real program quits when asked by the message that the installer and
# the uninstaller send to every window ("Balayo2001.Quitter"), as its tray
# menu's "Quitter" makes it quit: the process ends by itself, with exit code
# 0, and lets go of what keeps a second copy from starting. The request to
# come forward, which a second start sends, does not make it quit. In a
# throwaway prefix of its own, under a display of its own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_display "$@"
e2e_prefix
e2e_install

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
post() { wine "$BALAYO_BUILD/tests/post_request.exe" "$1" >>"$log" 2>&1 </dev/null || fail "cannot post $1"; }
# Starts the program and waits for its main window.
start() {
  wine 'C:\Balayo\balayo.exe' >>"$log" 2>&1 </dev/null &
  pid=$!
  for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name '^Balayo 2001$' >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "FAIL: no main window"; tail -30 "$log"; exit 1
}
# Whether the program ended within 10 s; its exit code in rc.
ended() {
  for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e; wait "$pid"; rc=$?; set -e
      return 0
    fi
    sleep 0.2
  done
  return 1
}

start
post Balayo2001.Afficher
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the request to come forward ended the program"
post Balayo2001.Quitter
if ended; then
  [ "$rc" = 0 ] || fail "the program quit with exit code $rc"
else
  fail "the program did not quit within 10 s of the request"
fi
# Nothing of it is left to keep a new start from showing its window.
start
post Balayo2001.Quitter
ended || fail "the second start did not quit on request"

[ "$failures" = 0 ] || { echo "--- wine log"; tail -40 "$log"; exit 1; }
echo "the program quits on the installer's request, and only on that one"
