#!/usr/bin/env bash
# The real program, started as the start-up entry starts it ("balayo.exe
# inv"), cleans at once and stays in the tray. In a throwaway Wine prefix of
# its own (a copy of the build's, its links into the Linux home cut), under a
# display of its own: the program and its skin go to C:\Balayo with an
# options file whose folder targets are a fixture tree on that prefix's
# drive C: and two patterns. The pattern sweep walks the whole drive C: of
# that prefix, as it would on a real machine; every file that must survive is
# named so that no pattern matches it. Afterwards the test checks exactly
# which fixture files are gone and which remain, that the program still runs
# with its window back in its place and its icon in the tray, then ends it.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# A display of our own: nothing else shows a tray icon there, and the screen
# size is known (the main window is centred at x = 1024 / 2 - 395 / 2).
e2e_display "$@"
e2e_prefix
pid=

# Wine's services outlive the command that starts them and keep its output:
# every Wine command writes into the log, never into CTest's pipe.
wine_quiet() { wine "$@" >>"$log" 2>&1 </dev/null; }

# The program in C:\Balayo, with its skin and its options.
e2e_install
# Two hand-edited values name a bare drive letter: they clean nothing.
printf '%s\r\n' '[Dossiers]' 'Cache=C:\fixture\cache' 'Temp=C:\fixture\temp' 'History=C:' \
  'Sbdr=C:' 'Cookies=C:.' '[Fichiers]' 'xt1=*.tmp' 'xt11=*.zzq' '[config]' 'param=' \
  >"$drive/Balayo/options.ini"

# The fixture. Paths relative to C:\fixture (C:\root.zzq apart).
gone=(
  cache/a.txt                # a folder target empties its folder...
  cache/sub/b.bin            # ...and its plain subfolders
  cache/sub/Index.dat        # only "index.dat", same case, is spared
  cache/readonly.txt
  cache/hidden.txt           # a hidden file in a plain folder goes
  temp/t.txt
  temp/plain/p.txt           # emptied, then the plain folder goes too
  sweep/deep/er/x.zzq        # the sweep goes down the whole drive
  sweep/y.ZZQ                # names match without regard to case
  sweep/old.tmp
  ../root.zzq
)
kept=(
  cache/index.dat
  cache/hid/h.txt            # hidden and system folders are not entered
  temp/hid/k.txt
  sweep/hid/z.zzq
  sweep/sys/z.zzq
  sweep/keep.txt
  sweep/keep.zzqx            # long names only: no match through short names
  sweep/b.tmpx
  sweep/keep.zzq.txt
  ../canary.txt              # the bare drive letters: nothing of the drive
  ../canary.cab              #   outside the chosen folders goes
  ../Balayo/keep.txt
)
for f in "${gone[@]}" "${kept[@]}"; do
  mkdir -p "$(dirname "$drive/fixture/$f")"
  head -c 3000 /dev/zero >"$drive/fixture/$f"
done
mkdir -p "$drive/fixture/sweep/empty"
# A link inside the drive to a folder outside it, as a prefix's own links
# into the Linux home are: the walk never enters it.
mkdir -p "$BALAYO_SCRATCH/outside"
echo x >"$BALAYO_SCRATCH/outside/o.zzq"
ln -s "$BALAYO_SCRATCH/outside" "$drive/fixture/sweep/outside"
# Links to files outside the drive, in a cleaned folder and matched by a
# pattern: they stay (as links), and what they point to stays.
echo x >"$BALAYO_SCRATCH/outside/file-canary.txt"
echo x >"$BALAYO_SCRATCH/outside/pattern-canary.zzq"
ln -s "$BALAYO_SCRATCH/outside/file-canary.txt" "$drive/fixture/cache/flink.txt"
ln -s "$BALAYO_SCRATCH/outside/pattern-canary.zzq" "$drive/fixture/sweep/plink.zzq"
ln -s "$BALAYO_SCRATCH/outside" "$drive/fixture/cache/dlink"
# Names that Linux allows and Windows does not: one that spells a way to the
# program's folder, two that spell their own parent (once an endless sweep),
# a look-alike of a hidden folder, a full-width name.
mkdir -p "$drive/fixture/cache/x\\..\\..\\..\\Balayo" "$drive/fixture/sweep/a\\.." \
  "$drive/fixture/sweep/b\\.." "$drive/fixture/cache/hid."
echo x >"$drive/fixture/cache/x\\..\\..\\..\\Balayo/crafted.txt"
echo x >"$drive/fixture/sweep/a\\../crafted.zzq"
echo x >"$drive/fixture/cache/hid./lookalike.txt"
echo x >"$drive/fixture/cache/ｆｕｌｌ.txt"

wine_quiet cmd /c 'attrib +h C:\fixture\cache\hid & attrib +h C:\fixture\temp\hid & attrib +h C:\fixture\sweep\hid & attrib +s C:\fixture\sweep\sys & attrib +r C:\fixture\cache\readonly.txt & attrib +h C:\fixture\cache\hidden.txt'
wine cmd /c 'attrib /d C:\fixture\cache\* & attrib /d C:\fixture\temp\* & attrib /d C:\fixture\sweep\*' \
  >"$BALAYO_SCRATCH/attrib.txt" 2>>"$log" </dev/null
for want in 'H *C:\\fixture\\cache\\hid$' 'R *C:\\fixture\\cache\\readonly.txt' \
            'H *C:\\fixture\\cache\\hidden.txt' 'S *C:\\fixture\\sweep\\sys$' \
            'H *C:\\fixture\\temp\\hid$'; do
  grep -q "$want" <(tr -d '\r' <"$BALAYO_SCRATCH/attrib.txt") ||
    { echo "fixture: attributes not set ($want)"; cat "$BALAYO_SCRATCH/attrib.txt"; exit 1; }
done

# Start it as the start-up entry does.
wine 'C:\Balayo\balayo.exe' inv >>"$log" 2>&1 </dev/null &
pid=$!

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
windows() {
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    echo "  $(xdotool getwindowname "$w" 2>/dev/null): $(xdotool getwindowgeometry "$w" 2>/dev/null |
      tr '\n' ' ')"
  done
}

# The icon goes into the tray only once the start-up run is over. Without a
# tray on the display, Wine shows it in a window of its own.
tray=
for _ in $(seq 1 600); do
  tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -n 1 || true)
  [ -n "$tray" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$tray" ]; then
  echo "FAIL: no tray icon after 120 s (the run did not end, or it failed); windows:"
  windows
  cat "$log"
  exit 1
fi

for f in "${gone[@]}"; do
  [ ! -e "$drive/fixture/$f" ] || fail "still there: $f"
done
for f in "${kept[@]}"; do
  [ -f "$drive/fixture/$f" ] || fail "removed: $f"
done
for f in o.zzq file-canary.txt pattern-canary.zzq; do
  [ -f "$BALAYO_SCRATCH/outside/$f" ] || fail "removed through a link: outside/$f"
done
[ -L "$drive/fixture/cache/flink.txt" ] || fail "the link to a file in the cache went"
[ -L "$drive/fixture/sweep/plink.zzq" ] || fail "the link matched by a pattern went"
[ -f "$drive/fixture/cache/x\\..\\..\\..\\Balayo/crafted.txt" ] || fail "a name holding \\ was cleaned"
[ ! -e "$drive/fixture/cache/hid./lookalike.txt" ] || fail "the look-alike folder was not cleaned"
[ ! -e "$drive/fixture/cache/ｆｕｌｌ.txt" ] || fail "the full-width name was not cleaned"
[ -f "$drive/Balayo/balayo.exe" ] || fail "the program went"
[ -d "$drive/windows/system32" ] || fail "the system folder went"
[ ! -e "$drive/fixture/temp/plain" ] || fail "the temporary folder's plain subfolder is still there"
[ -d "$drive/fixture/temp/hid" ] || fail "the temporary folder's hidden subfolder was moved"
[ -d "$drive/fixture/cache/sub" ] || fail "a folder target lost its subfolder"
[ -d "$drive/fixture/sweep/empty" ] || fail "the sweep removed a folder"
[ -f "$drive/Balayo/options.ini" ] || fail "the options file went"

# Still running, its main window back at its centred place.
kill -0 "$pid" 2>/dev/null || fail "the program has ended"
main=
for w in $(xdotool search --onlyvisible --name '^Balayo 2001$' 2>/dev/null || true); do
  if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 395x392'; then main=$w; fi
done
if [ -z "$main" ]; then
  fail "no main window"
  windows
else
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "$X" = $((1024 / 2 - 395 / 2)) ] || fail "main window at x = $X, not back at its centred place"
fi
# The icon is drawn: the program's own picture, not an empty slot.
import -window "$tray" "$BALAYO_SCRATCH/tray.png"
colours=$(convert "$BALAYO_SCRATCH/tray.png" -format '%k' info:)
[ "$colours" -gt 4 ] || fail "the tray shows no picture ($colours colours)"

# One program at a time: a second start, "inv" included, hands over to the
# running one and ends, without a run of its own.
echo x >"$drive/fixture/sweep/late.zzq"
timeout 60 wine 'C:\Balayo\balayo.exe' inv >>"$log" 2>&1 </dev/null ||
  fail "the second start did not end by itself"
[ -f "$drive/fixture/sweep/late.zzq" ] || fail "a second start made a run of its own"
kill -0 "$pid" 2>/dev/null || fail "the running program ended at the second start"

[ "$failures" = 0 ] || { echo "--- wine log"; cat "$log"; exit 1; }
echo "start-up run: ${#gone[@]} files gone, ${#kept[@]} kept, program in the tray"
