#!/usr/bin/env bash
# The program's shortcuts as read by lnkinfo (Debian's liblnk-utils), a
# reader that this project did not write. make_shortcut.exe makes its own
# shortcut as the advanced options window does, with the default user's
# folder value (HKEY_USERS\.DEFAULT) pointed at a decoy folder: the file
# must land in the current user's own folder, as Wine records it for the
# prefix, never in the decoy; it must name that program as its target, with
# no arguments. Without the user's quick-launch folder, nothing is made and
# the program says so. The registry and the prefix's folders are as they
# were afterwards.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"
command -v lnkinfo >/dev/null || { echo "lnkinfo is missing: run scripts/setup.sh"; exit 1; }

wine_run() { "$BALAYO_SOURCE/scripts/wine-run.sh" "$@" | tr -d '\r' | grep -av '^wine: Read access denied' || true; }
# Drive Z: of the prefix is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The current user's folder `name` as Wine records it (Explorer\Shell
# Folders), as a Linux path.
user_folder() {
  local win
  win=$(wine_run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
          /v "$1" | sed -n "s/^ *$1 *REG_SZ *//p")
  [ -n "$win" ] || { echo "no user folder '$1' in the prefix" >&2; return 1; }
  wine_run winepath -u "$win"
}

rm -rf "$BALAYO_SCRATCH"
mkdir -p "$BALAYO_SCRATCH"
link_name="Balayo 2001.lnk"
desktop=$(user_folder Desktop)
startmenu=$(user_folder 'Start Menu')
quicklaunch=$(user_folder AppData)/Microsoft/Internet\ Explorer/Quick\ Launch

# What the prefix had where the shortcuts go is set aside and put back.
saved=$BALAYO_SCRATCH/saved
mkdir -p "$saved"
for d in "$desktop" "$startmenu"; do
  [ -e "$d/$link_name" ] && mv "$d/$link_name" "$saved/$(basename "$d").lnk"
done
had_ql=no
if [ -e "$quicklaunch" ]; then had_ql=yes; mv "$quicklaunch" "$saved/quicklaunch"; fi
made_ie=no
[ -e "$(dirname "$quicklaunch")" ] || made_ie=yes
restore() {
  rm -f "$desktop/$link_name" "$startmenu/$link_name"
  rm -rf "$quicklaunch"
  [ "$made_ie" = yes ] && rm -rf "$(dirname "$quicklaunch")"
  for d in "$desktop" "$startmenu"; do
    [ -e "$saved/$(basename "$d").lnk" ] && mv "$saved/$(basename "$d").lnk" "$d/$link_name"
  done
  [ "$had_ql" = yes ] && mv "$saved/quicklaunch" "$quicklaunch"
  rm -rf "$BALAYO_SCRATCH"
}
trap restore EXIT

helper=$BALAYO_BUILD/tests/make_shortcut.exe
expected=$(windows_path "$helper")
keys=('HKU\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
      'HKU\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\GrpConv\MapGroups')
registry() { for k in "${keys[@]}"; do wine_run reg query "$k"; done; }
before=$(registry)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The quick-launch folder is missing first: no shortcut, a message.
decoy=$BALAYO_SCRATCH/decoy-quicklaunch-absent
mkdir -p "$decoy"
echo "== quicklaunch, no quick-launch folder"
out=$(wine_run "$helper" quicklaunch "$(windows_path "$decoy")")
echo "$out"
grep -aq '^outcome: 4$' <<<"$out" || fail "quicklaunch without its folder: not refused"
grep -a '^message: ' <<<"$out" | grep -aq 'lancement rapide' || fail "quicklaunch without its folder: no message"
[ -e "$quicklaunch" ] && fail "the quick-launch folder was made"
[ -z "$(ls -A "$decoy")" ] || fail "quicklaunch: made in the decoy: $(ls -A "$decoy")"
mkdir -p "$quicklaunch"

for place in desktop startmenu quicklaunch; do
  case $place in
    desktop) dir=$desktop ;;
    startmenu) dir=$startmenu ;;
    quicklaunch) dir=$quicklaunch ;;
  esac
  decoy=$BALAYO_SCRATCH/decoy-$place
  mkdir -p "$decoy"
  echo "== $place, expected in $dir"
  wine_run "$helper" "$place" "$(windows_path "$decoy")"
  [ -z "$(ls -A "$decoy")" ] || fail "$place: made in the default user's folder: $(ls -A "$decoy")"
  link="$dir/$link_name"
  if [ ! -f "$link" ]; then fail "$place: no $link"; continue; fi
  info=$(lnkinfo "$link") || { fail "$place: lnkinfo cannot read $link"; continue; }
  target=$(sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p' <<<"$info")
  [ "$target" = "$expected" ] || fail "$place: target '$target', expected '$expected'"
  if grep -qi 'arguments' <<<"$info"; then
    fail "$place: the shortcut has arguments: $(grep -i 'arguments' <<<"$info")"
  fi
done

[ "$(registry)" = "$before" ] || fail "the default user's folder values were not put back"

[ "$failures" = 0 ] && echo "all shortcuts read back by lnkinfo"
exit $((failures > 0))
