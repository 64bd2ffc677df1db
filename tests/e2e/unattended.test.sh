#!/usr/bin/env bash
# The real program without its window, as a scheduled task or a script
# starts it: "balayo.exe apercu FICHIER" writes the preview and removes
# nothing, "balayo.exe auto" cleans with the saved options and writes its
# journal; each says why it could not start, with exit code 1, when no
# options were ever saved, and "auto" refuses to clean beside a running copy
# (the preview may run beside it). In a throwaway prefix of its own, under a
# display of its own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_display "$@"
e2e_prefix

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

e2e_install
mkdir -p "$drive/fixture/cache/sub"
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
