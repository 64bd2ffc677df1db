#!/usr/bin/env bash
# Draws the program's icon, res/balayo.ico: a white "B" on a blue disc with a
# light rim, at 16, 32 and 48 pixels. The .ico is kept in the repository; run
# this again only to change it. Needs Debian's ImageMagick and DejaVu fonts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/res/balayo.ico}
convert=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in 16 32 48; do
  r=$((s / 2 - 1))
  c=$((s / 2))
  "$convert" -size "${s}x${s}" xc:none \
    -fill '#2a5bb5' -stroke '#a9c6f2' -strokewidth $((s / 16 + 1)) \
    -draw "circle $c,$c $c,$((c - r))" \
    -stroke none -fill white -font "$font" -pointsize $((s * 3 / 4)) \
    -gravity center -annotate +0+0 'B' \
    "PNG32:$tmp/icon-$s.png"
done
"$convert" "$tmp/icon-16.png" "$tmp/icon-32.png" "$tmp/icon-48.png" -compress None "$out"
echo "make-icon: $out"
