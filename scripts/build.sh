#!/usr/bin/env bash
# Installs what is missing, builds libjpeg and SQLite and then the program and its tests
# into build/ (or $BALAYO_BUILD). A second run reuses what the first built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BALAYO_BUILD:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build-libjpeg.sh" "$build"
"$root/scripts/build-sqlite.sh" "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
"$root/scripts/prefix.sh" "$build/wineprefix"
