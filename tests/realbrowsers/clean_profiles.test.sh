#!/usr/bin/env bash
# "balayo.exe auto" on profiles made by the real browsers (Debian's chromium
# and firefox-esr, scripts/make-browser-profiles.sh), copied into a throwaway
# prefix of its own as each browser lays them out on Windows: Firefox's two
# profiles with their caches apart, Chromium's two with the cookies at the
# profile's root, and the same as Chrome's with the cookies in Network\.
# Every item chosen but the passwords, compacting on, garde.test kept.
# Afterwards, read by Linux's sqlite3 and by the browsers themselves:
# - every database passes its integrity check, none was removed;
# - every bookmark is there (Firefox: the same rows, their places reset;
#   Chromium: Bookmarks untouched, their addresses still in History);
# - no address visited and not bookmarked, nor its page's title, is left in
#   any byte of any file of the profile or of its cache, -wal files
#   included;
# - the kept site's cookies and site data are there, the others' are gone,
#   and so are the form entries (Chromium's other Web Data tables stay);
# - the real browser, started on the cleaned profile, lists its bookmarks
#   and has not rebuilt its history.
# Then a profile whose lock another process holds (a running browser) is
# left byte for byte, the others are cleaned, and "auto" ends with 2.
set -euo pipefail
# shellcheck source=../e2e/lib.sh
source "$BALAYO_SOURCE/tests/e2e/lib.sh"
# shellcheck source=lib.sh
source "$BALAYO_SOURCE/tests/realbrowsers/lib.sh"
e2e_display "$@"

made=$BALAYO_BUILD/browser-profiles
set +e
"$BALAYO_SOURCE/scripts/make-browser-profiles.sh" "$made"
rc=$?
set -e
if [ "$rc" = 3 ]; then
  echo "SKIP: chromium and firefox-esr cannot be installed on this machine"
  exit 0
fi
[ "$rc" = 0 ] || { echo "FAIL: the browsers' profiles could not be made"; exit 1; }
python=/usr/bin/python3
maker=$BALAYO_SOURCE/scripts/make-browser-profiles.py

e2e_prefix
e2e_install
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The manifest, as shell words: m KEY... prints one value a line.
m() {
  "$python" - "$made/manifest.json" "$@" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
for key in sys.argv[2:]:
    data = data[int(key)] if isinstance(data, list) else data[key]
for item in data if isinstance(data, list) else [data]:
    print(item if not isinstance(item, list) else "\t".join(item))
EOF
}
port=$(m port)
kept=$(m kept)

user=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' | head -1)
roaming=$drive/users/$user/AppData/Roaming
local_=$drive/users/$user/AppData/Local
win_roaming="C:\\users\\$user\\AppData\\Roaming"
win_local="C:\\users\\$user\\AppData\\Local"

map_all() {
  rm -rf "$roaming/Mozilla" "$local_/Mozilla" "$local_/Chromium" "$local_/Google"
  rb_map_firefox "$made/firefox" "$made/firefox-cache" "$roaming" "$local_"
  rb_map_chromium "$made/chromium" "$made/chromium-cache" "$local_/Chromium/User Data" root
  rb_map_chromium "$made/chromium" "$made/chromium-cache" "$local_/Google/Chrome/User Data" network
}
map_all
echo "--- mapped into $drive/users/$user:"
(cd "$drive/users/$user/AppData" && find Roaming/Mozilla Local/Mozilla Local/Chromium Local/Google \
  -maxdepth 4 \( -name profiles.ini -o -name 'Local State' -o -name Cookies -o -name places.sqlite \
  -o -name History -o -name cache2 -o -name Cache \) | sort | sed 's/^/  /')
[ -f "$local_/Chromium/User Data/Default/Cookies" ] || fail "the Chromium copy has no Default\\Cookies"
[ -f "$local_/Google/Chrome/User Data/Default/Network/Cookies" ] || fail "the Chrome copy has no Default\\Network\\Cookies"
[ ! -e "$local_/Google/Chrome/User Data/Default/Cookies" ] || fail "the Chrome copy kept Default\\Cookies"
grep -q $'^Path=Profiles/k3b9x2ql.default-release\r$' "$roaming/Mozilla/Firefox/profiles.ini" ||
  fail "profiles.ini's paths were not mapped"

# The program, its options, its choices of browsers and the site kept.
mkdir -p "$drive/fixture/vide"
printf '%s\r\n' '[Dossiers]' 'Cache=C:\fixture\vide' '[Fichiers]' '[config]' 'param=' \
  >"$drive/Balayo/options.ini"
{
  for section in Firefox Chrome Chromium; do
    printf '%s\r\n' "[$section]" Actif=1 Cache=1 Cookies=1 Historique=1 Session=1 Formulaires=1 \
      DonneesDesSites=1 MotsDePasse=0 Compacter=1
  done
} >"$drive/Balayo/navigateurs.ini"
printf '# le site que les tests gardent\r\n%s\r\n' "$kept" >"$drive/Balayo/sites-gardes.txt"

limit=300
balayo() {
  set +e
  timeout "$limit" wine 'C:\Balayo\balayo.exe' "$@" >>"$log" 2>"$BALAYO_SCRATCH/err.txt" </dev/null
  rc=$?
  set -e
  err=$(tr -d '\r' <"$BALAYO_SCRATCH/err.txt" | grep -av '^[0-9a-f]*:\(fixme\|err\|warn\)' || true)
}

# Each profile copy: browser kind, manifest's browser, index there, folder,
# cache folder.
profiles=()
for i in 0 1; do
  folder=$(m firefox $i folder)
  profiles+=("firefox|firefox|$i|$roaming/Mozilla/Firefox/Profiles/$folder|$local_/Mozilla/Firefox/Profiles/$folder")
  folder=$(m chromium $i folder)
  profiles+=("chromium|chromium|$i|$local_/Chromium/User Data/$folder|")
  profiles+=("chrome|chromium|$i|$local_/Google/Chrome/User Data/$folder|")
done

cookies_sql() {  # KIND: every cookie as host, name, value
  case $1 in
    firefox) echo "select host||' '||name||' '||value from moz_cookies order by 1" ;;
    *) echo "select host_key||' '||name||' '||hex(encrypted_value)||value from cookies order by 1" ;;
  esac
}
cookie_db() {  # KIND FOLDER
  case $1 in
    firefox) echo "$2/cookies.sqlite" ;;
    chromium) echo "$2/Cookies" ;;
    chrome) echo "$2/Network/Cookies" ;;
  esac
}
kept_host() {  # HOST: whether sites-gardes.txt's domain keeps it
  case $1 in "$kept" | ."$kept" | *."$kept") return 0 ;; *) return 1 ;; esac
}
databases() {  # FOLDER: its SQLite files, but those of the sites' data
  # (which go with their sites)
  find "$1" \( -path "$1/storage" -o -path "$1/IndexedDB" -o -path "$1/Service Worker" \
    -o -path "$1/File System" \) -prune -o -type f -print0 | while IFS= read -r -d '' f; do
    if rb_is_sqlite "$f"; then echo "$f"; fi
  done | sort
}

# What was there before, to compare with.
declare -A before_dbs before_bookmarks before_cookies before_webdata
for p in "${profiles[@]}"; do
  IFS='|' read -r kind source index folder cache <<<"$p"
  before_dbs[$folder]=$(databases "$folder" | sed "s#^$folder/##")
  db=$(cookie_db "$kind" "$folder")
  before_cookies[$folder]=$(rb_sql "$db" "$(cookies_sql "$kind")")
  if [ "$kind" = firefox ]; then
    before_bookmarks[$folder]=$(rb_sql "$folder/places.sqlite" "select b.guid||' '||b.title||' '||p.url \
      from moz_bookmarks b join moz_places p on p.id = b.fk order by b.id")
  else
    before_webdata[$folder]=$(rb_sql "$folder/Web Data" "select count(*) from keywords")
  fi
done

# One real run.
balayo auto
echo "--- auto: exit $rc"
[ -z "$err" ] || echo "$err" | head -40
[ "$rc" = 0 ] || fail "auto: exit $rc, not 0"

check_profile() {  # KIND SOURCE INDEX FOLDER CACHE
  local kind=$1 source=$2 index=$3 folder=$4 cache=$5 what db f url title got expected bookmarked \
    visited needle host
  what="$kind $(basename "$folder")"
  [ -d "$folder" ] || { fail "$what: the profile is gone"; return; }
  # No database removed, every one sound.
  while IFS= read -r f; do
    [ -n "$f" ] || continue
    if [ ! -f "$folder/$f" ]; then fail "$what: $f was removed"; continue; fi
    got=$(rb_sql "$folder/$f" 'PRAGMA integrity_check' 2>&1 | head -3)
    [ "$got" = ok ] || fail "$what: $f: integrity_check: $got"
  done <<<"${before_dbs[$folder]}"
  # Bookmarks.
  if [ "$kind" = firefox ]; then
    got=$(rb_sql "$folder/places.sqlite" "select b.guid||' '||b.title||' '||p.url \
      from moz_bookmarks b join moz_places p on p.id = b.fk order by b.id")
    [ "$got" = "${before_bookmarks[$folder]}" ] ||
      fail "$what: bookmarks changed:"$'\n'"${before_bookmarks[$folder]}"$'\n'"-> $got"
    got=$(rb_sql "$folder/places.sqlite" "select count(*) from moz_places where visit_count <> 0 \
      or coalesce(last_visit_date, 0) <> 0")
    [ "$got" = 0 ] || fail "$what: $got bookmarked places keep their visit counts or dates"
    got=$(rb_sql "$folder/places.sqlite" "select count(*) from moz_historyvisits")
    [ "$got" = 0 ] || fail "$what: $got visits left"
  else
    cmp -s "$folder/Bookmarks" "$made/chromium/$(basename "$folder")/Bookmarks" ||
      fail "$what: Bookmarks was changed"
    visited=$(m "$source" "$index" visited)
    while IFS=$'\t' read -r title url; do
      grep -qxF "$url" <<<"$visited" || continue
      got=$(rb_sql "$folder/History" "select count(*) from urls where url = '$url' \
        and visit_count = 0 and typed_count = 0 and last_visit_time = 0")
      [ "$got" = 1 ] || fail "$what: History has no reset row for the bookmark $url"
    done < <(m "$source" "$index" bookmarks)
    got=$(rb_sql "$folder/History" "select count(*) from visits")
    [ "$got" = 0 ] || fail "$what: $got visits left"
  fi
  # No address visited and not bookmarked, nor its title, anywhere in the
  # profile or its cache, nor in what the Chromium family keeps beside its
  # profiles (User Data\segmentation_platform\ukm_db records the pages too).
  bookmarked=$(m "$source" "$index" bookmarks | cut -f2)
  while IFS= read -r url; do
    grep -qxF "$url" <<<"$bookmarked" && continue
    title="Titre ${url##*/}"
    [[ $url == */merci/* ]] && title="Titre merci-${url##*/}"
    for needle in "$url" "$title"; do
      got=$(rb_holders "$needle" "$folder" ${cache:+"$cache"})
      [ -z "$got" ] || fail "$what: \"$needle\" is still in $(wc -l <<<"$got") files:"$'\n'"$(
        sed "s#^$drive/users/$user/#    #" <<<"$got" | head -4)"
    done
    if [ "$kind" != firefox ]; then
      got=$(rb_holders "$url" "$(dirname "$folder")" | grep -vF "$folder/" || true)
      [ -z "$got" ] || fail "$what: \"$url\" is still in the browser's own folder:" \
        "$(sed "s#^$(dirname "$folder")/##" <<<"$got" | tr '\n' ' ')"
    fi
  done < <(m "$source" "$index" visited)
  # Cookies: the kept site's all there, no other.
  db=$(cookie_db "$kind" "$folder")
  expected=$(while read -r host rest; do
    if kept_host "$host"; then echo "$host $rest"; fi
  done <<<"${before_cookies[$folder]}")
  got=$(rb_sql "$db" "$(cookies_sql "$kind")")
  [ -n "$expected" ] || fail "$what: no cookie of $kept was made"
  [ "$got" = "$expected" ] || fail "$what: the cookies left are not the kept site's:"$'\n'"$(
    cut -d' ' -f1,2 <<<"$got" | sed 's/^/    /')"
  # Site data: the kept site's folders stay, the others go.
  local sites dir name
  if [ "$kind" = firefox ]; then sites=$folder/storage/default; else sites=$folder/IndexedDB; fi
  for host in $(m cookie_hosts); do
    if [ "$kind" = firefox ]; then name="http+++$host+$port"; else name="http_${host}_$port.indexeddb.leveldb"; fi
    dir=$sites/$name
    if kept_host "$host"; then
      [ -d "$dir" ] || fail "$what: the site data of $host was removed"
    else
      [ ! -e "$dir" ] || fail "$what: the site data of $host is left"
    fi
  done
  # Form entries gone; the other tables of Web Data stay.
  if [ "$kind" = firefox ]; then
    got=$(rb_sql "$folder/formhistory.sqlite" "select count(*) from moz_formhistory")
  else
    got=$(rb_sql "$folder/Web Data" "select count(*) from autofill")
    [ "$(rb_sql "$folder/Web Data" "select count(*) from keywords")" = "${before_webdata[$folder]}" ] ||
      fail "$what: Web Data's search engines changed"
  fi
  [ "$got" = 0 ] || fail "$what: $got form entries left"
}
for p in "${profiles[@]}"; do
  IFS='|' read -r kind source index folder cache <<<"$p"
  check_profile "$kind" "$source" "$index" "$folder" "$cache"
done

# The real browsers on the cleaned profiles, mapped back to Linux.
home=$BALAYO_SCRATCH/linux-home
rm -rf "$home"
rb_unmap_firefox "$roaming" "$local_" "$home"
rb_unmap_chromium "$local_/Chromium/User Data" "$home"
ff_folder=$(m firefox 0 folder)
ff_name=$(m firefox 0 display)
ff_places_before=$(rb_sql "$home/.mozilla/firefox/$ff_folder/places.sqlite" "select b.guid||' '||p.url \
  from moz_bookmarks b join moz_places p on p.id = b.fk order by b.id")
ch_rows_before=$(rb_sql "$home/.config/chromium/Default/History" "select id||' '||url from urls order by id")
set +e
ff_listed=$(HOME=$home timeout 120 "$python" "$maker" reopen-firefox "$ff_name" "$ff_folder" 2>"$BALAYO_SCRATCH/ff.txt")
ff_rc=$?
ch_listed=$(HOME=$home timeout 120 "$python" "$maker" reopen-chromium "$home/.config/chromium" Default \
  2>"$BALAYO_SCRATCH/ch.txt")
ch_rc=$?
set -e
[ "$ff_rc" = 0 ] || { fail "firefox did not open the cleaned profile"; tail -5 "$BALAYO_SCRATCH/ff.txt"; }
[ "$ch_rc" = 0 ] || { fail "chromium did not open the cleaned profile"; tail -5 "$BALAYO_SCRATCH/ch.txt"; }
while IFS=$'\t' read -r title url; do
  grep -qF "\"$url\"" <<<"$ff_listed" || fail "firefox, on its cleaned profile, does not list the bookmark $url"
done < <(m firefox 0 bookmarks)
while IFS=$'\t' read -r title url; do
  grep -qF "\"$url\"" <<<"$ch_listed" || fail "chromium, on its cleaned profile, does not list the bookmark $url"
  grep -qF "\"$url\"" "$home/.config/chromium/Default/Bookmarks" ||
    fail "chromium's Bookmarks lost $url once the browser ran"
done < <(m chromium 0 bookmarks)
[ -z "$(find "$home/.mozilla/firefox/$ff_folder" -name 'places.sqlite.corrupt*')" ] ||
  fail "firefox found places.sqlite damaged and replaced it"
got=$(rb_sql "$home/.mozilla/firefox/$ff_folder/places.sqlite" "select b.guid||' '||p.url \
  from moz_bookmarks b join moz_places p on p.id = b.fk order by b.id")
[ -n "$got" ] && [ "$got" = "$ff_places_before" ] || fail "firefox's bookmark rows changed once it ran: $got"
got=$(rb_sql "$home/.config/chromium/Default/History" "select id||' '||url from urls order by id")
[ -n "$ch_rows_before" ] && [ "$got" = "$ch_rows_before" ] ||
  fail "chromium rebuilt its history once it ran:"$'\n'"$ch_rows_before"$'\n'"-> $got"

# A running browser: Firefox's "Travail" profile and Chrome's whole folder
# held open by another process, as their browsers hold them. Fresh copies.
map_all
tools=$BALAYO_BUILD/tests
mkdir -p "$drive/hold"
ff_held=$roaming/Mozilla/Firefox/Profiles/$(m firefox 1 folder)
hold() {  # NAME WINDOWS-FILE
  wine "$tools/hold_file.exe" "$2" "C:\\hold\\$1.ready" "C:\\hold\\end" >>"$log" 2>&1 </dev/null &
  for _ in $(seq 1 150); do
    [ -f "$drive/hold/$1.ready" ] && break
    sleep 0.2
  done
  [ -f "$drive/hold/$1.ready" ] || { fail "hold_file did not hold $2"; return; }
  # Held indeed: no other process can open it now.
  set +e
  wine "$tools/hold_file.exe" "$2" "C:\\hold\\$1.again" "C:\\hold\\end" >>"$log" 2>&1 </dev/null
  local again=$?
  set -e
  [ "$again" = 1 ] && [ ! -e "$drive/hold/$1.again" ] || fail "$2 could be opened while held ($again)"
}
hold firefox "$win_roaming\\Mozilla\\Firefox\\Profiles\\$(m firefox 1 folder)\\parent.lock"
hold chrome "$win_local\\Google\\Chrome\\User Data\\lockfile"
sums() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}
held=("$ff_held" "$local_/Mozilla/Firefox/Profiles/$(m firefox 1 folder)" "$local_/Google/Chrome/User Data")
declare -A before_sums
for d in "${held[@]}"; do before_sums[$d]=$(sums "$d"); done
balayo auto
echo "--- auto beside running browsers: exit $rc"
[ -z "$err" ] || echo "$err" | head -20
[ "$rc" = 2 ] || fail "auto beside running browsers: exit $rc, not 2"
for d in "${held[@]}"; do
  [ "$(sums "$d")" = "${before_sums[$d]}" ] || {
    fail "a profile in use was changed: $d"
    diff <(echo "${before_sums[$d]}") <(sums "$d") | head -10
  }
done
grep -aq 'Firefox (Travail) est ouvert' "$drive/Balayo/balayo.log" ||
  fail "the journal does not say that Firefox (Travail) is open"
grep -aq 'Chrome (Travail) est ouvert' "$drive/Balayo/balayo.log" ||
  fail "the journal does not say that Chrome (Travail) is open"
# The profiles not in use were cleaned beside them.
got=$(rb_sql "$roaming/Mozilla/Firefox/Profiles/$(m firefox 0 folder)/places.sqlite" \
  "select count(*) from moz_historyvisits")
[ "$got" = 0 ] || fail "beside a running browser, Firefox's other profile kept $got visits"
got=$(rb_sql "$local_/Chromium/User Data/Default/History" "select count(*) from visits")
[ "$got" = 0 ] || fail "beside a running browser, Chromium kept $got visits"
touch "$drive/hold/end"
wait

[ "$failures" = 0 ] || { echo "--- wine log"; tail -30 "$log"; echo "$failures failures"; exit 1; }
echo "real browsers' profiles: cleaned with bookmarks, kept sites and sound databases; a profile in use left alone"
