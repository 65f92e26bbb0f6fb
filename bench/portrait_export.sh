#!/usr/bin/env bash
# The portrait studio's export on generated 6000 x 4000 photos with 1 and 5 drawn faces and a
# skin + shape + blur recipe, against a vips chain (jpegload, gaussblur, the photo over the blur
# through a mask, jpegsave Q 95) and djpeg | cjpeg -quality 95 as the encoding floor, all at full
# size and quality 95. Then the displacement field and warp at full size (ours reads and analyses
# the photo first, and encodes nothing) against ImageMagick's -distort Shepards with 40 control
# points (decoding and encoding included). Paired (bench/paired.sh, --runs rounds, at least 5):
# whole processes in alternating rounds, each free on every allowed core and pinned to one; the
# rows print the medians of wall time, one-core wall time, processor time (user + system) and
# peak memory, with the median and spread of the per-round ratios ours/peer. Then the preview
# render at 1280, 1600 and 2560 pixels (no peer). Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_export.sh [--runs N] [--build DIR]
#
# Needs vips (libvips-tools), cjpeg (libjpeg-turbo-progs), convert (imagemagick), taskset and
# /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_export_bench portrait-export-demo >/dev/null
for tool in vips cjpeg djpeg convert taskset /usr/bin/time; do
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

. "$root/bench/paired.sh"

convert -size 6000x4000 radial-gradient:white-black "$work/mask.png"
ours() { "$demo" "$photo" "$work/recipe.json" "$work/out"; }
peer_vips() {
  vips gaussblur "$photo" "$work/blur.v" 30
  vips ifthenelse "$work/mask.png" "$photo" "$work/blur.v" "$work/mix.v" --blend
  vips jpegsave "$work/mix.v" "$work/vips.jpg" --Q 95
  rm -f "$work/blur.v" "$work/mix.v"
}
peer_cjpeg() { djpeg -pnm "$photo" | cjpeg -quality 95 > "$work/floor.jpg"; }
paired_before() { [ "$1" != ours ] || { rm -rf "${work:?}/out"; mkdir "$work/out"; }; }
paired_head
for faces in 1 5; do
  photo=$work/faces-$faces.jpg
  "$bench" photo 6000 4000 "$faces" "$photo"
  echo "export, $faces face(s), $runs rounds ..." >&2
  paired_run "$runs" ours peer_vips peer_cjpeg
  paired_print "export 6000 x 4000, $faces face(s)" "ours:orvanta (skin + shape + blur)" \
    "peer_vips:vips gaussblur + ifthenelse + jpegsave" "peer_cjpeg:djpeg | cjpeg -quality 95 (floor)"
done
paired_before() { :; }

photo=$work/faces-5.jpg
points=$(awk 'BEGIN { srand(7); for (i = 0; i < 40; i++) { x = 300 + rand() * 5400; y = 300 + rand() * 3400;
  printf "%d,%d %d,%d ", x, y, x + rand() * 20 - 10, y + rand() * 20 - 10 } }')
warp_ours() { "$bench" warp "$photo" 1; }
warp_shepards() { convert "$photo" -distort Shepards "$points" -quality 95 "$work/shepards.jpg"; }
paired_note() { [ "$1" != warp_ours ] || echo "field $(cut -d' ' -f1 "$paired_dir/warp_ours.out") ms, warp $(cut -d' ' -f2 "$paired_dir/warp_ours.out") ms"; }
echo "warp, $runs rounds ..." >&2
paired_run "$runs" warp_ours warp_shepards
paired_print "field and warp, 6000 x 4000, 5 faces" "warp_ours:orvanta (analysis, field, warp)" \
  "warp_shepards:convert -distort Shepards, 40 points"
echo
echo "preview render of the 5-face photo: side p50_ms p95_ms"
for side in 1280 1600 2560; do
  printf '%5d ' "$side"
  "$bench" preview "$work/faces-5.jpg" "$side" 5 2>/dev/null
done
