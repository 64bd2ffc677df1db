#!/usr/bin/env bash
# The program's version resource, read back from balayo.exe with tools that
# this project did not write: French, and the version of the VERSION file.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}"
command -v wrestool >/dev/null || { echo "wrestool is missing: run scripts/setup.sh"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=version.sh
source "$BALAYO_SOURCE/tests/package/version.sh"

check_version "$BALAYO_BUILD/balayo.exe" balayo.exe
[ "$failures" = 0 ] || exit 1
echo "balayo.exe carries version $(tr -d ' \t\r\n' <"$BALAYO_SOURCE/VERSION")"
