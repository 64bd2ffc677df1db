#!/usr/bin/env bash
# The program's shortcuts as read by lnkinfo (Debian's liblnk-utils), a
# reader that this project did not write. make_shortcut.exe makes its own
# shortcut in a folder that the registry names, with and without a final
# backslash; each file must name that program as its target, with no
# arguments, and the registry must be as it was afterwards.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"
command -v lnkinfo >/dev/null || { echo "lnkinfo is missing: run scripts/setup.sh"; exit 1; }

wine_run() { "$BALAYO_SOURCE/scripts/wine-run.sh" "$@"; }
# Drive Z: of the prefix is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$BALAYO_SCRATCH"
mkdir -p "$BALAYO_SCRATCH"
trap 'rm -rf "$BALAYO_SCRATCH"' EXIT

helper=$BALAYO_BUILD/tests/make_shortcut.exe
expected=$(windows_path "$helper")
keys=('HKU\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
      'HKU\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\GrpConv\MapGroups')
registry() { for k in "${keys[@]}"; do wine_run reg query "$k" || true; done; }
before=$(registry)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for place in desktop startmenu quicklaunch; do
  for tail in "" '\'; do
    dir=$BALAYO_SCRATCH/$place${tail:+-backslash}
    mkdir -p "$dir"
    echo "== $place, folder value $(windows_path "$dir")$tail"
    wine_run "$helper" "$place" "$(windows_path "$dir")$tail" | grep -v '^wine: Read access denied' \
      || true
    link="$dir/Balayo 2001.lnk"
    if [ ! -f "$link" ]; then fail "$place: no $link"; continue; fi
    info=$(lnkinfo "$link") || { fail "$place: lnkinfo cannot read $link"; continue; }
    target=$(sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p' <<<"$info")
    [ "$target" = "$expected" ] || fail "$place: target '$target', expected '$expected'"
    if grep -qi 'arguments' <<<"$info"; then
      fail "$place: the shortcut has arguments: $(grep -i 'arguments' <<<"$info")"
    fi
    [ "$(ls -A "$dir")" = "Balayo 2001.lnk" ] || fail "$place: other files in $dir: $(ls -A "$dir")"
  done
done

[ "$(registry)" = "$before" ] || fail "the registry's folder values were not put back"

[ "$failures" = 0 ] && echo "all shortcuts read back by lnkinfo"
exit $((failures > 0))
