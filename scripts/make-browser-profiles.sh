#!/usr/bin/env bash
# Profiles made by the real browsers, Debian's chromium and firefox-esr, for
# the tests that clean them (make-browser-profiles.py says how):
#
#   make-browser-profiles.sh OUTDIR
#
# writes, in their Linux layout:
#   OUTDIR/firefox          ~/.mozilla/firefox: profiles.ini and two profiles
#   OUTDIR/firefox-cache    ~/.cache/mozilla/firefox: their caches
#   OUTDIR/chromium         ~/.config/chromium: Local State and two profiles
#   OUTDIR/chromium-cache   ~/.cache/chromium: their caches
#   OUTDIR/manifest.json    the port, profiles, addresses visited and bookmarked
# The browsers run with a HOME inside OUTDIR, never the user's. What was made
# is reused while the browsers' versions and these scripts stay the same.
# Installs what it needs first; exit code 3 when the browsers cannot be
# installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-browser-profiles.sh OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# shellcheck source=apt-need.sh
source "$root/scripts/apt-need.sh"
if ! (apt_need browsers chromium firefox-esr python3 sqlite3); then
  echo "make-browser-profiles: chromium and firefox-esr cannot be installed" >&2
  exit 3
fi
python=/usr/bin/python3

# One maker at a time for one folder.
exec 9>"$out.lock"
flock 9

key="$(chromium --version 2>/dev/null) / $(firefox-esr --version 2>/dev/null) / $(cat \
  "$root/scripts/make-browser-profiles.sh" "$root/scripts/make-browser-profiles.py" | sha256sum | cut -c1-16)"
if [ -f "$out/made" ] && [ "$(cat "$out/made")" = "$key" ]; then
  echo "make-browser-profiles: reusing $out ($key)"
  exit 0
fi

find "$out" -mindepth 1 -delete
home=$out/home
mkdir -p "$home"
echo "make-browser-profiles: making the profiles in $out ($key)"
started=$SECONDS
# The browsers' own lines (fonts, D-Bus) go to a file, shown when it fails.
if ! HOME=$home timeout 300 "$python" "$root/scripts/make-browser-profiles.py" make "$out" \
     >"$out/browsers.log" 2>&1; then
  cat "$out/browsers.log" >&2
  echo "make-browser-profiles: the browsers could not make their profiles" >&2
  exit 1
fi
grep '^make-browser-profiles:' "$out/browsers.log" || true
mv "$home/.mozilla/firefox" "$out/firefox"
mv "$home/.cache/mozilla/firefox" "$out/firefox-cache"
mv "$home/.config/chromium" "$out/chromium"
mv "$home/.cache/chromium" "$out/chromium-cache"
rm -rf "$home"

# What was made, read from copies (a reader of a database in WAL mode may
# change its files).
count() {  # DB SQL
  local tmp
  tmp=$(mktemp -d)
  cp "$1" "$tmp/db"
  [ ! -f "$1-wal" ] || cp "$1-wal" "$tmp/db-wal"
  sqlite3 "$tmp/db" "$2"
  rm -rf "$tmp"
}
for p in "$out"/firefox/*/places.sqlite; do
  d=$(dirname "$p")
  echo "  firefox/$(basename "$d"): $(count "$p" 'select count(*) from moz_places') pages," \
    "$(count "$p" 'select count(*) from moz_historyvisits') visits," \
    "$(count "$p" 'select count(*) from moz_bookmarks where fk is not null') bookmarks," \
    "$(count "$d/cookies.sqlite" 'select count(*) from moz_cookies') cookies," \
    "$(count "$d/formhistory.sqlite" 'select count(*) from moz_formhistory') form entries," \
    "$(find "$d/storage/default" -mindepth 1 -maxdepth 1 | wc -l) sites' data," \
    "$(find "$out/firefox-cache/$(basename "$d")/cache2/entries" -type f | wc -l) cache entries"
done
for h in "$out"/chromium/*/History; do
  d=$(dirname "$h")
  echo "  chromium/$(basename "$d"): $(count "$h" 'select count(*) from urls') pages," \
    "$(count "$h" 'select count(*) from visits') visits," \
    "$(grep -c '"type": "url"' "$d/Bookmarks") bookmarks," \
    "$(count "$d/Cookies" 'select count(*) from cookies') cookies," \
    "$(count "$d/Web Data" 'select count(*) from autofill') form entries," \
    "$(find "$d/IndexedDB" -mindepth 1 -maxdepth 1 | wc -l) sites' databases," \
    "$(find "$out/chromium-cache/$(basename "$d")" -type f | wc -l) cache files"
done
echo "make-browser-profiles: made in $((SECONDS - started)) s"
echo "$key" >"$out/made"
