#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root.
# A second run installs nothing and returns quickly.
set -euo pipefail

# shellcheck source=apt-need.sh
source "$(dirname "$0")/apt-need.sh"
apt_need setup g++-mingw-w64-i686 mingw-w64-tools wine wine32:i386 wine64 xvfb xauth \
  cmake make dpkg-dev googletest imagemagick fonts-dejavu-core fonts-urw-base35 \
  liblnk-utils xdotool file icoutils libxml2-utils
# SQLite's amalgamation is written on this machine by the source package's
# own tools: its configure and tool programs need the host's C compiler, and
# the script that joins the sources needs tclsh (Debian's "tcl").
apt_need setup gcc libc6-dev tcl

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

# The sources of libjpeg-turbo and sqlite3 come from Debian's deb-src entries.
if ! apt-cache showsrc libjpeg-turbo >/dev/null 2>&1 || [ -z "$(apt-cache showsrc libjpeg-turbo 2>/dev/null)" ]; then
  src=/etc/apt/sources.list.d/balayo-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/balayo-src.list >/dev/null
  fi
  $SUDO apt-get update -q
fi
