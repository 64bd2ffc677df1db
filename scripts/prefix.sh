#!/usr/bin/env bash
# Makes a throwaway 32-bit Wine prefix at the given path (default: the build
# tree's own). A fresh prefix links some user folders to the Linux home; every
# symbolic link under drive_c is replaced by an empty folder before anything
# runs there, so no walk of drive C: can reach files outside the prefix.
#   prefix.sh [dir]            make the prefix if it is missing
#   prefix.sh --copy src dst   make dst as a copy of the ready prefix src
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

cut_links() {
  local drive=$1/drive_c
  find "$drive" -type l -print0 | while IFS= read -r -d '' link; do
    rm -f "$link"
    mkdir -p "$link"
  done
}

if [ "${1:-}" = "--copy" ]; then
  src=$2; dst=$3
  rm -rf "$dst"
  cp -a "$src" "$dst"
  cut_links "$dst"
  exit 0
fi

source "$root/scripts/wine-env.sh"
prefix=${1:-$WINEPREFIX}
case "$prefix" in
  "$HOME/.wine"|"$HOME/.wine/"*) echo "prefix.sh: refusing the home prefix" >&2; exit 1;;
esac
# Settings of the prefix, applied once (also to a prefix made before they
# were added):
# - Wine waits about 2 s for a window manager each time a managed window is
#   hidden or destroyed under Xvfb, which has none: the program's windows are
#   borderless anyway, so Wine manages them itself;
# - the labels' font, "Century Gothic", is not on Linux: Wine would draw it
#   with a wider substitute. URW Gothic (Debian's fonts-urw-base35) is drawn
#   on the same design with the same widths;
# - none of the system's fonts that the windows name (or that the system's
#   controls draw with: "MS Shell Dlg" stands for Tahoma, the arrows and
#   ticks are letters of Marlett) is on Linux either. Unmapped, Wine takes
#   the first of its own stand-ins that the machine has: DejaVu Sans here,
#   but Liberation Sans, a smaller face, as soon as another package brings
#   Debian's fonts-liberation. Each is mapped to DejaVu Sans (installed with
#   the project), so the windows measure the same on every machine.
system_fonts=("MS Sans Serif" "Microsoft Sans Serif" "Tahoma" "Arial" "Marlett" "System")
settings() {
  [ -f "$prefix/.balayo-settings-3" ] && return 0
  WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1 </dev/null
  WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Century Gothic' \
    /d 'URW Gothic' /f >/dev/null 2>&1 </dev/null
  local font
  for font in "${system_fonts[@]}"; do
    WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" \
      /d 'DejaVu Sans' /f >/dev/null 2>&1 </dev/null
  done
  touch "$prefix/.balayo-settings-3"
}

if [ -f "$prefix/.balayo-ready" ]; then
  settings
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
echo "prefix.sh: making the Wine prefix $prefix (about 15 s)"
# No Mono or Gecko (the program needs neither, and their installers would
# ask), and no menu builder (wine-env.sh).
export WINEPREFIX=$prefix
wine wineboot -i >/dev/null 2>&1 || true
wineserver -w
cut_links "$prefix"
settings
wineserver -w
touch "$prefix/.balayo-ready"
