#!/usr/bin/env bash
# Builds, starts Balayo under a private Xvfb display in the build tree's own
# Wine prefix, waits for its main window, saves a screenshot of that window
# to a PNG file, then closes the program with its own quit cross.
#
#   screenshot.sh OUT.png
#
# With BALAYO_SHOT_HOVER=start (or options, stop, quit, help) the pointer
# rests on that button when the picture is taken; with BALAYO_SHOT_PRESS set
# as well, the left button is held down on it.
#
#   screenshot.sh --all DIR
#
# Every window as a user meets it, with each shipped skin, at 96 and at 120
# pixels per inch (DIR/96, DIR/120): N-main, N-options, N-advanced, N-help and
# N-step-NN (the main window during a cleaning run, on each of its steps) for
# skin N, failed (the main window when a picture of its skin is missing),
# preview (the preview window after a preview of the helper's folders), and
# windows and browsers (the windows of Windows' traces and of the browsers).
# The windows are the program's own, made by a helper program
# (tests/app/tools/window_shots.cpp) on a throwaway copy of the skins; its
# run cleans only folders that it makes. The 120 ppi pictures come from a
# throwaway copy of the build's Wine prefix set to that resolution.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}

if [ "${1:-}" = "--all" ]; then
  if [ $# -ne 2 ] || [ -z "$2" ]; then
    echo "usage: $0 --all DIR" >&2
    exit 2
  fi
  if [ -z "${BALAYO_SHOT_INNER:-}" ]; then
    out=$(realpath -m "$2")
    "$root/scripts/build.sh" >/dev/null
    exec env BALAYO_SHOT_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --all "$out"
  fi
  out=$2
  scratch=$build/shots-prefix
  trap 'rm -rf "$scratch"' EXIT
  for ppi in 96 120; do
    mkdir -p "$out/$ppi"
    rm -f "$out/$ppi"/*.png
    if [ "$ppi" = 96 ]; then
      prefix=$build/wineprefix
    else
      prefix=$scratch
      "$root/scripts/prefix.sh" --copy "$build/wineprefix" "$prefix"
      (
        export BALAYO_WINEPREFIX=$prefix
        source "$root/scripts/wine-env.sh"
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f
        wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
          /v LogPixels /t REG_DWORD /d "$ppi" /f
        wineserver -w
      ) >/dev/null 2>&1 </dev/null
    fi
    BALAYO_WINEPREFIX=$prefix "$root/scripts/wine-run.sh" "$build/tests/window_shots.exe" \
      "$(BALAYO_WINEPREFIX=$prefix bash -c "source '$root/scripts/wine-env.sh'; winepath -w '$build'" 2>/dev/null)" \
      "$out/$ppi" | tr -d '\r' | grep '^window_shots' || true
    BALAYO_WINEPREFIX=$prefix bash -c "source '$root/scripts/wine-env.sh'; wineserver -k" 2>/dev/null || true
  done
  n=$(find "$out" -name '*.png' | wc -l)
  echo "screenshot: $n pictures in $out"
  [ "$n" -gt 0 ]
  exit 0
fi

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 OUT.png" >&2
  echo "       $0 --all DIR" >&2
  exit 2
fi

if [ -z "${BALAYO_SHOT_INNER:-}" ]; then
  out=$(realpath -m "$1")
  "$root/scripts/build.sh" >/dev/null
  # A display of our own: the picture shows nothing but the program.
  exec env BALAYO_SHOT_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out"
fi

out=$1
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

BALAYO_WINE_DIRECT=1 "$root/scripts/wine-run.sh" "$build/balayo.exe" >"$tmp/wine.log" 2>&1 &
pid=$!

# The main window carries the application's title. So does the application's
# own window, which has no size (Wine maps it as one pixel): the main window
# is the one of 395 x 392.
win=
for _ in $(seq 1 120); do
  for w in $(xdotool search --onlyvisible --name '^Balayo 2001$' 2>/dev/null || true); do
    if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 395x392'; then
      win=$w
      break
    fi
  done
  [ -n "$win" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "screenshot: the program ended before showing its window" >&2
    cat "$tmp/wine.log" >&2
    exit 1
  fi
  sleep 0.5
done
[ -n "$win" ] || { echo "screenshot: no window after 60 s" >&2; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT

# Where each button is, in the window's coordinates (its centre).
button_at() {
  case $1 in
    start) echo "101 121" ;;
    options) echo "197 121" ;;
    stop) echo "298 123" ;;
    quit) echo "163 19" ;;
    help) echo "233 18" ;;
    *) echo "screenshot: unknown button $1" >&2; exit 2 ;;
  esac
}

# Let the window draw itself (pictures, labels) before the picture is taken.
sleep 1
if [ -n "${BALAYO_SHOT_HOVER:-}" ]; then
  read -r bx by <<<"$(button_at "$BALAYO_SHOT_HOVER")"
  xdotool mousemove $((X + bx - 3)) $((Y + by - 3)) mousemove $((X + bx)) $((Y + by))
  sleep 0.5
  if [ -n "${BALAYO_SHOT_PRESS:-}" ]; then
    # A press on the stop button is harmless; on the others it acts.
    xdotool mousedown 1
    sleep 0.5
  fi
fi
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
if [ -n "${BALAYO_SHOT_PRESS:-}" ]; then xdotool mouseup 1; fi

# Quit through the program's own close cross, and wait for it to end.
read -r qx qy <<<"$(button_at quit)"
xdotool mousemove $((X + qx)) $((Y + qy)) click 1
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
if kill -0 "$pid" 2>/dev/null; then
  echo "screenshot: the program did not end on its quit cross" >&2
  exit 1
fi
wait "$pid" || true
echo "screenshot: $out (${WIDTH}x${HEIGHT})"
