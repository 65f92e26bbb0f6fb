#!/usr/bin/env bash
# The portrait studio's export on generated 6000 x 4000 photos with 1 and 5 drawn faces and a
# skin + shape + blur recipe, against a vips chain (jpegload, gaussblur, the photo over the blur
# through a mask, jpegsave Q 95) and cjpeg -quality 95 as the encoding floor: wall seconds and peak RSS of whole
# processes, printed as ratios. Then the field and warp alone at full size against ImageMagick's
# -distort Shepards with 40 control points, and the preview render at 1280, 1600 and 2560 pixels.
# Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_export.sh [--build DIR]
#
# Needs vips (libvips-tools), cjpeg (libjpeg-turbo-progs), convert (imagemagick) and /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
[ "${1:-}" = --build ] && build=$2
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_export_bench portrait-export-demo >/dev/null
for tool in vips cjpeg convert /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
bench=$build/bin/portrait_export_bench
demo=$build/bin/portrait-export-demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

cat > "$work/recipe.json" <<'JSON'
{"face": {"values": ["smooth", 0.6, "whiten", 0.4, "eyeBrighten", 0.5, "faceWidth", 0.4, "eyeSize", 0.4],
          "leftValues": [], "rightValues": [], "locks": [], "lipShade": "beanPaste",
          "skinStrength": 1, "shapeStrength": 1, "makeupStrength": 1},
 "global": {"values": ["backgroundBlur", 0.6], "leftValues": [], "rightValues": [], "locks": [],
            "lipShade": "beanPaste", "skinStrength": 1, "shapeStrength": 1, "makeupStrength": 1},
 "protectBackground": true}
JSON

# Seconds and peak KB of one command.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo "0 0"; return; }
  cat "$work/time"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

convert -size 6000x4000 radial-gradient:white-black "$work/mask.png"
printf '%-8s %-22s %8s %9s %8s %8s\n' faces program seconds peak_MB t/ours rss/ours
for faces in 1 5; do
  photo=$work/faces-$faces.jpg
  "$bench" photo 6000 4000 "$faces" "$photo"
  read -r ours_s ours_kb < <(measure "$demo" "$photo" "$work/recipe.json" "$work/out")
  read -r vips_s vips_kb < <(measure sh -c "vips gaussblur '$photo' '$work/blur.v' 30 && \
    vips ifthenelse '$work/mask.png' '$photo' '$work/blur.v' '$work/mix.v' --blend && \
    vips jpegsave '$work/mix.v' '$work/vips.jpg' --Q 95")
  read -r cjpeg_s cjpeg_kb < <(measure sh -c "djpeg -pnm '$photo' | cjpeg -quality 95 > '$work/floor.jpg'")
  for row in "ours $ours_s $ours_kb" "vips-chain $vips_s $vips_kb" "cjpeg-q95 $cjpeg_s $cjpeg_kb"; do
    set -- $row
    printf '%-8s %-22s %8.2f %9.0f %8s %8s\n' "$faces" "$1" "$2" "$(($3 / 1024))" "$(ratio "$2" "$ours_s")" "$(ratio "$3" "$ours_kb")"
  done
done

echo
echo "field and warp alone (5 faces, 6000 x 4000): field_ms warp_ms, then Shepards with 40 points"
"$bench" warp "$work/faces-5.jpg" 2 2>/dev/null
points=$(awk 'BEGIN { srand(7); for (i = 0; i < 40; i++) { x = 300 + rand() * 5400; y = 300 + rand() * 3400;
  printf "%d,%d %d,%d ", x, y, x + rand() * 20 - 10, y + rand() * 20 - 10 } }')
read -r im_s im_kb < <(measure convert "$work/faces-5.jpg" -distort Shepards "$points" -quality 95 "$work/shepards.jpg")
echo "shepards ${im_s} s, ${im_kb} KB"

echo
echo "preview render of the 5-face photo: side p50_ms p95_ms"
for side in 1280 1600 2560; do
  printf '%5d ' "$side"
  "$bench" preview "$work/faces-5.jpg" "$side" 5 2>/dev/null
done
