# The shipped skins, as the build drew them: no picture holds the old key
# colour (magenta) or anything near it, each skin names its plain colour, and
# the main background is that colour outside its ellipse (the colour that its
# bottom-left pixel makes transparent), so that nothing else shows there.
set -euo pipefail
skin=$BALAYO_BUILD/skin
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$skin/skin.ini" ] || fail "no $skin/skin.ini"

# Pixels within 35% of magenta, counted.
magenta() {
  convert "$1" -alpha off -fuzz 35% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%[fx:round(mean*w*h)]' info:
}
n=0
while IFS= read -r -d '' f; do
  count=$(magenta "$f")
  [ "$count" = 0 ] || fail "$f has $count pixels near magenta"
  n=$((n + 1))
done < <(find "$skin" -type f ! -name '*.ini' -print0)
[ "$n" -eq 58 ] || fail "$n pictures, not 58"

# The corners and the edges' middles, outside the ellipse, against Couleur.
for section in 0 1; do
  couleur=$(sed -n "/^\[$section\]/,/^\[/p" "$skin/skin.ini" | tr -d '\r' | sed -n 's/^Couleur=//p')
  [ -n "$couleur" ] || fail "skin $section has no Couleur"
  fond=$(sed -n "/^\[$section\]/,/^\[/p" "$skin/skin.ini" | tr -d '\r' | sed -n 's/^fondgen=skin\\//p')
  fond=$skin/${fond//\\//}
  IFS=, read -r r g b <<<"$couleur"
  for at in 0,0 394,0 0,391 394,391 2,2 392,389; do
    IFS=, read -r x y <<<"$at"
    read -r pr pg pb <<<"$(convert "$fond" -format \
      "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]" info:)"
    # Exact for a bitmap; a JPEG file keeps it within a few steps.
    for pair in "$r $pr" "$g $pg" "$b $pb"; do
      set -- $pair
      d=$(( $1 > $2 ? $1 - $2 : $2 - $1 ))
      [ "$d" -le 6 ] || fail "$fond at $x,$y is $pr,$pg,$pb, not its Couleur $couleur"
    done
  done
done
echo "ok: $n pictures, no magenta; outside the ellipse, each skin's Couleur"
