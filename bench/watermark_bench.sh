#!/usr/bin/env bash
# The watermark export against ImageMagick: 30 generated 12 MP photo-like JPEGs, tiled at
# density 2.2. Ours writes the whole batch in one process as the screen does; ImageMagick
# (convert) draws the text with -annotate onto a tile turned by -30 degrees, lays it over each
# photo with -tile and writes a JPEG, one process for the batch. Paired (bench/paired.sh, --runs
# rounds, at least 5): whole processes in alternating rounds, each free on every allowed core and
# pinned to one; the rows print the medians of wall time, one-core wall time, processor time
# (user + system) and peak memory, with the median and spread of the per-round ratios ours/peer;
# notes give images per second. Then the preview latency (p50, p95) of the 500 x 20000 picture
# with "." at density 2.2. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/watermark_bench.sh [--runs N] [--count N] [--build DIR]
#
# Needs convert (imagemagick), taskset and /usr/bin/time; scripts/install-deps --bench installs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
count=30
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--count N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/watermark_bench
# The photos come from the photo adjustment bench's generator.
photos=$build/bin/enhance_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" watermark_bench enhance_bench >/dev/null
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build watermark_bench" >&2; exit 1; }
for tool in convert taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:bold')

export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
width=4000; height=3000
inputs=()
for i in $(seq 1 "$count"); do
  "$photos" photo "$work/in/photo-$i.jpg" "$width" "$height" "$i"
  inputs+=("$work/in/photo-$i.jpg")
done

. "$root/bench/paired.sh"

# ImageMagick: one tile (text of the same size and steps as ours at 4000 px wide, turned -30
# degrees), then every photo with it laid as a pattern.
size=$(( width / 26 ))
text="For identity verification only"
peer_convert() {
  convert -size 2600x600 xc:none -font "$font" -pointsize "$size" -fill 'rgba(255,255,255,0.85)' \
    -gravity center -annotate 0 "$text" -background none -rotate -30 -trim +repage "$work/tile.png"
  for input in "${inputs[@]}"; do
    convert "$input" \( -size ${width}x${height} tile:"$work/tile.png" \) -composite -quality 75 \
      "$work/out/$(basename "$input")"
  done
}
ours() { "$bench" export "$work/out" "${inputs[@]}"; }
paired_before() { rm -rf "$work/out"; mkdir -p "$work/out"; }
paired_note() {
  awk -v n="$count" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.2f images/s", (w > 0 ? n / w : 0) }'
}
echo "Exporting, $runs rounds ..." >&2
paired_run "$runs" ours peer_convert
paired_head
paired_print "watermark $count photos ${width}x${height}" "ours:orvanta" "peer_convert:convert -annotate tile, -composite"

echo
echo "Preview of a 500 x 20000 picture, \".\" at density 2.2 (ms):"
read -r p50 p95 < <("$bench" preview 500 20000 . 30)
printf '%-8s %10s\n' "p50" "$p50" "p95" "$p95"
