#!/usr/bin/env bash
# The real program's preview window, driven as a user drives it: the tray's
# "Aperçu..." opens it and lists what a cleaning run would remove (removing
# nothing); the first line is unticked with the keyboard; "Nettoyer la
# sélection" removes the ticked files and leaves the unticked one; the
# journal beside the options file tells what went, and the tray's
# "Journal..." opens it. In a throwaway Wine prefix
# of its own (a copy of the build's, its links into the Linux home cut),
# under a display of its own, with real input through xdotool.
#
# The fixture's first step, the Internet Explorer cache, holds only the file
# to keep: it is the list's first line, under the step's heading. The temporary folder holds the two
# files to remove. No pattern is set, so no walk of the whole drive.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_display "$@"
e2e_prefix

e2e_install
mkdir -p "$drive/fixture/cache" "$drive/fixture/temp"
printf '%s\r\n' '[Dossiers]' 'Cache=C:\fixture\cache' 'Temp=C:\fixture\temp' '[Fichiers]' \
  '[config]' 'param=' >"$drive/Balayo/options.ini"
head -c 3000 /dev/zero >"$drive/fixture/cache/garde.txt"
head -c 2000 /dev/zero >"$drive/fixture/temp/a.txt"
head -c 1000 /dev/zero >"$drive/fixture/temp/b.txt"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
shot() { import -window root "$BALAYO_SCRATCH/$1.png" 2>/dev/null || true; }
windows() {
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    echo "  $(xdotool getwindowname "$w" 2>/dev/null): $(xdotool getwindowgeometry "$w" 2>/dev/null |
      tr '\n' ' ')"
  done
}
# Waits for a visible window whose name matches; prints its id.
wait_window() {
  local w=
  for _ in $(seq 1 150); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
give_up() {
  echo "FAIL: $*; windows:"
  windows
  shot failure
  cat "$log"
  exit 1
}

wine 'C:\Balayo\balayo.exe' >>"$log" 2>&1 </dev/null &
pid=$!

# The tray: without a tray on the display, Wine shows the icon in a window
# of its own at the top left, under that window's caption. A right click on
# the icon opens the program's menu: the newest window without a name, with
# ten items of one height and three separators of half that height
# (twenty-three half-heights in all). The keyboard does not reach the menu (no
# window has the display's focus): its item is clicked, at the middle of
# the item that `tray_item N` names by its middle's half-height from the top.
tray=$(wait_window '^Wine System Tray$') || give_up "no tray icon"
sleep 1
tray_item() {
  local X Y WIDTH HEIGHT SCREEN WINDOW menu
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  xdotool mousemove $((X + 12)) $((Y + HEIGHT - 13)) sleep 0.3 click 3 sleep 0.8
  menu=$(xdotool search --onlyvisible --name '^$' 2>/dev/null | tail -n 1)
  [ -n "$menu" ] || give_up "no menu"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * $1 / 23)) sleep 0.3 click 1
}
# "Afficher Balayo", "Cacher Balayo", a separator, then "Aperçu...": its
# middle is six half-heights down.
tray_item 6
wait_window '^Aperçu du nettoyage - Balayo 2001$' >/dev/null || give_up "no preview window"
# The preview of a few files takes a moment; it removes nothing.
sleep 3
shot preview
for f in cache/garde.txt temp/a.txt temp/b.txt; do
  [ -f "$drive/fixture/$f" ] || fail "the preview removed $f"
done

# Focus on the list (the window gives it the focus when it opens): Home
# selects the first row, the step's heading, Down the first line, Space
# unticks it; Tab goes on to "Nettoyer la sélection", which Space presses.
xdotool key Home sleep 0.3 key Down sleep 0.3 key space sleep 0.5
shot unticked
xdotool key Tab sleep 0.3 key space
sleep 3
shot cleaned

[ -f "$drive/fixture/cache/garde.txt" ] || fail "the unticked file was removed"
for f in temp/a.txt temp/b.txt; do
  [ ! -e "$drive/fixture/$f" ] || fail "a ticked file is still there: $f"
done
# Esc closes the window; the program stays in the tray.
xdotool key Escape
sleep 1
xdotool search --onlyvisible --name '^Aperçu du nettoyage' >/dev/null 2>&1 &&
  fail "the preview window is still there after Esc"
kill -0 "$pid" 2>/dev/null || fail "the program has ended"
journal=$drive/Balayo/balayo.log
if [ -f "$journal" ]; then
  grep -q 'a\.txt' "$journal" || fail "the journal does not tell that a.txt went"
  ! grep -q 'garde\.txt' "$journal" || fail "the journal names the file that stayed"
else
  fail "no journal beside the options file"
fi

# "Journal..." opens the journal with the system's program for text files
# (under Wine, whose prefix knows no ".log" files, Notepad). It comes after
# "Aperçu..." and "Nettoyer": its middle is ten half-heights down.
tray_item 10
wait_window 'balayo\.log' >/dev/null || fail "no window shows the journal"

if [ "$failures" != 0 ]; then
  windows
  echo "--- wine log"
  cat "$log"
  exit 1
fi
echo "preview window: one line unticked and kept, two ticked and removed"
