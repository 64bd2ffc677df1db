#!/usr/bin/env bash
# The real program without its window, as a scheduled task or a script
# starts it: "balayo.exe apercu FICHIER" writes the preview and removes
# nothing, "balayo.exe auto" cleans with the saved options and writes its
# journal; each says why it could not start, with exit code 1, when no
# options were ever saved, and "auto" refuses to clean beside a running copy
# (the preview may run beside it). In a throwaway prefix of its own, under a
# display of its own.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"
if [ -z "${BALAYO_E2E_INNER:-}" ]; then
  exec env BALAYO_E2E_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

rm -rf "$BALAYO_SCRATCH"
mkdir -p "$BALAYO_SCRATCH"
prefix=$BALAYO_SCRATCH/prefix
drive=$prefix/drive_c
log=$BALAYO_SCRATCH/wine.log
"$BALAYO_SOURCE/scripts/prefix.sh" --copy "$BALAYO_BUILD/wineprefix" "$prefix"
export BALAYO_WINEPREFIX=$prefix
# shellcheck source=../../scripts/wine-env.sh
source "$BALAYO_SOURCE/scripts/wine-env.sh"
export XDG_DATA_HOME=$BALAYO_SCRATCH/xdg/data XDG_CONFIG_HOME=$BALAYO_SCRATCH/xdg/config \
       XDG_CACHE_HOME=$BALAYO_SCRATCH/xdg/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$BALAYO_SCRATCH"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Runs the program with arguments; sets rc and err (its standard error).
balayo() {
  set +e
  wine 'C:\Balayo\balayo.exe' "$@" >>"$log" 2>"$BALAYO_SCRATCH/err.txt" </dev/null
  rc=$?
  set -e
  err=$(tr -d '\r' <"$BALAYO_SCRATCH/err.txt" | grep -av '^[0-9a-f]*:\(fixme\|err\|warn\)' || true)
}

mkdir -p "$drive/Balayo" "$drive/fixture/cache/sub"
cp "$BALAYO_BUILD/balayo.exe" "$drive/Balayo/"
cp -r "$BALAYO_BUILD/skin" "$drive/Balayo/"
echo a >"$drive/fixture/cache/a.htm"
echo bb >"$drive/fixture/cache/sub/b.gif"
options() {
  printf '%s\r\n' '[Dossiers]' 'Cache=C:\fixture\cache' '[Fichiers]' '[config]' 'param=' \
    >"$drive/Balayo/options.ini"
}

# No options saved yet: neither starts.
balayo auto
[ "$rc" = 1 ] || fail "auto without options: exit $rc, not 1"
grep -aq 'options' <<<"$err" || fail "auto without options said: $err"
balayo apercu 'C:\fixture\list.txt'
[ "$rc" = 1 ] || fail "apercu without options: exit $rc, not 1"
options

# The preview: the list, nothing removed.
balayo apercu 'C:\fixture\list.txt'
[ "$rc" = 0 ] || fail "apercu: exit $rc ($err)"
grep -aq $'\tC:\\\\fixture\\\\cache\\\\a.htm\t2\r$' "$drive/fixture/list.txt" ||
  { fail "apercu: a.htm not listed"; cat "$drive/fixture/list.txt"; }
grep -aq $'\tC:\\\\fixture\\\\cache\\\\sub\\\\b.gif\t3\r$' "$drive/fixture/list.txt" || fail "apercu: b.gif not listed"
[ -f "$drive/fixture/cache/a.htm" ] || fail "apercu removed a.htm"
[ ! -e "$drive/Balayo/balayo.log" ] || fail "apercu wrote the journal"

# Beside a running copy: no second run, but a preview.
wine 'C:\Balayo\balayo.exe' >>"$log" 2>&1 </dev/null &
for _ in $(seq 1 150); do
  xdotool search --onlyvisible --name '^Balayo 2001$' >/dev/null 2>&1 && break
  sleep 0.2
done
balayo auto
[ "$rc" = 1 ] || fail "auto beside a running copy: exit $rc, not 1"
grep -aq 'cours' <<<"$err" || fail "auto beside a running copy said: $err"
[ -f "$drive/fixture/cache/a.htm" ] || fail "auto beside a running copy cleaned"
balayo apercu 'C:\fixture\list2.txt'
[ "$rc" = 0 ] || fail "apercu beside a running copy: exit $rc"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# The run.
balayo auto
[ "$rc" = 0 ] || fail "auto: exit $rc ($err)"
[ ! -e "$drive/fixture/cache/a.htm" ] || fail "auto left a.htm"
[ ! -e "$drive/fixture/cache/sub/b.gif" ] || fail "auto left b.gif"
[ -d "$drive/fixture/cache/sub" ] || fail "auto removed a folder"
grep -aq $'\tligne de commande\r$' "$drive/Balayo/balayo.log" || fail "the journal's header"
grep -aq $'\tC:\\\\fixture\\\\cache\\\\a.htm\t2\r$' "$drive/Balayo/balayo.log" || fail "the journal's removed file"

[ "$failures" = 0 ] || { echo "--- wine log"; tail -50 "$log"; exit 1; }
echo "auto and apercu: exit codes, list, journal, a running copy"
