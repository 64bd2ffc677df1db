# Sourced by the tests of profiles made by the real browsers
# (scripts/make-browser-profiles.sh): their Linux layout mapped to the one of
# Windows and back, and readers of their files that never change them.
#   rb_map_firefox SRC SRC_CACHE APPDATA LOCALAPPDATA
#       ~/.mozilla/firefox (SRC) and ~/.cache/mozilla/firefox (SRC_CACHE) as
#       Firefox has them on Windows: %APPDATA%\Mozilla\Firefox\profiles.ini
#       with Path=Profiles/<folder> (CR LF), the profiles in Profiles\, each
#       cache in %LOCALAPPDATA%\Mozilla\Firefox\Profiles\<same folder>, the
#       lock as parent.lock
#   rb_unmap_firefox APPDATA LOCALAPPDATA HOME     the way back, into HOME
#   rb_map_chromium SRC SRC_CACHE USER_DATA LAYOUT
#       ~/.config/chromium (SRC) as "User Data" with each profile's cache
#       (~/.cache/chromium/<profile>) inside it, as on Windows. LAYOUT
#       "root" keeps the cookies in <profile>\Cookies (as Debian's chromium
#       writes them), "network" moves them to <profile>\Network\Cookies (as
#       Chrome on Windows has them)
#   rb_unmap_chromium USER_DATA HOME               the way back, into HOME
#   rb_sql DB SQL          SQL on a copy of DB with its -wal and -journal
#   rb_is_sqlite FILE      whether FILE is an SQLite database
#   rb_holders NEEDLE DIR...  the files under DIRs that hold NEEDLE, as
#                          bytes or as UTF-16LE text
# shellcheck shell=bash

rb_map_firefox() {
  local src=$1 cache=$2 roaming=$3 local_=$4 dst folder
  dst=$roaming/Mozilla/Firefox
  mkdir -p "$dst/Profiles" "$local_/Mozilla/Firefox/Profiles"
  cp -a "$src/." "$dst/"
  for folder in $(sed -n 's/^Path=//p' "$src/profiles.ini"); do
    mv "$dst/$folder" "$dst/Profiles/$folder"
    rm -f "$dst/Profiles/$folder/lock"
    if [ -e "$dst/Profiles/$folder/.parentlock" ]; then
      mv "$dst/Profiles/$folder/.parentlock" "$dst/Profiles/$folder/parent.lock"
    fi
    cp -a "$cache/$folder" "$local_/Mozilla/Firefox/Profiles/$folder"
  done
  sed -i 's#^Path=\(.*\)$#Path=Profiles/\1#; s/$/\r/' "$dst/profiles.ini"
}

rb_unmap_firefox() {
  local roaming=$1 local_=$2 home=$3 src folder
  src=$roaming/Mozilla/Firefox
  mkdir -p "$home/.mozilla/firefox" "$home/.cache/mozilla/firefox"
  for folder in $(sed -n 's#^Path=Profiles/##p' "$src/profiles.ini" | tr -d '\r'); do
    cp -a "$src/Profiles/$folder" "$home/.mozilla/firefox/$folder"
    if [ -e "$home/.mozilla/firefox/$folder/parent.lock" ]; then
      mv "$home/.mozilla/firefox/$folder/parent.lock" "$home/.mozilla/firefox/$folder/.parentlock"
    fi
    if [ -d "$local_/Mozilla/Firefox/Profiles/$folder" ]; then
      cp -a "$local_/Mozilla/Firefox/Profiles/$folder" "$home/.cache/mozilla/firefox/$folder"
    fi
  done
  tr -d '\r' <"$src/profiles.ini" | sed 's#^Path=Profiles/#Path=#' >"$home/.mozilla/firefox/profiles.ini"
}

rb_map_chromium() {
  local src=$1 cache=$2 user_data=$3 layout=$4 profile
  mkdir -p "$(dirname "$user_data")"
  cp -a "$src" "$user_data"
  for profile in "$cache"/*/; do
    cp -a "$profile." "$user_data/$(basename "$profile")/"
  done
  if [ "$layout" = network ]; then
    for profile in "$user_data"/*/; do
      [ -f "$profile/Cookies" ] || continue
      mkdir -p "$profile/Network"
      mv "$profile/Cookies" "$profile/Network/Cookies"
      [ ! -e "$profile/Cookies-journal" ] || mv "$profile/Cookies-journal" "$profile/Network/"
    done
  fi
}

rb_unmap_chromium() {
  local user_data=$1 home=$2 profile name kind
  mkdir -p "$home/.config" "$home/.cache/chromium"
  cp -a "$user_data" "$home/.config/chromium"
  for profile in "$home/.config/chromium"/*/; do
    [ -f "$profile/Preferences" ] || continue
    name=$(basename "$profile")
    for kind in Cache "Code Cache"; do
      if [ -d "$profile/$kind" ]; then
        mkdir -p "$home/.cache/chromium/$name"
        mv "$profile/$kind" "$home/.cache/chromium/$name/"
      fi
    done
    if [ -f "$profile/Network/Cookies" ]; then
      mv "$profile/Network/Cookies" "$profile/Cookies"
      [ ! -e "$profile/Network/Cookies-journal" ] || mv "$profile/Network/Cookies-journal" "$profile/"
    fi
  done
}

rb_sql() {
  local db=$1 sql=$2 tmp rc=0
  tmp=$(mktemp -d)
  cp "$db" "$tmp/db"
  [ ! -f "$db-wal" ] || cp "$db-wal" "$tmp/db-wal"
  [ ! -f "$db-journal" ] || cp "$db-journal" "$tmp/db-journal"
  sqlite3 -batch "$tmp/db" "$sql" || rc=$?
  rm -rf "$tmp"
  return $rc
}

rb_is_sqlite() {
  [ -f "$1" ] && cmp -s -n 16 "$1" <(printf 'SQLite format 3\0')
}

rb_holders() {
  local needle=$1 wide="" i c
  shift
  for ((i = 0; i < ${#needle}; i++)); do
    printf -v c '\\x%02x\\x00' "'${needle:i:1}"
    wide+=$c
  done
  {
    grep -rlaF -- "$needle" "$@" 2>/dev/null || true
    LC_ALL=C grep -rlaP -- "$wide" "$@" 2>/dev/null || true
  } | sort -u
}
