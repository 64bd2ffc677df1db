#!/usr/bin/env bash
# The application manifest as Windows reads it: the resource of type 24
# (RT_MANIFEST) numbered 1 in the built program, taken out with wrestool
# (icoutils) and read with xmllint, tools that this project did not write.
# Each element is looked up by its namespace and its place in the document,
# as the system's loader does; a misplaced or misspelled one is not there.
# The test programs and their helpers carry the same manifest, so the window
# tests run the controls as the program does.
set -euo pipefail
: "${BALAYO_BUILD:?}"
for tool in wrestool xmllint i686-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh"; exit 1; }
done

program=$BALAYO_BUILD/balayo.exe
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The manifest of a program file, or nothing. wrestool misreads a file that
# has no resource section at all, so that is looked at first.
manifest_of() {
  i686-w64-mingw32-objdump -h "$1" | grep -q '[[:space:]]\.rsrc[[:space:]]' || return 0
  wrestool -l "$1" | grep -q -- '--type=24 --name=1 ' || return 0
  wrestool -x --raw --type=24 --name=1 "$1"
}

manifest=$(manifest_of "$program")
if [ -z "$manifest" ]; then
  echo "FAIL: $program has no manifest resource (type 24, number 1)"
  wrestool -l "$program" || true
  exit 1
fi
echo "$manifest"
xmllint --noout - <<<"$manifest" || { echo "FAIL: the manifest is not well-formed XML"; exit 1; }

# An element step of an XPath: the element's name in the given namespace.
v1=urn:schemas-microsoft-com:asm.v1
v3=urn:schemas-microsoft-com:asm.v3
compat=urn:schemas-microsoft-com:compatibility.v1
ws2005=http://schemas.microsoft.com/SMI/2005/WindowsSettings
ws2016=http://schemas.microsoft.com/SMI/2016/WindowsSettings
el() { printf "/*[local-name()='%s' and namespace-uri()='%s']" "$2" "$1"; }
# The texts that an XPath selects (attribute values or element texts), one a
# line, blanks around them removed.
pick() {
  xmllint --xpath "$1" - <<<"$manifest" 2>/dev/null |
    sed -E 's/^[[:space:]]*[A-Za-z]+="([^"]*)"$/\1/; s/^[[:space:]]+//; s/[[:space:]]+$//' || true
}
expect() {  # what, xpath, expected (lines)
  local got
  got=$(pick "$2")
  [ "$got" = "$3" ] || fail "$1: '$got', expected '$3'"
}

root=$(el "$v1" assembly)

# No registry or file virtualization, no elevation: the program runs with
# the rights of whoever starts it. The execution level's element may be in
# either of the namespaces that Windows accepts for it.
trust="/*[local-name()='assembly']/*[local-name()='trustInfo' and (namespace-uri()='$v3' or namespace-uri()='urn:schemas-microsoft-com:asm.v2')]"
level="$trust/*[local-name()='security']/*[local-name()='requestedPrivileges']/*[local-name()='requestedExecutionLevel']"
expect "execution level" "$level/@level" asInvoker
expect "UI access" "$level/@uiAccess" false

# Windows Vista, 7, 8, 8.1, and 10 and 11 (one identifier for both).
expect "supported systems" "$root$(el "$compat" compatibility)$(el "$compat" application)$(el "$compat" supportedOS)/@Id" \
"{e2011457-1546-43c5-a5fe-008deee3d3f0}
{35138b9a-5d96-4fbd-8e2d-a2440225f93a}
{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
{1f676c76-80e1-4239-95bb-83d0f6d0da78}
{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

# Version 6 of the common controls.
cc="$root$(el "$v1" dependency)$(el "$v1" dependentAssembly)$(el "$v1" assemblyIdentity)[@name='Microsoft.Windows.Common-Controls']"
expect "common controls: version" "$cc/@version" 6.0.0.0
expect "common controls: type" "$cc/@type" win32
expect "common controls: public key token" "$cc/@publicKeyToken" 6595b64144ccf1df
arch=$(pick "$cc/@processorArchitecture")
case $arch in x86|'*') ;; *) fail "common controls: processor architecture '$arch'" ;; esac

# Not dpi-aware, in both the old element and the one of Windows 10 (1607
# and later, which read it first); nothing that claims more.
settings="$root$(el "$v3" application)$(el "$v3" windowsSettings)"
expect "dpiAware" "$settings$(el "$ws2005" dpiAware)/text()" false
expect "dpiAwareness" "$settings$(el "$ws2016" dpiAwareness)/text()" unaware
expect "dpi settings" "count($settings/*[contains(translate(local-name(), 'DPI', 'dpi'), 'dpi')])" 2

# The same manifest in every test program and helper.
for exe in "$BALAYO_BUILD"/tests/*.exe; do
  [ "$(manifest_of "$exe")" = "$manifest" ] || fail "$(basename "$exe") does not carry the program's manifest"
done

[ "$failures" = 0 ] && echo "the manifest has every element it should"
exit $((failures > 0))
