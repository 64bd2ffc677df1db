# Sourced by the scripts that start Wine: everything Wine writes stays in the
# build tree. The prefix is the build tree's own; the XDG folders (where Wine
# puts its recycle bin, menus and file types) are the build tree's too, and
# the menu builder is off.
_balayo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
_balayo_build=${BALAYO_BUILD:-$_balayo_root/build}
export WINEPREFIX=${BALAYO_WINEPREFIX:-$_balayo_build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$_balayo_build/xdg/data
export XDG_CONFIG_HOME=$_balayo_build/xdg/config
export XDG_CACHE_HOME=$_balayo_build/xdg/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
