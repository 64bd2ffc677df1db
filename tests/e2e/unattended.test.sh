#!/usr/bin/env bash
# The real program without its window, as a scheduled task or a script
# starts it: "balayo.exe apercu FICHIER" writes the preview and removes
# nothing, "balayo.exe auto" cleans with the saved options and writes its
# journal; each says why it could not start, with exit code 1, when no
# options were ever saved, and "auto" refuses to clean beside a running copy
# (the preview may run beside it). The list never goes over the program's
# own files or through a link; words are read as Windows users write them,
# and one not understood is told. In a throwaway prefix of its own, under a
# display of its own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_display "$@"
e2e_prefix

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Runs the program with arguments; sets rc and err (its standard error). A
# program still there after $limit seconds (a window that nobody closes) is
# stopped and fails with 124.
limit=120
balayo() {
  set +e
  timeout "$limit" wine 'C:\Balayo\balayo.exe' "$@" >>"$log" 2>"$BALAYO_SCRATCH/err.txt" </dev/null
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

# The list goes to a new file or over an earlier list only: never over the
# program's own files however spelt (not even with --remplacer), never
# through a link or over a second name, over some other file only with
# --remplacer (before or after the file, any case).
outside=$BALAYO_SCRATCH/outside
mkdir -p "$outside"
printf 'canary\r\n' >"$outside/canary.txt"
printf '# mes exclusions\r\n' >"$drive/Balayo/garder.txt"
printf 'mes notes\r\n' >"$drive/fixture/notes.txt"
ln -s "$outside/canary.txt" "$drive/fixture/link.txt"
ln "$outside/canary.txt" "$drive/fixture/hard.txt"
ln -s "$outside/absent.txt" "$drive/fixture/dangling.txt"
snapshot() { md5sum "$outside/canary.txt" "$drive/Balayo/garder.txt" "$drive/Balayo/options.ini" \
  "$drive/Balayo/balayo.exe" "$drive/fixture/notes.txt"; }
before=$(snapshot)
for target in 'C:\Balayo\garder.txt' 'C:\Balayo\options.ini' 'c:\balayo\OPTIONS.INI' \
  'C:\Balayo\skin\..\options.ini' 'C:\Balayo\balayo.exe' 'C:\Balayo\balayo.log' \
  'C:\fixture\link.txt' 'C:\fixture\hard.txt' 'C:\fixture\dangling.txt' 'C:\fixture\cache'; do
  balayo apercu "$target" --remplacer
  [ "$rc" = 1 ] || fail "apercu onto $target: exit $rc, not 1"
  grep -aqF "Impossible d'enregistrer la liste dans $target"$'\xa0'": " <<<"$err" || fail "apercu onto $target said: $err"
done
balayo apercu 'C:\fixture\notes.txt'
[ "$rc" = 1 ] || fail "apercu onto a text that is no list: exit $rc, not 1"
grep -aq -- '--remplacer' <<<"$err" || fail "apercu onto a text that is no list said: $err"
[ "$(snapshot)" = "$before" ] || fail "a refused apercu changed a file"
[ ! -e "$outside/absent.txt" ] || fail "apercu made what a link to nothing points to"
[ ! -e "$drive/Balayo/balayo.log" ] || fail "apercu wrote the journal"
balayo apercu /REMPLACER 'C:\fixture\notes.txt'
[ "$rc" = 0 ] || fail "apercu /REMPLACER onto a text: exit $rc ($err)"
grep -aq $'\tC:\\\\fixture\\\\cache\\\\a.htm\t2\r$' "$drive/fixture/notes.txt" || fail "apercu /REMPLACER: no list"
balayo APERCU 'C:\fixture\list.txt'
[ "$rc" = 0 ] || fail "APERCU over an earlier list: exit $rc ($err)"

# Words that mean nothing here: told, exit 1, at once, and no window.
limit=20
for words in 'nettoyer' 'INV' 'auto maintenant' 'apercu' 'apercu a.txt b.txt'; do
  # shellcheck disable=SC2086
  balayo $words
  [ "$rc" = 1 ] || fail "'$words': exit $rc, not 1"
  case $words in
    apercu) grep -aq 'FICHIER' <<<"$err" || fail "'$words' said: $err" ;;
    *) grep -aq 'Commande inconnue' <<<"$err" || fail "'$words' said: $err" ;;
  esac
  if xdotool search --onlyvisible --name 'Balayo' >/dev/null 2>&1; then fail "'$words' left a window"; fi
done
[ -f "$drive/fixture/cache/a.htm" ] || fail "a word not understood cleaned"
wineserver -k 2>/dev/null || true  # what a failure above left running
wineserver -w 2>/dev/null || true
limit=120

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

# Written as Windows users write it: AUTO. A journal that is a link to a
# file outside is not written (and said so); the run goes on.
echo a >"$drive/fixture/cache/a.htm"
rm "$drive/Balayo/balayo.log"
printf 'journal canary\r\n' >"$outside/journal.txt"
ln -s "$outside/journal.txt" "$drive/Balayo/balayo.log"
balayo AUTO
[ "$rc" = 0 ] || fail "AUTO: exit $rc ($err)"
[ ! -e "$drive/fixture/cache/a.htm" ] || fail "AUTO left a.htm"
grep -aq 'journal' <<<"$err" || fail "AUTO did not say that the journal was not written: $err"
[ "$(cat "$outside/journal.txt")" = $'journal canary\r' ] || fail "AUTO wrote through the journal's link"
[ -L "$drive/Balayo/balayo.log" ] || fail "the journal's link was replaced"

[ "$failures" = 0 ] || { echo "--- wine log"; tail -50 "$log"; exit 1; }
echo "auto and apercu: exit codes, list, journal, a running copy, refused targets, words"
