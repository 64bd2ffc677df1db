#!/usr/bin/env bash
# Builds libjpeg-turbo from Debian's source package with the MinGW toolchain,
# into <build>/deps/libjpeg. A second run reuses what the first one built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
deps=$build/deps
prefix=$deps/libjpeg
if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ]; then
  exit 0
fi
mkdir -p "$deps/src"
cd "$deps/src"
srcdir=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
if [ -z "$srcdir" ]; then
  # apt-get source as root warns that it cannot drop to the _apt user: harmless.
  apt-get source -q --download-only libjpeg-turbo
  dsc=$(ls libjpeg-turbo_*.dsc | head -n 1)
  dpkg-source -x "$dsc" >/dev/null
  srcdir=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
fi
cmake -S "$srcdir" -B "$deps/libjpeg-build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF >/dev/null
cmake --build "$deps/libjpeg-build" -j"$(nproc)" >/dev/null
cmake --install "$deps/libjpeg-build" >/dev/null
