# The program's windows as a user meets them, with the shipped skins, taken
# from the screen by the helper that scripts/screenshot.sh uses (under a
# display of its own): every picture is there, none holds the old key colour
# (magenta) or anything near it, and the main window whose skin lost a
# picture shows that skin's plain colour where the picture is missing.
set -euo pipefail
: "${BALAYO_BUILD:?}" "${BALAYO_SOURCE:?}" "${BALAYO_SCRATCH:?}"
if [ -z "${BALAYO_SHOTS_INNER:-}" ]; then
  exec env BALAYO_SHOTS_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$BALAYO_SCRATCH"
mkdir -p "$BALAYO_SCRATCH"
trap 'rm -rf "$BALAYO_SCRATCH"' EXIT
# shellcheck source=../../scripts/wine-env.sh
source "$BALAYO_SOURCE/scripts/wine-env.sh"
"$BALAYO_SOURCE/scripts/wine-run.sh" "$BALAYO_BUILD/tests/window_shots.exe" \
  "$(winepath -w "$BALAYO_BUILD" 2>/dev/null)" "$BALAYO_SCRATCH" | tr -d '\r' | grep '^window_shots' || true

skins=$(grep -c '^Titre=' "$BALAYO_BUILD/skin/skin.ini")
expected=("failed.png" "preview.png" "windows.png" "browsers.png")
for n in $(seq 0 $((skins - 1))); do
  for w in main options advanced help; do expected+=("$n-$w.png"); done
  # The first text, five folder steps, the one sweep of every pattern and
  # the last text.
  for s in 01 02 03 04 05 06 07 08; do expected+=("$n-step-$s.png"); done
done
for f in "${expected[@]}"; do
  [ -s "$BALAYO_SCRATCH/$f" ] || fail "no picture $f"
done

for f in "$BALAYO_SCRATCH"/*.png; do
  count=$(convert "$f" -alpha off -fuzz 35% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$count" = 0 ] || fail "$(basename "$f") has $count pixels near magenta"
done

# The failing skin is the shipped skin 1 (JPEG pictures): the corners of the
# window, which keeps its rectangle, are its plain colour, within what JPEG
# keeps of it.
couleur=$(sed -n '/^\[1\]/,/^\[/p' "$BALAYO_BUILD/skin/skin.ini" | tr -d '\r' | sed -n 's/^Couleur=//p')
IFS=, read -r r g b <<<"$couleur"
for at in 2,2 392,2 2,389 392,389; do
  IFS=, read -r x y <<<"$at"
  read -r pr pg pb <<<"$(convert "$BALAYO_SCRATCH/failed.png" -format \
    "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]" info:)"
  for pair in "$r $pr" "$g $pg" "$b $pb"; do
    set -- $pair
    d=$(( $1 > $2 ? $1 - $2 : $2 - $1 ))
    [ "$d" -le 6 ] || fail "failed.png at $x,$y is $pr,$pg,$pb, not the skin's colour $couleur"
  done
done
echo "ok: ${#expected[@]} pictures, no magenta"
