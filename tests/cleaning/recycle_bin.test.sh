#!/usr/bin/env bash
# The temporary folder's subfolders go to the recycle bin, and only there:
# where Wine cannot move them into its bin (the bin on another device than
# the folder, or no bin at all), they stay where they are, whole, instead of
# being deleted for good. Wine's bin is $XDG_DATA_HOME/Trash; each case
# points it somewhere of its own.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"

rm -rf "$BALAYO_SCRATCH"
mkdir -p "$BALAYO_SCRATCH"
shm=
cleanup() {
  rm -rf "$BALAYO_SCRATCH"
  [ -z "$shm" ] || rm -rf "$shm"
}
trap cleanup EXIT

# shellcheck source=../../scripts/wine-env.sh
source "$BALAYO_SOURCE/scripts/wine-env.sh"
"$BALAYO_SOURCE/scripts/prefix.sh" "$WINEPREFIX"
temp=$BALAYO_SCRATCH/temp
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One case: the bin at $1 (an XDG data folder), then whether the plain
# subfolder must have gone ("moved") or stayed ("kept").
run_case() {
  local name=$1 data=$2 want=$3
  rm -rf "$temp"
  mkdir -p "$temp/plain/deep"
  echo keep >"$temp/plain/deep/a.txt"
  XDG_DATA_HOME=$data wine "$BALAYO_BUILD/tests/move_temp_subfolders.exe" \
    "$(windows_path "$temp")" >"$BALAYO_SCRATCH/out.txt" 2>&1 </dev/null || {
      fail "$name: the step failed"; cat "$BALAYO_SCRATCH/out.txt"; return; }
  if [ "$want" = moved ]; then
    [ ! -e "$temp/plain" ] || fail "$name: the subfolder is still there"
    [ -f "$data/Trash/files/plain/deep/a.txt" ] || fail "$name: the subfolder is not in the bin"
  else
    [ -f "$temp/plain/deep/a.txt" ] || fail "$name: the subfolder was deleted for good"
    [ ! -e "$data/Trash/files/plain" ] || fail "$name: the subfolder went to the bin"
  fi
  echo "$name: $want"
}

mkdir -p "$BALAYO_SCRATCH/xdg"
run_case "bin beside the folder" "$BALAYO_SCRATCH/xdg" moved
# A file where the bin's folder would be: no bin can be made.
: >"$BALAYO_SCRATCH/nobin"
run_case "no bin" "$BALAYO_SCRATCH/nobin" kept
# A bin on another device: a move there is not a rename.
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$BALAYO_SCRATCH")" ]; then
  shm=$(mktemp -d /dev/shm/balayo-bin.XXXXXX)
  run_case "bin on another device" "$shm" kept
else
  echo "bin on another device: skipped (no writable /dev/shm on another device)"
fi

[ "$failures" = 0 ]
