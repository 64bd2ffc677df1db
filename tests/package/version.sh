# Sourced by the package's tests: checks a program file's version resource
# against the VERSION file, as the system's file properties would show it.
# The resource is taken out with wrestool (icoutils) and read by
# versioninfo.pl beside this file.
#   check_version FILE ORIGINAL-NAME   adds to $failures through fail()
# shellcheck shell=bash
: "${BALAYO_SOURCE:?}"

check_version() {
  local file=$1 original=$2 version info
  version=$(tr -d ' \t\r\n' <"$BALAYO_SOURCE/VERSION")
  if ! wrestool -l "$file" | grep -q -- '--type=16 --name=1 --language=1036 '; then
    fail "$(basename "$file"): no French version resource (type 16, number 1, language 1036)"
    wrestool -l "$file" || true
    return
  fi
  if ! info=$(wrestool -x --raw --type=16 --name=1 "$file" | perl "$BALAYO_SOURCE/tests/package/versioninfo.pl"); then
    fail "$(basename "$file"): the version resource cannot be read"
    return
  fi
  # One French block in code page 1252, named as the translation says.
  local blocks
  blocks=$(awk '$1 == "string" { print toupper($2) }' <<<"$info" | sort -u)
  [ "$blocks" = 040C04E4 ] || fail "$(basename "$file"): string blocks '$blocks', not 040C04E4"
  grep -qx 'translation 040C 1252' <<<"$info" || fail "$(basename "$file"): no translation 040C 1252"
  grep -qx "fixed $version.0 $version.0" <<<"$info" ||
    fail "$(basename "$file"): numbers $(grep '^fixed' <<<"$info"), not $version.0"
  local want
  for want in "FileVersion=$version" "ProductVersion=$version" "ProductName=Balayo 2001" \
              "OriginalFilename=$original"; do
    grep -q "^string [^ ]* $want\$" <<<"$info" || fail "$(basename "$file"): no $want"
  done
  for want in FileDescription CompanyName LegalCopyright; do
    grep -q "^string [^ ]* $want=..*\$" <<<"$info" || fail "$(basename "$file"): no $want"
  done
}
