#!/usr/bin/env bash
# Crop and resize against ImageMagick's convert and vips on a generated 6000x4000 JPEG (noise,
# EXIF orientation 6): box 0.9 centred, one clockwise turn, outputs 4096x2731 and 1080x1440 at
# JPEG quality 90; then the 2048 preview of the JPEG and of a HEIC copy against
# vipsthumbnail -s 2048. Every comparison is paired (bench/paired.sh, --runs rounds, at least 5):
# whole processes in alternating rounds, each free on every allowed core and pinned to one; the
# rows print the medians of wall time, one-core wall time, processor time (user + system) and
# peak memory, with the median and spread of the per-round ratios ours/peer. Notes: the PSNR of
# each export against vips's. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/resize_bench.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=7
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" resize_bench >/dev/null
bench=$build/bin/resize_bench
for tool in convert compare vips vipsthumbnail taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
in=$work/photo.jpg
"$bench" photo "$in" 6000 4000 6
heic=$work/photo.heic
vips autorot "$in" "$heic" 2>/dev/null || heic=

. "$root/bench/paired.sh"

psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 || true; }

# Upright 4000x6000 after the tag, one more turn gives 6000x4000; box 0.9 = 5400x3600 from (300, 200).
ours() { "$bench" resize "$in" "$work/ours" "$w" "$h" 1 0.9; }
peer_convert() {
  convert "$in" -auto-orient -rotate 90 -crop 5400x3600+300+200 +repage -resize "${w}x${h}!" -strip -quality 90 \
    "$work/convert.jpg"
}
peer_vips() {
  vips autorot "$in" "$work/up.v" && vips rot "$work/up.v" "$work/r.v" d90 \
    && vips extract_area "$work/r.v" "$work/c.v" 300 200 5400 3600 \
    && vips resize "$work/c.v" "$work/vips.jpg[Q=90,strip]" "$(awk -v w="$w" 'BEGIN { print w / 5400 }')" \
      --vscale "$(awk -v h="$h" 'BEGIN { print h / 3600 }')"
}
paired_before() { [ "$1" != ours ] || { rm -rf "$work/ours"; mkdir -p "$work/ours"; }; }
paired_note() {
  case "$1" in
    ours) echo "PSNR against vips $(psnr "$(tail -n 1 "$paired_dir/ours.out")" "$work/vips.jpg")" ;;
    peer_convert) echo "PSNR against vips $(psnr "$work/convert.jpg" "$work/vips.jpg")" ;;
    peer_vips) echo "the PSNR reference" ;;
  esac
}
paired_head
for size in 4096x2731 1080x1440; do
  w=${size%x*}; h=${size#*x}
  echo "Export $size, $runs rounds ..." >&2
  paired_run "$runs" ours peer_convert peer_vips
  paired_print "export $size, box 0.9, q90" "ours:orvanta" \
    "peer_convert:convert -rotate -crop -resize" "peer_vips:vips autorot, rot, extract_area, resize"
done

ours_preview() { "$bench" preview "$source" "$work/p.png"; }
peer_vipsthumbnail() { vipsthumbnail -s 2048 -o "$work/t.png" "$source"; }
paired_before() { :; }
paired_note() { :; }
for source in "$in" $heic; do
  echo "Preview of $(basename "$source"), $runs rounds ..." >&2
  paired_run "$runs" ours_preview peer_vipsthumbnail
  paired_print "preview 2048 of $(basename "$source")" "ours_preview:orvanta" "peer_vipsthumbnail:vipsthumbnail -s 2048"
done
