#!/usr/bin/env bash
# Builds the program, then its two packages and their checksums into dist/
# (or $BALAYO_DIST), named after the version in the VERSION file:
#   Balayo-2001-<version>-installation.exe  the installer (NSIS), for the
#                                           current user, with its uninstaller
#   Balayo-2001-<version>-portable.zip      the program, its skins and
#                                           LISEZMOI.txt, in a folder
#                                           "Balayo 2001"
#   SHA256SUMS                              both files' SHA-256 sums
# Installs what is missing first (NSIS, zip and unzip, besides what the
# build needs), as scripts/setup.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
dist=${BALAYO_DIST:-$root/dist}

# unzip: the packages' test reads the archive back with it.
# shellcheck source=apt-need.sh
source "$root/scripts/apt-need.sh"
apt_need package nsis zip unzip

BALAYO_BUILD=$build "$root/scripts/build.sh"

version=$(tr -d ' \t\r\n' <"$root/VERSION")
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package: VERSION must hold MAJOR.MINOR.PATCH, not '$version'" >&2
  exit 1
fi
installer=Balayo-2001-$version-installation.exe
portable=Balayo-2001-$version-portable.zip

# What is installed, laid out as it is installed. The skins are drawn anew
# rather than taken from build/skin, whose skin.ini a program started from
# the build folder may have changed (it remembers the skin in use there).
work=$build/package
stage=$work/stage
rm -rf "$work"
mkdir -p "$stage"
cp "$build/balayo.exe" "$stage/"
"$root/scripts/make-skins.sh" "$stage/skin" >/dev/null
# LISEZMOI.txt as Windows' Notepad reads it best: UTF-8 with its mark, lines
# ending with CR LF.
{
  printf '\xef\xbb\xbf'
  sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$root/installer/LISEZMOI.txt"
} >"$stage/LISEZMOI.txt"

# The installer's two lists of the same files, made from the stage: what it
# installs, and what its uninstaller removes (files by name, then their
# folders, deepest first, each only if it is empty).
payload=$work/payload.nsh
(
  cd "$stage"
  bad=$(find . -name '*[$"`\\;]*' -print -quit)
  if [ -n "$bad" ]; then echo "package: a name the installer cannot spell: $bad" >&2; exit 1; fi
  win() { local p=${1#./}; printf '%s' "${p//\//\\}"; }
  echo '!macro BALAYO_INSTALL_FILES'
  find . -type d | LC_ALL=C sort | while read -r d; do
    files=$(find "$d" -maxdepth 1 -type f | LC_ALL=C sort)
    [ -n "$files" ] || continue
    if [ "$d" = . ]; then echo '  SetOutPath "$INSTDIR"'; else echo "  SetOutPath \"\$INSTDIR\\$(win "$d")\""; fi
    while read -r f; do echo "  File \"$stage/${f#./}\""; done <<<"$files"
  done
  echo '!macroend'
  echo '!macro BALAYO_REMOVE_FILES'
  find . -type f | LC_ALL=C sort | while read -r f; do echo "  Delete \"\$INSTDIR\\$(win "$f")\""; done
  find . -mindepth 1 -type d | LC_ALL=C sort -r | while read -r d; do echo "  RMDir \"\$INSTDIR\\$(win "$d")\""; done
  echo '!macroend'
) >"$payload"

mkdir -p "$dist"
rm -f "$dist/$installer" "$dist/$portable" "$dist/SHA256SUMS"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DPAYLOAD="$payload" \
  -DICON="$root/res/balayo.ico" -DOUTFILE="$dist/$installer" "$root/installer/balayo.nsi"

# The portable archive: the same files in one folder, in a fixed order.
mkdir -p "$work/zip"
cp -r "$stage" "$work/zip/Balayo 2001"
(cd "$work/zip" && find "Balayo 2001" | LC_ALL=C sort | zip -q -X -D "$dist/$portable" -@)

(cd "$dist" && sha256sum "$installer" "$portable" >SHA256SUMS)
echo "package: $dist/$installer"
echo "package: $dist/$portable"
echo "package: $dist/SHA256SUMS"
