#!/usr/bin/env bash
# The packages as a user gets them, built once by scripts/package.sh into
# this test's scratch folder:
# - dist/ holds the installer, the portable archive (the program, its skins
#   and LISEZMOI.txt, nothing else) and their checksums; the installer's
#   version resource holds the version of the VERSION file, and its manifest
#   asks for no administrator's rights;
# - in a throwaway Wine prefix of its own, under a display of its own, the
#   silent installer puts the program under the user's LOCALAPPDATA, with a
#   Start-menu shortcut and its entry in the user's list of programs; the
#   program starts from there and saves its options there;
# - an installation over it, while the program runs, asks the program to
#   quit and waits for it, replaces the program's files and keeps the user's
#   settings, journal and skin;
# - the silent uninstaller, after the program made its start-up entries and
#   shortcuts, removes them, the program's files and its entry in the list
#   of programs, keeps the settings, the journal and a file of the user's,
#   and so the folder;
# - installed into another folder, the uninstaller asked in its windows
#   removes the settings too when told to, then the empty folder; it leaves
#   a shortcut and a start-up entry of the same names that start another
#   copy, and names in its closing message the entry for every user that
#   only an administrator may remove.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"
# (package.sh installs NSIS, zip and unzip itself.)
for tool in wrestool xmllint lnkinfo xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh"; exit 1; }
done
# shellcheck source=../e2e/lib.sh
source "$BALAYO_SOURCE/tests/e2e/lib.sh"
e2e_display "$@"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=version.sh
source "$BALAYO_SOURCE/tests/package/version.sh"
version=$(tr -d ' \t\r\n' <"$BALAYO_SOURCE/VERSION")
start=$SECONDS
step() { echo "[$((SECONDS - start)) s] $*"; }

# --- The packages ----------------------------------------------------------
e2e_prefix
dist=$BALAYO_SCRATCH/dist
step "package.sh"
if ! env -u BALAYO_WINEPREFIX BALAYO_DIST="$dist" "$BALAYO_SOURCE/scripts/package.sh" \
     >"$BALAYO_SCRATCH/package.log" 2>&1; then
  tail -40 "$BALAYO_SCRATCH/package.log"
  echo "FAIL: package.sh"
  exit 1
fi
installer=$dist/Balayo-2001-$version-installation.exe
portable=$dist/Balayo-2001-$version-portable.zip
[ "$(cd "$dist" && ls | LC_ALL=C sort | tr '\n' ' ')" = \
  "Balayo-2001-$version-installation.exe Balayo-2001-$version-portable.zip SHA256SUMS " ] ||
  fail "dist holds: $(ls "$dist" | tr '\n' ' ')"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the packages"
[ "$(wc -l <"$dist/SHA256SUMS")" = 2 ] || fail "SHA256SUMS has not two lines"

# The archive: one folder with the program, the skins as the build draws
# them, and LISEZMOI.txt; nothing else.
expected=$( (echo "Balayo 2001/balayo.exe"; echo "Balayo 2001/LISEZMOI.txt"
             cd "$BALAYO_BUILD" && find skin -type f | sed 's|^|Balayo 2001/|') | LC_ALL=C sort)
got=$(unzip -Z1 "$portable" | grep -v '/$' | LC_ALL=C sort)
[ "$got" = "$expected" ] ||
  fail "the archive's files: $(diff <(echo "$expected") <(echo "$got") | grep '^[<>]' | head)"
unzip -p "$portable" "Balayo 2001/balayo.exe" | cmp -s - "$BALAYO_BUILD/balayo.exe" ||
  fail "the archive's balayo.exe is not the build's"
unzip -p "$portable" "Balayo 2001/skin/bleu/fondgen.bmp" | cmp -s - "$BALAYO_BUILD/skin/bleu/fondgen.bmp" ||
  fail "the archive's skin is not the build's"
unzip -p "$portable" "Balayo 2001/LISEZMOI.txt" >"$BALAYO_SCRATCH/LISEZMOI.txt"
readme=$BALAYO_SCRATCH/LISEZMOI.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "LISEZMOI.txt: no UTF-8 mark"
[ "$(grep -c $'[^\r]$' "$readme" || true)" = 0 ] || fail "LISEZMOI.txt: a line does not end with CR LF"
grep -q "version $version"$'\r$' "$readme" || fail "LISEZMOI.txt does not give the version"
for word in options.ini garder.txt balayo.log 'balayo.exe auto' 'balayo.exe apercu' \
            desinstaller.exe LOCALAPPDATA; do
  grep -q "$word" "$readme" || fail "LISEZMOI.txt does not tell of $word"
done

# The installer's own version resource, and no request for an
# administrator's rights in its manifest.
check_version "$installer" "Balayo-2001-$version-installation.exe"
level=$(wrestool -x --raw --type=24 --name=1 "$installer" |
  xmllint --xpath "string(//*[local-name()='requestedExecutionLevel']/@level)" - 2>/dev/null || true)
[ "$level" = asInvoker ] || fail "the installer's execution level is '$level', not asInvoker"

# --- Where things go -------------------------------------------------------
wine_quiet() { wine "$@" >>"$log" 2>&1 </dev/null; }
# A Windows path of the prefix as Wine's cmd spells it, and as a Linux path.
win_echo() { wine cmd /c "echo $1" 2>>"$log" </dev/null | tr -d '\r'; }
linux() {
  local p
  p=$(winepath -u "$1" 2>>"$log")
  echo "${p/#"$prefix/dosdevices/c:"/$drive}"
}
step "wineboot"
wine_quiet wineboot
appdata=$(win_echo '%APPDATA%')
inst_win="$(win_echo '%LOCALAPPDATA%')\\Programs\\Balayo 2001"
inst=$(linux "$inst_win")
case $inst in "$drive"/*) ;; *) echo "FAIL: the install folder $inst is not in the prefix"; exit 1 ;; esac
desktop=$(linux "$(win_echo '%USERPROFILE%')\\Desktop")
startmenu=$(linux "$appdata\\Microsoft\\Windows\\Start Menu")
programs=$startmenu/Programs
quicklaunch=$(linux "$appdata\\Microsoft\\Internet Explorer\\Quick Launch")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Balayo 2001'
run_key='Software\Microsoft\Windows\CurrentVersion\Run'
mkdir -p "$quicklaunch"  # Windows has it; a new Wine prefix does not

# The value of a registry value as "wine reg query" prints it, or nothing.
reg_value() {
  wine reg query "$1" /v "$2" 2>>"$log" </dev/null | tr -d '\r' |
    sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
link_target() { lnkinfo "$1" 2>/dev/null | sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p'; }
# The files of a folder, relative to it, sorted.
files_of() { [ -d "$1" ] || return 0; (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
stage_files=$( (echo balayo.exe; echo LISEZMOI.txt; cd "$BALAYO_BUILD" && find skin -type f) | LC_ALL=C sort)

# Runs the uninstaller silently and waits for it: it starts a copy of itself
# from the temporary folder and returns at once, so what is waited for is
# every process of the prefix.
uninstall_silently() {
  wine_quiet "$1" /S
  timeout 120 wineserver -w || fail "the uninstaller did not end within 120 s"
}

# --- Installation ----------------------------------------------------------
step "install"
set +e; wine_quiet "$installer" /S; rc=$?; set -e
[ "$rc" = 0 ] || fail "the silent installation ended with $rc"
[ -f "$inst/balayo.exe" ] || { fail "no $inst_win\\balayo.exe"; find "$drive/users" -name balayo.exe; exit 1; }
[ "$(files_of "$inst")" = "$(printf '%s\ndesinstaller.exe' "$stage_files" | LC_ALL=C sort)" ] ||
  fail "installed: $(diff <(printf '%s\ndesinstaller.exe' "$stage_files" | LC_ALL=C sort) <(files_of "$inst") | grep '^[<>]' | head)"
cmp -s "$inst/balayo.exe" "$BALAYO_BUILD/balayo.exe" || fail "the installed balayo.exe is not the build's"
diff -rq "$inst/skin" "$BALAYO_BUILD/skin" >/dev/null || fail "the installed skins are not the build's"
[ "$(link_target "$programs/Balayo 2001.lnk")" = "$inst_win\\balayo.exe" ] ||
  fail "the Start menu's shortcut starts '$(link_target "$programs/Balayo 2001.lnk")'"

# The entry in the user's list of programs.
for pair in "DisplayName=Balayo 2001" "DisplayVersion=$version" "Publisher=Les auteurs de Balayo" \
            "DisplayIcon=$inst_win\\balayo.exe,0" "InstallLocation=$inst_win" \
            "UninstallString=\"$inst_win\\desinstaller.exe\"" \
            "QuietUninstallString=\"$inst_win\\desinstaller.exe\" /S" \
            "NoModify=0x1" "NoRepair=0x1"; do
  got=$(reg_value "$uninstall_key" "${pair%%=*}")
  [ "$got" = "${pair#*=}" ] || fail "uninstall entry: ${pair%%=*} is '$got', not '${pair#*=}'"
done
size=$(reg_value "$uninstall_key" EstimatedSize)
kb=$(du -sk --apparent-size "$inst" | cut -f1)
[ -n "$size" ] && [ $((size)) -ge $((kb * 8 / 10)) ] && [ $((size)) -le $((kb * 12 / 10)) ] ||
  fail "uninstall entry: EstimatedSize '$size' for $kb Ko installed"

# --- The program from there ------------------------------------------------
# It starts, and the options window's "Valider" saves the options beside it.
step "program"
wine "$inst_win\\balayo.exe" >>"$log" 2>&1 </dev/null &
pid=$!
# A visible window of that size; prints "id x y".
window_of_size() {
  local w geometry
  for _ in $(seq 1 150); do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
      geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
      eval "$geometry"
      if [ "${WIDTH}x${HEIGHT}" = "$1" ]; then echo "$w $X $Y"; return 0; fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
if read -r _ mx my < <(window_of_size 395x392); then
  # The main window's "Options" button, then the options window's "Valider".
  xdotool mousemove $((mx + 197)) $((my + 121)) click 1
  if read -r _ ox oy < <(window_of_size 482x346); then
    xdotool mousemove $((ox + 51)) $((oy + 317)) click 1
    for _ in $(seq 1 50); do [ -f "$inst/options.ini" ] && break; sleep 0.2; done
    [ -f "$inst/options.ini" ] || fail "the options were not saved in the install folder"
  else
    fail "no options window"
  fi
else
  fail "the installed program shows no main window"
fi

# --- An installation over it, while it runs ----------------------------------
step "update"
# The user's settings and journal, changed since; a program file damaged.
for f in options.ini garder.txt navigateurs.ini sites-gardes.txt apercu.ini balayo.log balayo.1.log; do
  printf 'de l utilisateur : %s\r\n' "$f" >>"$inst/$f"
  cp "$inst/$f" "$BALAYO_SCRATCH/$f.before"
done
sed -i 's/^Defaut=.*/Defaut=1/' "$inst/skin/skin.ini"
echo abîmé >"$inst/skin/bleu/fondgen.bmp"
set +e; timeout 120 wine "$installer" /S >>"$log" 2>&1 </dev/null; rc=$?; set -e
[ "$rc" = 0 ] || fail "the installation over a running copy ended with $rc"
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the running copy did not quit when the installer asked"
else
  wait "$pid" || fail "the running copy quit with $?"
fi
for f in options.ini garder.txt navigateurs.ini sites-gardes.txt apercu.ini balayo.log balayo.1.log; do
  cmp -s "$inst/$f" "$BALAYO_SCRATCH/$f.before" || fail "the update changed $f"
done
tr -d '\r' <"$inst/skin/skin.ini" | grep -qx 'Defaut=1' || fail "the update lost the skin in use"
cmp -s "$inst/skin/bleu/fondgen.bmp" "$BALAYO_BUILD/skin/bleu/fondgen.bmp" ||
  fail "the update did not put back a program file"

# --- What the program makes for its user -----------------------------------
# Through the program's own code: its helper stands in for balayo.exe for a
# moment. Under Wine the start-up entry goes to the list of every user; the
# second one is the user's own, as an ordinary user's system gives it.
step "entries"
make_entries() {  # folder (Windows), words...
  local folder=$1 program
  shift
  program=$(linux "$folder\\balayo.exe")
  cp "$program" "$BALAYO_SCRATCH/balayo.exe.real"
  cp "$BALAYO_BUILD/tests/program_entries.exe" "$program"
  wine "$folder\\balayo.exe" "$@" >"$BALAYO_SCRATCH/entries.txt" 2>>"$log" </dev/null ||
    fail "program entries $*: $(tr -d '\r' <"$BALAYO_SCRATCH/entries.txt")"
  cp "$BALAYO_SCRATCH/balayo.exe.real" "$program"
}
make_entries "$inst_win" startup startup-user desktop startmenu quicklaunch
for link in "$desktop" "$startmenu" "$quicklaunch"; do
  [ "$(link_target "$link/Balayo 2001.lnk")" = "$inst_win\\balayo.exe" ] ||
    fail "no shortcut of the program in $link"
done
for root in HKLM HKCU; do
  [ "$(reg_value "$root\\$run_key" Balayo)" = "\"$inst_win\\balayo.exe\" inv" ] ||
    fail "no start-up entry in $root"
done
echo "de l utilisateur" >"$inst/mes notes.txt"
echo "de l utilisateur" >"$inst/skin/mon fond.bmp"

# --- Silent uninstallation -------------------------------------------------
step "uninstall"
uninstall_silently "$inst_win\\desinstaller.exe"
left=$(files_of "$inst")
[ "$left" = "$(printf '%s\n' 'mes notes.txt' 'skin/mon fond.bmp' apercu.ini balayo.1.log balayo.log \
  garder.txt navigateurs.ini options.ini sites-gardes.txt | LC_ALL=C sort)" ] ||
  fail "left in the folder: $(tr '\n' ' ' <<<"$left")"
for f in options.ini garder.txt balayo.log; do
  cmp -s "$inst/$f" "$BALAYO_SCRATCH/$f.before" || fail "the uninstaller changed $f"
done
for link in "$desktop" "$startmenu" "$quicklaunch" "$programs"; do
  [ ! -e "$link/Balayo 2001.lnk" ] || fail "a shortcut is left in $link"
done
for root in HKLM HKCU; do
  [ -z "$(reg_value "$root\\$run_key" Balayo)" ] || fail "a start-up entry is left in $root"
done
wine reg query "$uninstall_key" >/dev/null 2>&1 </dev/null && fail "the uninstall entry is left"

# --- Another folder, and the uninstaller's own windows ----------------------
step "other folder"
other_win='C:\Outils\Balayo'
other=$(linux "$other_win")
set +e; wine_quiet "$installer" /S "/D=$other_win"; rc=$?; set -e
[ "$rc" = 0 ] || fail "the installation into $other_win ended with $rc"
[ "$(files_of "$other")" = "$(printf '%s\ndesinstaller.exe' "$stage_files" | LC_ALL=C sort)" ] ||
  fail "installed into $other_win: $(files_of "$other" | tr '\n' ' ')"
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$other_win" ] || fail "the entry does not name $other_win"
printf 'de l utilisateur\r\n' >"$other/options.ini"
printf 'de l utilisateur\r\n' >"$other/balayo.log"
# This copy's entry for every user, in a key that an ordinary user may read
# only; then a portable copy's own entry and desktop shortcut, of the same
# names as this copy's would have.
make_entries "$other_win" startup startmenu
mkdir -p "$drive/Portable"
cp "$BALAYO_BUILD/tests/program_entries.exe" "$drive/Portable/balayo.exe"
wine 'C:\Portable\balayo.exe' startup-user desktop lock-machine-startup \
  >"$BALAYO_SCRATCH/entries.txt" 2>>"$log" </dev/null ||
  fail "the portable copy's entries: $(tr -d '\r' <"$BALAYO_SCRATCH/entries.txt")"
[ "$(reg_value "HKCU\\$run_key" Balayo)" = '"C:\Portable\balayo.exe" inv' ] ||
  fail "no start-up entry of the portable copy"

step "uninstall in its windows"
wine "$other_win\\desinstaller.exe" >>"$log" 2>&1 </dev/null &
answer() {  # button; prints the window's texts
  wine "$BALAYO_BUILD/tests/answer_dialog.exe" 'Balayo 2001' "$1" 2>>"$log" </dev/null | tr -d '\r' ||
    fail "no window of the uninstaller with a button $1"
}
answer 'Désinstaller' >/dev/null
question=$(answer 'Non|No')
grep -q 'Garder vos réglages et le journal' <<<"$question" || fail "the question was: $question"
closing=$(answer 'OK')
echo "question: $question"
echo "closing message: $closing"
grep -q 'HKEY_LOCAL_MACHINE' <<<"$closing" || fail "the closing message does not name the entry left: $closing"
[[ $closing != *$'\n\n\n'* ]] || fail "the closing message has empty paragraphs"
grep -q "$other_win" <<<"$closing" && fail "the closing message says that the folder is left: $closing"
answer 'Fermer' >/dev/null
timeout 120 wineserver -w || fail "the uninstaller did not end within 120 s"
[ ! -e "$other" ] || fail "$other_win is left: $(files_of "$other" | tr '\n' ' ')"
[ "$(link_target "$desktop/Balayo 2001.lnk")" = 'C:\Portable\balayo.exe' ] ||
  fail "the portable copy's desktop shortcut went"
[ "$(reg_value "HKCU\\$run_key" Balayo)" = '"C:\Portable\balayo.exe" inv' ] ||
  fail "the portable copy's start-up entry went"
[ "$(reg_value "HKLM\\$run_key" Balayo)" = "\"$other_win\\balayo.exe\" inv" ] ||
  fail "the entry for every user, which the user may not remove, is not there any more"
for link in "$startmenu" "$programs"; do
  [ ! -e "$link/Balayo 2001.lnk" ] || fail "a shortcut is left in $link"
done
wine reg query "$uninstall_key" >/dev/null 2>&1 </dev/null && fail "the uninstall entry is left"

[ "$failures" = 0 ] || { echo "--- wine log"; tail -40 "$log"; exit 1; }
step "done"
echo "packages, installation, update over a running copy, uninstallation"
