# Sourced by the end-to-end tests (tests/e2e/*.test.sh), which run the real
# program in a throwaway Wine prefix of their own under a display of their
# own. The test script sources this file first thing:
#   e2e_display "$@"   runs the script again under its own Xvfb (and does
#                      not return); inside, returns at once
#   e2e_prefix         makes the prefix in $BALAYO_SCRATCH (a copy of the
#                      build's, its links into the Linux home cut) and sets
#                      prefix, drive and log; Wine's environment points into
#                      the scratch folder, and everything is removed at the
#                      end (kept when BALAYO_E2E_KEEP is set)
#   e2e_install        puts balayo.exe and its skins in C:\Balayo
# shellcheck shell=bash
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"

e2e_display() {
  [ -n "${BALAYO_E2E_INNER:-}" ] && return 0
  command -v xdotool >/dev/null || { echo "xdotool is missing: run scripts/setup.sh"; exit 1; }
  exec env BALAYO_E2E_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
}

e2e_cleanup() {
  # Every process of this prefix, the program and Wine's services.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "${BALAYO_E2E_KEEP:-}" ]; then echo "kept: $BALAYO_SCRATCH"; return; fi
  rm -rf "$BALAYO_SCRATCH"
}

e2e_prefix() {
  rm -rf "$BALAYO_SCRATCH"
  mkdir -p "$BALAYO_SCRATCH"
  prefix=$BALAYO_SCRATCH/prefix
  drive=$prefix/drive_c
  log=$BALAYO_SCRATCH/wine.log
  "$BALAYO_SOURCE/scripts/prefix.sh" --copy "$BALAYO_BUILD/wineprefix" "$prefix"
  export BALAYO_WINEPREFIX=$prefix
  # shellcheck source=../../scripts/wine-env.sh
  source "$BALAYO_SOURCE/scripts/wine-env.sh"
  # What Wine writes outside the prefix (the recycle bin, menus) stays in
  # the scratch folder too.
  export XDG_DATA_HOME=$BALAYO_SCRATCH/xdg/data XDG_CONFIG_HOME=$BALAYO_SCRATCH/xdg/config \
         XDG_CACHE_HOME=$BALAYO_SCRATCH/xdg/cache
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  trap e2e_cleanup EXIT
}

e2e_install() {
  mkdir -p "$drive/Balayo"
  cp "$BALAYO_BUILD/balayo.exe" "$drive/Balayo/"
  cp -r "$BALAYO_BUILD/skin" "$drive/Balayo/"
}
