#!/usr/bin/env bash
# Draws the skins that ship with Balayo 2001, and the skin.ini that lists them,
# into OUTDIR (the build's "skin" folder, beside the program):
#
#   make-skins.sh OUTDIR
#
#   OUTDIR/skin.ini        [Skin] Defaut=0, then one section per skin
#   OUTDIR/bleu/*.bmp      skin 0, "Bleu nuit": 24-bit Windows bitmaps
#   OUTDIR/ardoise/*.jpg   skin 1, "Ardoise": JPEG (its help pictures end in
#                          .JPG and its options background in .jpeg)
#
# Everything is drawn here with Debian's ImageMagick 6 and the DejaVu fonts;
# nothing else is read. The same tools give the same files, byte for byte.
# skin.ini is written last, after every picture has been checked: a run that
# fails leaves none, so the build tries again.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out=$1

fail() { echo "make-skins: $*" >&2; exit 1; }

# Debian's own binary, by its full path: a "convert" found first on the PATH
# may be something else.
convert=
for c in /usr/bin/convert-im6.q16 /usr/bin/convert-im6 /usr/bin/convert; do
  if [ -x "$c" ]; then convert=$c; break; fi
done
[ -n "$convert" ] || fail "ImageMagick is missing (Debian package imagemagick)"

fonts=/usr/share/fonts/truetype/dejavu
sans=$fonts/DejaVuSans.ttf
bold=$fonts/DejaVuSans-Bold.ttf
serif=$fonts/DejaVuSerif-Bold.ttf
for f in "$sans" "$bold" "$serif"; do
  [ -r "$f" ] || fail "font $f is missing (Debian package fonts-dejavu-core)"
done

# One thread: the slate's noise is then the same from run to run.
export MAGICK_THREAD_LIMIT=1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

im() { "$convert" "$@" || fail "convert failed: $*"; }

# ---------------------------------------------------------------------------
# Sizes and places, in pixels. The main window is 395 x 392 and shows only the
# ellipse inscribed in it (CreateEllipticRgn(0,0,395,392)); the options window
# is 482 x 346 and shows a rounded rectangle from (1,1) with 65 x 65 corners
# (CreateRoundRectRgn). Every button picture is exactly the size of its
# button; the program draws pictures unscaled.

main_w=395 main_h=392
opt_w=482 opt_h=346
main_size=${main_w}x${main_h}
opt_size=${opt_w}x${opt_h}
main_ellipse="ellipse 197,195.5 197,195.5 0,360"
opt_round="roundrectangle 1,1 480,344 32,32"

# The 29 picture keys of a skin section, in their order.
keys="fondgen
lancer_normal lancer_mouseover lancer_mousedown
options_normal options_mouseover options_mousedown
stopper_normal stopper_mouseover stopper_mousedown
QCroix_normal QCroix_mouseover QCroix_mousedown
Help_normal Help_mouseover Help_mousedown
fondopt
valider_normal valider_mouseover valider_mousedown
annuler_normal annuler_mouseover annuler_mousedown
OQCroix_normal OQCroix_mouseover OQCroix_mousedown
OHelp_normal OHelp_mouseover OHelp_mousedown"

# Size of the picture of each key (the three states of a button share it).
size_of() {
  case ${1%_*} in
    fondgen) echo "$main_size" ;;
    fondopt) echo "$opt_size" ;;
    lancer)  echo 89x58 ;;   # main ImgBtn1 at 57,92
    options) echo 88x59 ;;   # main ImgBtn2 at 153,92
    stopper) echo 93x61 ;;   # main ImgBtn3 at 252,92
    QCroix)  echo 32x32 ;;   # main ImgBtn4 at 147,3
    Help)    echo 33x31 ;;   # main ImgBtn5 at 217,3
    valider) echo 81x49 ;;   # options ImgBtn1 at 11,293
    annuler) echo 78x49 ;;   # options ImgBtn2 at 125,292
    OQCroix) echo 37x32 ;;   # options ImgBtn3 at 411,5
    OHelp)   echo 33x33 ;;   # options ImgBtn4 at 447,35
    *) fail "no size for $1" ;;
  esac
}

im -size "$main_size" xc:black -fill white -draw "$main_ellipse" "$tmp/main-mask.png"

# Each skin has a plain colour, its "Couleur" in skin.ini: the program paints
# its windows in it wherever no picture is (a picture that failed to load, the
# corners of a window not yet shaped). The main background is that colour,
# flat, outside its ellipse: its bottom-left pixel makes it the transparent
# colour of the picture, so what shows through is the same colour, and no
# glow or edge of the drawing ever mixes with a colour used nowhere else.
# outside_plain COLOUR: repaints the outside of the main ellipse in COLOUR.
outside_plain() {
  a+=( \( -size "$main_size" xc:"$1" \) \( "$tmp/main-mask.png" -negate \)
       -compose Over -composite )
}

# ---------------------------------------------------------------------------
# Drawing helpers. Each appends ImageMagick arguments to the array "a" and
# draws over the one image that the list holds. ImageMagick 6 keeps settings
# such as -stroke, -gravity and -geometry across parentheses and for every
# later operator, so a helper that sets one puts it back.

# shape SIZE GRADIENT DRAW: a shape filled with a top-to-bottom gradient
# ("#top-#bottom"), over the image (same size, at 0,0).
shape() {
  a+=( \( -size "$1" "gradient:$2" \( -size "$1" xc:black -fill white -draw "$3" \)
          -alpha off -compose CopyOpacity -composite \)
       -compose Over -composite )
}

# soft SIZE COLOUR BLUR DRAW: a shape in one colour, blurred (shadows, glows).
soft() {
  a+=( \( -size "$1" xc:none -fill "$2" -draw "$4" -blur "0x$3" \)
       -compose Over -composite )
}

# line COLOUR WIDTH DRAW: an outline.
line() {
  a+=( -fill none -stroke "$1" -strokewidth "$2" -draw "$3" -stroke none )
}

# text FONT SIZE COLOUR X Y TEXT: text whose baseline starts at X,Y.
text() {
  a+=( -font "$1" -pointsize "$2" -fill "$3" -annotate "+$4+$5" "$6" )
}

# ctext FONT SIZE COLOUR DX DY TEXT: text centred on the image, moved by DX,DY.
ctext() {
  a+=( -gravity center -font "$1" -pointsize "$2" -fill "$3"
       -annotate "$(printf '%+d%+d' "$4" "$5")" "$6" +gravity )
}

# icon FILE DX DY: a picture centred on the image, moved by DX,DY.
icon() {
  a+=( "$1" -gravity center -geometry "$(printf '%+d%+d' "$2" "$3")"
       -compose Over -composite +gravity +geometry )
}

# title FONT SIZE GRAVITY X Y WORD COLOUR [WORD COLOUR]: a title with a soft
# shadow, placed by gravity.
title() {
  local font=$1 pt=$2 grav=$3 x=$4 y=$5
  shift 5
  a+=( \( +size -background none -font "$font" -pointsize "$pt" -fill "$2" label:"$1" )
  [ $# -ge 4 ] && a+=( -size "$((pt / 3))x1" xc:none +size -fill "$4" label:"$3" +append )
  a+=( \( +clone -background "#000814" -shadow 70x2+1+2 \) +swap
          -background none -layers merge +repage \)
       -gravity "$grav" -geometry "+$x+$y" -compose Over -composite +gravity +geometry )
}

# save FILE: writes the image as a skin wants it, by the file's extension:
# 24-bit BMP (the old header, which every Windows reader takes) or baseline
# JPEG without chroma subsampling, so the small words stay sharp.
save() {
  case $1 in
    *.bmp) a+=( -alpha off -type TrueColor "BMP3:$1" ) ;;
    *.[jJ][pP][gG] | *.jpeg)
      a+=( -alpha off -strip -sampling-factor 1x1 -quality 92 "JPEG:$1" ) ;;
    *) fail "no format for $1" ;;
  esac
}

# ---------------------------------------------------------------------------
# Icons, drawn once per colour: icons PREFIX COLOUR makes PREFIX-broom.miff
# and the others.
icons() {
  local p=$1 c=$2
  # A broom, drawn large and leaning, then brought down to button size.
  im -size 56x56 xc:none -fill "$c" \
     -draw "roundrectangle 25,0 30,30 2,2" -draw "roundrectangle 18,25 37,31 2,2" \
     -draw "path 'M 18,33 L 37,33 L 46,54 L 9,54 Z'" \
     -fill none -stroke "rgba(0,0,0,0.35)" -strokewidth 1.5 \
     -draw "line 22,38 18,53" -draw "line 27.5,38 27.5,53" -draw "line 33,38 37,53" \
     -background none -rotate -28 -resize 44% -trim +repage "$p-broom.miff"
  im +size -background none -fill "$c" -font "$sans" -pointsize 22 label:"⚙" -trim +repage "$p-gear.miff"
  im -size 12x12 xc:none -fill "$c" -draw "roundrectangle 0,0 11,11 2,2" "$p-stop.miff"
  im +size -background none -fill "$c" -font "$sans" -pointsize 17 label:"✔" -trim +repage "$p-check.miff"
  im +size -background none -fill "$c" -font "$sans" -pointsize 13 label:"✖" -trim +repage "$p-cancel.miff"
  im +size -background none -fill "$c" -font "$bold" -pointsize 13 label:"✕" -trim +repage "$p-cross.miff"
  im +size -background none -fill "$c" -font "$bold" -pointsize 15 label:"?" -trim +repage "$p-help.miff"
}

# ---------------------------------------------------------------------------
# Buttons. A button picture is the piece of its window's background under the
# button with the face drawn over it, so that it blends in. A face function
# face_STYLE W H STATE ARGS... appends the face; STATE is normal, mouseover
# or mousedown, and the three must look different.

# button BACKGROUND DIR NAME X Y STYLE ARGS...: the three pictures of a
# button; NAME is the key's stem with its file extension, as "lancer.bmp".
button() {
  local bg=$1 dir=$2 name=$3 x=$4 y=$5 style=$6
  shift 6
  local key=${name%.*} ext=${name##*.} size w h state
  size=$(size_of "$key")
  w=${size%x*} h=${size#*x}
  for state in normal mouseover mousedown; do
    a=( "$bg" -crop "${size}+$x+$y" +repage )
    "face_$style" "$w" "$h" "$state" "$@"
    save "$dir/${key}_$state.$ext"
    im "${a[@]}"
  done
}

# "Bleu nuit": a raised, glossy rounded button, icon over word.
# face_glossy W H STATE WORD ICON PALETTE
face_glossy() {
  local w=$1 h=$2 state=$3 word=$4 pic=$5 pal=$6
  local s=${w}x${h} r="roundrectangle 2,2 $((w - 3)),$((h - 5)) 9,9"
  local top bot dy=0
  case $pal:$state in
    blue:normal)     top="#5d93e6" bot="#1c4796" ;;
    blue:mouseover)  top="#8dbbff" bot="#2b64c8" ;;
    blue:mousedown)  top="#163779" bot="#3163b6" ;;
    green:normal)    top="#5fc36a" bot="#1f7a2e" ;;
    green:mouseover) top="#86e68f" bot="#2a9a3b" ;;
    green:mousedown) top="#175f24" bot="#2f8c3d" ;;
    slate:normal)    top="#8593ab" bot="#44506a" ;;
    slate:mouseover) top="#a9b6cc" bot="#56648a" ;;
    slate:mousedown) top="#37415a" bot="#56627e" ;;
    *) fail "no palette $pal" ;;
  esac
  if [ "$state" = mousedown ]; then
    dy=1
    soft "$s" "rgba(0,0,20,0.5)" 1 "roundrectangle 2,3 $((w - 3)),$((h - 4)) 9,9"
  else
    soft "$s" "rgba(0,0,20,0.7)" 2 "roundrectangle 3,5 $((w - 2)),$((h - 2)) 9,9"
  fi
  [ "$state" = mouseover ] &&
    soft "$s" "rgba(150,205,255,0.8)" 2.5 "roundrectangle 1,1 $((w - 2)),$((h - 4)) 10,10"
  shape "$s" "$top-$bot" "$r"
  if [ "$state" = mousedown ]; then
    soft "$s" "rgba(0,0,0,0.4)" 1.5 "roundrectangle 3,3 $((w - 4)),8 7,7"
  else
    a+=( -fill "rgba(255,255,255,0.22)" -draw "roundrectangle 4,4 $((w - 5)),$((h / 2 - 2)) 7,7" )
  fi
  line "#081a40" 1 "$r"
  local iy=$(( -h * 16 / 100 + dy )) ty=$(( h * 24 / 100 + dy ))
  icon "$pic" 0 "$iy"
  ctext "$bold" 12 "rgba(0,0,30,0.6)" 1 $((ty + 1)) "$word"
  ctext "$bold" 12 "#ffffff" 0 "$ty" "$word"
}

# "Bleu nuit": a small round glossy button (close, help).
# face_bead W H STATE ICON HUE
face_bead() {
  local w=$1 h=$2 state=$3 pic=$4 hue=$5
  local s=${w}x${h} cx=$(((w - 1) / 2)) cy=$((h / 2 + 1)) rr=11 dy=0
  local top bot
  case $hue:$state in
    red:normal)     top="#e0675a" bot="#9c2418" ;;
    red:mouseover)  top="#ff9486" bot="#c93828" ;;
    red:mousedown)  top="#861b12" bot="#c4463a" ;;
    blue:normal)    top="#6da0ea" bot="#1f4c9e" ;;
    blue:mouseover) top="#a2c8ff" bot="#2e68cc" ;;
    blue:mousedown) top="#173a80" bot="#3a6cc0" ;;
    *) fail "no hue $hue" ;;
  esac
  [ "$state" = mousedown ] && dy=1
  local c="circle $cx,$((cy + dy)) $cx,$((cy + dy - rr))"
  soft "$s" "rgba(0,0,20,0.75)" 1.5 "circle $cx,$((cy + 2)) $cx,$((cy + 2 - rr))"
  [ "$state" = mouseover ] && soft "$s" "rgba(170,215,255,0.95)" 2 "circle $cx,$cy $cx,$((cy - rr - 2))"
  shape "$s" "$top-$bot" "$c"
  [ "$state" != mousedown ] &&
    a+=( -fill "rgba(255,255,255,0.3)" -draw "ellipse $cx,$((cy - 5)) 7,4 0,360" )
  line "rgba(5,15,45,0.9)" 1 "$c"
  icon "$pic" 0 "$dy"
}

# "Ardoise": a flat slate tile with a coloured bar under its word.
# face_tile W H STATE WORD ICON ACCENT
face_tile() {
  local w=$1 h=$2 state=$3 word=$4 pic=$5 accent=$6
  local s=${w}x${h} r="roundrectangle 2,2 $((w - 3)),$((h - 4)) 5,5"
  local top bot edge=$accent bar=$accent dy=0 sw=1.5
  case $state in
    normal)    top="#6b7682" bot="#4a535d" edge="#1e2328" sw=1 ;;
    mouseover) top="#86929f" bot="#5b6570" ;;
    mousedown) top="#353c44" bot="#474f58" edge="#121518" sw=1 dy=1 bar="rgba(0,0,0,0.25)" ;;
  esac
  if [ "$state" = mousedown ]; then
    soft "$s" "rgba(0,0,0,0.5)" 1 "roundrectangle 2,3 $((w - 3)),$((h - 3)) 5,5"
  else
    soft "$s" "rgba(0,0,0,0.65)" 1.5 "roundrectangle 2,4 $((w - 2)),$((h - 2)) 5,5"
  fi
  [ "$state" = mouseover ] && soft "$s" "$accent" 2 "$r"
  shape "$s" "$top-$bot" "$r"
  if [ "$state" = mousedown ]; then
    soft "$s" "rgba(0,0,0,0.45)" 1.2 "rectangle 3,3 $((w - 4)),6"
    a+=( -fill "$accent" -draw "roundrectangle 7,$((h - 10)) $((w - 8)),$((h - 9)) 1,1" )
  else
    a+=( -fill "rgba(255,255,255,0.28)" -draw "rectangle 5,3 $((w - 6)),3" )
  fi
  a+=( -fill "$bar" -draw "roundrectangle 7,$((h - 11 + dy)) $((w - 8)),$((h - 9 + dy)) 1,1" )
  line "$edge" "$sw" "$r"
  local iy=$(( -h * 20 / 100 + dy )) ty=$(( h * 15 / 100 - 1 + dy ))
  icon "$pic" 0 "$iy"
  ctext "$bold" 12 "rgba(0,0,0,0.55)" 1 $((ty + 1)) "$word"
  ctext "$bold" 12 "#f5f1e8" 0 "$ty" "$word"
}

# "Ardoise": a small square slate key (close, help) that takes its colour
# under the pointer.
# face_key W H STATE ICON HUE
face_key() {
  local w=$1 h=$2 state=$3 pic=$4 hue=$5
  local s=${w}x${h} x0=$(((w - 22) / 2)) y0=$(((h - 22) / 2 + 1)) dy=0
  local top bot
  case $hue:$state in
    *:normal)         top="#6b7682" bot="#434b54" ;;
    red:mouseover)    top="#e06a58" bot="#a9362a" ;;
    red:mousedown)    top="#7e2319" bot="#a23a2d" ;;
    copper:mouseover) top="#f0aa62" bot="#b86a28" ;;
    copper:mousedown) top="#874817" bot="#ad6528" ;;
    *) fail "no hue $hue" ;;
  esac
  [ "$state" = mousedown ] && dy=1
  local r="roundrectangle $x0,$((y0 + dy)) $((x0 + 21)),$((y0 + 21 + dy)) 5,5"
  soft "$s" "rgba(0,0,0,0.7)" 1.2 "roundrectangle $x0,$((y0 + 2)) $((x0 + 21)),$((y0 + 23)) 5,5"
  shape "$s" "$top-$bot" "$r"
  [ "$state" != mousedown ] && a+=( -fill "rgba(255,255,255,0.3)" -draw "rectangle $((x0 + 4)),$((y0 + 1)) $((x0 + 17)),$((y0 + 1))" )
  line "#15181c" 1 "$r"
  icon "$pic" 0 "$((dy + 1))"
}

# ---------------------------------------------------------------------------
# The options window's words, shared by the skins. The boxes are the
# system's own check boxes, without text, at fixed places; their labels are
# drawn here, just right of each box, centred on it.
# opt_labels TEXT HEADING RULE HINT (colours)
opt_labels() {
  local t=$1 hd=$2 rule=$3 hint=$4 y
  text "$bold" 11 "$hd" 24 66 "Extensions à effacer"
  text "$bold" 11 "$hd" 24 218 "Autres extensions"
  text "$bold" 11 "$hd" 216 66 "Navigateurs"
  text "$bold" 11 "$hd" 216 145 "Traces"
  a+=( -fill "$rule"
       -draw "rectangle 24,70 192,70" -draw "rectangle 24,222 192,222"
       -draw "rectangle 216,70 428,70" -draw "rectangle 216,149 428,149"
       -draw "rectangle 204,62 204,268" )
  # Fixed patterns: box tops at 79, 102, 124, 146, 167; boxes at x 29 and 118.
  for y in "79 *.tmp" "102 *.bak" "124 *.gid" "146 *.chk" "167 *.log"; do
    text "$sans" 11 "$t" 48 $((${y%% *} + 12)) "${y#* }"
  done
  for y in "79 *.old" "102 *.---" "124 *.~*" "146 *.\$*"; do
    text "$sans" 11 "$t" 137 $((${y%% *} + 12)) "${y#* }"
  done
  # The edit box stands at 24,245 (150 x 21).
  text "$sans" 10 "$hint" 24 238 "séparées par « ; »  (ex. *.dmp;*.wbk)"
  # Browsers, then traces: boxes at x 216.
  for y in "76 Cache d'Internet Explorer" "91 Netscape" "106 Opera" \
           "156 Historique des URL" "171 Adresses tapées" "187 Documents récents" \
           "203 Cookies" "219 Fichiers temporaires" "235 Sauvegardes du registre" \
           "251 Historique de recherche"; do
    text "$sans" 11 "$t" 235 $((${y%% *} + 12)) "${y#* }"
  done
}

# ---------------------------------------------------------------------------
# Skin 0, "Bleu nuit": deep blue glass over a light panel.

bleu_plain="#06112a" bleu_rgb="6,17,42"

bleu() {
  local d=$out/bleu p=$tmp/bleu s
  mkdir -p "$d"
  icons "$p" white

  s=$main_size
  a=( -size "$s" xc:"$bleu_plain" )
  shape "$s" "#3267c2-#0a1d48" "ellipse 197,195.5 193,191.5 0,360"
  soft "$s" "rgba(255,255,255,0.10)" 10 "ellipse 197,62 150,48 0,360"
  line "rgba(150,190,250,0.6)" 1.5 "ellipse 197,195.5 192,190.5 0,360"
  # The lower part is a light, calm panel for the three report labels, which
  # the program writes in blue and orange.
  local wave="path 'M 0,182 C 110,160 280,200 395,170 L 395,392 L 0,392 Z'"
  a+=( \( -size "$s" xc:none -fill "rgba(120,170,245,0.9)" -draw "$wave" -roll +0-3 -blur 0x2
          \( "$tmp/main-mask.png" -alpha copy \) -compose DstIn -composite \)
       -compose Over -composite )
  a+=( \( -size "$s" gradient:"#f5f8fd-#d3def0"
          \( -size "$s" xc:black -fill white -draw "$wave"
             \( -size "$s" xc:black -fill white -draw "ellipse 197,195.5 189,187.5 0,360" \)
             -compose Multiply -composite \)
          -alpha off -compose CopyOpacity -composite \) -compose Over -composite )
  title "$bold" 27 North 0 47 "Balayo" white "2001" "#ffb347"
  # Label places: step 56,208 281x17; count 136,268 129x19; size 136,326 129x18.
  a+=( -fill "rgba(255,255,255,0.85)" -stroke "#b4c6e4" -strokewidth 1
       -draw "roundrectangle 46,203 348,230 8,8"
       -draw "roundrectangle 126,263 275,292 8,8"
       -draw "roundrectangle 126,321 275,349 8,8" -stroke none
       -gravity North -font "$bold" -pointsize 10 -fill "#4a5f86"
       -annotate +0+187 "ÉTAPE EN COURS"
       -annotate +0+247 "FICHIERS SUPPRIMÉS"
       -annotate +0+305 "ESPACE LIBÉRÉ" +gravity )
  outside_plain "$bleu_plain"
  a+=( "$p-main.miff" )
  im "${a[@]}"

  s=$opt_size
  a=( -size "$s" xc:"$bleu_plain" )
  shape "$s" "#2d5fb8-#0b1f4b" "$opt_round"
  line "rgba(150,190,250,0.6)" 1.5 "roundrectangle 2,2 479,343 31,31"
  soft "$s" "rgba(255,255,255,0.10)" 8 "ellipse 200,22 190,18 0,360"
  title "$bold" 18 NorthWest 36 12 "Options de nettoyage" white
  # The sheet under the boxes' labels, close to the system's button face
  # (the boxes paint their own rectangle in it).
  soft "$s" "rgba(0,0,15,0.7)" 3 "roundrectangle 14,50 440,284 10,10"
  a+=( -fill "#f2f4f8" -stroke "#9fbbe6" -strokewidth 1 -draw "roundrectangle 14,48 440,282 10,10" -stroke none )
  opt_labels "#1d2b48" "#2858b0" "#c5d3ea" "#6a7894"
  text "$sans" 10 "#b8cdf0" 232 311 "Cochez ce qu'il faut effacer,"
  text "$sans" 10 "#b8cdf0" 232 325 "puis validez."
  a+=( "$p-opt.miff" )
  im "${a[@]}"

  a=( "$p-main.miff" ); save "$d/fondgen.bmp"; im "${a[@]}"
  button "$p-main.miff" "$d" lancer.bmp   57  92 glossy "Nettoyer" "$p-broom.miff" blue
  button "$p-main.miff" "$d" options.bmp 153  92 glossy "Options"  "$p-gear.miff"  blue
  button "$p-main.miff" "$d" stopper.bmp 252  92 glossy "Arrêter"  "$p-stop.miff"  blue
  button "$p-main.miff" "$d" QCroix.bmp  147   3 bead "$p-cross.miff" red
  button "$p-main.miff" "$d" Help.bmp    217   3 bead "$p-help.miff"  blue
  a=( "$p-opt.miff" ); save "$d/fondopt.bmp"; im "${a[@]}"
  button "$p-opt.miff" "$d" valider.bmp  11 293 glossy "Valider" "$p-check.miff"  green
  button "$p-opt.miff" "$d" annuler.bmp 125 292 glossy "Annuler" "$p-cancel.miff" slate
  button "$p-opt.miff" "$d" OQCroix.bmp 411   5 bead "$p-cross.miff" red
  button "$p-opt.miff" "$d" OHelp.bmp   447  35 bead "$p-help.miff"  blue
}

# ---------------------------------------------------------------------------
# Skin 1, "Ardoise": slate with a copper thread, over warm paper.

ardoise_plain="#16191d" ardoise_rgb="22,25,29"

# slate SIZE DRAW: a slate-grey shape with fine horizontal grain, over the
# image.
slate() {
  local w=${1%x*} h=${1#*x}
  a+=( \( -size "$1" gradient:"#5b6672-#2a3138"
          \( -size "$((w / 8))x$h" xc:gray50 -seed 11 +noise Random -colorspace Gray
             -resize "$1!" -blur 0x0.6 +level "42%,58%" \)
          -compose Overlay -composite
          \( -size "$1" xc:black -fill white -draw "$2" \)
          -alpha off -compose CopyOpacity -composite \)
       -compose Over -composite )
}

ardoise() {
  local d=$out/ardoise p=$tmp/ardoise s
  mkdir -p "$d"
  icons "$p" "#f5f1e8"

  s=$main_size
  a=( -size "$s" xc:"$ardoise_plain" )
  slate "$s" "ellipse 197,195.5 194,192.5 0,360"
  line "rgba(232,156,88,0.75)" 1 "ellipse 197,195.5 190,188.5 0,360"
  soft "$s" "rgba(255,255,255,0.07)" 12 "ellipse 197,70 140,40 0,360"
  # Warm paper below, under an arched copper thread, for the report labels.
  local arch="path 'M 0,178 Q 197,158 395,178 L 395,392 L 0,392 Z'"
  local paper="ellipse 197,195.5 186,184.5 0,360"
  a+=( \( -size "$s" xc:none -fill "rgba(0,0,0,0.6)" -draw "$arch" -roll +0-2 -blur 0x2
          \( -size "$s" xc:black -fill white -draw "$paper" -alpha copy \) -compose DstIn -composite \)
       -compose Over -composite )
  a+=( \( -size "$s" gradient:"#f6f3ec-#ded7c9"
          \( -size "$s" xc:black -fill white -draw "$arch"
             \( -size "$s" xc:black -fill white -draw "$paper" \) -compose Multiply -composite \)
          -alpha off -compose CopyOpacity -composite \) -compose Over -composite )
  a+=( \( -size "$s" xc:none -fill none -stroke "#e39a4a" -strokewidth 1.5
          -draw "path 'M 0,178 Q 197,158 395,178'" -stroke none
          \( -size "$s" xc:black -fill white -draw "$paper" -alpha copy \) -compose DstIn -composite \)
       -compose Over -composite )
  title "$serif" 27 North 0 46 "Balayo" "#f5f1e8" "2001" "#f0a050"
  # Label places: step 56,208 281x17; count 136,268 129x19; size 136,326 129x18.
  a+=( -fill "#fffdf8" -stroke "#d3c7b1" -strokewidth 1
       -draw "roundrectangle 46,203 348,230 4,4"
       -draw "roundrectangle 126,263 275,292 4,4"
       -draw "roundrectangle 126,321 275,349 4,4" -stroke none
       -gravity North -font "$bold" -pointsize 9 -kerning 1 -fill "#8c7a62"
       -annotate +0+188 "ÉTAPE EN COURS"
       -annotate +0+248 "FICHIERS SUPPRIMÉS"
       -annotate +0+306 "ESPACE LIBÉRÉ" +kerning +gravity )
  outside_plain "$ardoise_plain"
  a+=( "$p-main.miff" )
  im "${a[@]}"

  s=$opt_size
  a=( -size "$s" xc:"$ardoise_plain" )
  slate "$s" "$opt_round"
  line "rgba(232,156,88,0.75)" 1 "roundrectangle 4,4 477,341 29,29"
  title "$serif" 18 NorthWest 36 12 "Options de nettoyage" "#f5f1e8"
  soft "$s" "rgba(0,0,0,0.7)" 3 "roundrectangle 14,50 440,284 6,6"
  a+=( -fill "#f4f2ec" -stroke "#cdbfa6" -strokewidth 1 -draw "roundrectangle 14,48 440,282 6,6" -stroke none )
  opt_labels "#2e2a25" "#a65a20" "#dccfb8" "#8a7d6a"
  text "$sans" 10 "#cfc8ba" 232 311 "Cochez ce qu'il faut effacer,"
  text "$sans" 10 "#cfc8ba" 232 325 "puis validez."
  a+=( "$p-opt.miff" )
  im "${a[@]}"

  a=( "$p-main.miff" ); save "$d/fondgen.jpg"; im "${a[@]}"
  button "$p-main.miff" "$d" lancer.jpg   57  92 tile "Nettoyer" "$p-broom.miff" "#72c45e"
  button "$p-main.miff" "$d" options.jpg 153  92 tile "Options"  "$p-gear.miff"  "#eea04e"
  button "$p-main.miff" "$d" stopper.jpg 252  92 tile "Arrêter"  "$p-stop.miff"  "#e25a4c"
  button "$p-main.miff" "$d" QCroix.jpg  147   3 key "$p-cross.miff" red
  button "$p-main.miff" "$d" Help.JPG    217   3 key "$p-help.miff"  copper
  a=( "$p-opt.miff" ); save "$d/fondopt.jpeg"; im "${a[@]}"
  button "$p-opt.miff" "$d" valider.jpg  11 293 tile "Valider" "$p-check.miff"  "#72c45e"
  button "$p-opt.miff" "$d" annuler.jpg 125 292 tile "Annuler" "$p-cancel.miff" "#c9c0b0"
  button "$p-opt.miff" "$d" OQCroix.jpg 411   5 key "$p-cross.miff" red
  button "$p-opt.miff" "$d" OHelp.jpg   447  35 key "$p-help.miff"  copper
}

# ---------------------------------------------------------------------------
# skin.ini: ANSI text with CRLF line ends, as the Windows profile functions
# read it. Paths are relative to the program's folder.

# ini_section NUMBER TITLE FOLDER EXTENSION-OF-KEY-FUNCTION COLOUR
ini_section() {
  local n=$1 titre=$2 folder=$3 extfn=$4 couleur=$5 k
  printf '[%s]\r\nTitre=%s\r\nCouleur=%s\r\n' "$n" "$titre" "$couleur"
  for k in $keys; do
    printf '%s=skin\\%s\\%s.%s\r\n' "$k" "$folder" "$k" "$("$extfn" "$k")"
  done
  printf '\r\n'
}
ext_bleu() { echo bmp; }
ext_ardoise() {
  case $1 in
    fondopt) echo jpeg ;;
    Help_*) echo JPG ;;
    *) echo jpg ;;
  esac
}

# ---------------------------------------------------------------------------

rm -f "$out/skin.ini"
rm -rf "$out/bleu" "$out/ardoise"
mkdir -p "$out"

bleu
ardoise

{
  printf '[Skin]\r\nDefaut=0\r\n\r\n'
  ini_section 0 "Bleu nuit" bleu ext_bleu "$bleu_rgb"
  ini_section 1 "Ardoise" ardoise ext_ardoise "$ardoise_rgb"
} >"$tmp/skin.ini"

# Every picture that skin.ini names must be there, at its size, and the three
# pictures of a button must differ.
files=() want=()
while IFS='=' read -r k v; do
  v=${v%$'\r'}
  case $k in fondgen | fondopt | *_normal | *_mouseover | *_mousedown) ;; *) continue ;; esac
  f=$out/${v#skin\\}
  f=${f//\\//}
  [ -f "$f" ] || fail "missing $f"
  files+=( "$f" ) want+=( "$(size_of "$k")" )
  case $k in
    *_mousedown)
      n=${#files[@]}
      if cmp -s "${files[n - 3]}" "${files[n - 2]}" || cmp -s "${files[n - 2]}" "${files[n - 1]}" ||
         cmp -s "${files[n - 3]}" "${files[n - 1]}"; then
        fail "the pictures of ${k%_*} are not all different"
      fi ;;
  esac
done <"$tmp/skin.ini"
mapfile -t got < <("$convert" "${files[@]}" -format '%wx%h\n' info:) || fail "cannot read the pictures"
[ ${#got[@]} -eq ${#files[@]} ] || fail "read ${#got[@]} pictures of ${#files[@]}"
for i in "${!files[@]}"; do
  [ "${got[i]}" = "${want[i]}" ] || fail "${files[i]} is ${got[i]}, not ${want[i]}"
done

mv "$tmp/skin.ini" "$out/skin.ini"
