#!/usr/bin/env bash
# Builds SQLite from Debian's source package (Debian's patches applied) into
# <build>/deps/sqlite: the amalgamation is made on this machine by the
# package's own tool (configure, then "make sqlite3.c", which needs tclsh and
# the host's C compiler), then compiled with the MinGW toolchain into a static
# library. A second run reuses what the first one built; a change of the
# compile options below builds the library again from the same amalgamation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
deps=$build/deps
prefix=$deps/sqlite
work=$deps/sqlite-build

# The options the program is built with (see the README):
# - SQLITE_THREADSAFE=1: SQLite's own locks around every connection and its
#   shared state. The program uses it from one thread today; a lock that
#   nobody contends costs nothing next to a disk read, and a later thread
#   cannot then corrupt a database.
# - SQLITE_DEFAULT_FOREIGN_KEYS=0: another program's database is changed as
#   that program would (browsers do not turn the checks on).
# - SQLITE_OMIT_LOAD_EXTENSION: nothing is ever loaded from outside.
# - SQLITE_DQS=0: "x" is a name, never a text.
# - SQLITE_USE_URI=1: file: names are understood when asked for.
# - SQLITE_SECURE_DELETE: what is deleted is overwritten with zeros even
#   where a connection forgets PRAGMA secure_delete=ON (which stays
#   available, on or off).
# - SQLITE_DEFAULT_MEMSTATUS=0, SQLITE_OMIT_DEPRECATED,
#   SQLITE_OMIT_SHARED_CACHE: what the program does not use, left out.
cflags=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -DSQLITE_OMIT_LOAD_EXTENSION
        -DSQLITE_DQS=0 -DSQLITE_USE_URI=1 -DSQLITE_SECURE_DELETE -DSQLITE_DEFAULT_MEMSTATUS=0
        -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE)
# The compiler named by the toolchain file that builds the program.
cc=$(sed -n 's/^set(CMAKE_C_COMPILER *\([^ )]*\)).*/\1/p' "$root/cmake/mingw-i686.cmake")
stamp="$cc ${cflags[*]}"

if [ -f "$prefix/lib/libsqlite3.a" ] && [ -f "$prefix/include/sqlite3.h" ] &&
   [ "$(cat "$prefix/options.txt" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi

mkdir -p "$deps/src" "$work"
cd "$deps/src"
srcdir=$(find . -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
if [ -z "$srcdir" ]; then
  # apt-get source as root warns that it cannot drop to the _apt user: harmless.
  apt-get source -q --download-only sqlite3
  dsc=$(ls sqlite3_*.dsc | head -n 1)
  dpkg-source -x "$dsc" >/dev/null
  srcdir=$(find . -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
fi
srcdir=$(cd "$srcdir" && pwd)

cd "$work"
if [ ! -f sqlite3.c ] || [ ! -f sqlite3.h ]; then
  # Configured for this machine: only its tools run here. Without Tcl's
  # headers (no Tcl binding is built); tclsh alone writes the amalgamation.
  CC=gcc CFLAGS=-O2 "$srcdir/configure" --disable-tcl >/dev/null
  make sqlite3.c >/dev/null
fi
"$cc" "${cflags[@]}" -c sqlite3.c -o sqlite3.o
rm -f libsqlite3.a
"${cc%-gcc*}-ar" rcs libsqlite3.a sqlite3.o

# Put in place last, so that a build cut short is never taken for a done one.
mkdir -p "$prefix/lib" "$prefix/include"
cp sqlite3.h "$prefix/include/"
cp libsqlite3.a "$prefix/lib/"
printf '%s\n' "$stamp" >"$prefix/options.txt"
