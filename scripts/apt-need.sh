# Sourced by the scripts that install what they need (setup.sh, package.sh):
#   apt_need TAG PACKAGE...   installs with apt-get the packages that are not
#                             installed yet (adding the i386 architecture
#                             first when one of them is ":i386"); says so on
#                             one line beginning with TAG. Nothing is done,
#                             and nothing is asked of the network, when all
#                             are there.
# shellcheck shell=bash
apt_need() {
  local tag=$1 p sudo=""
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  echo "$tag: installing ${missing[*]}"
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
