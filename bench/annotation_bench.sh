#!/usr/bin/env bash
# Annotation export of a 4K (3840 x 2160) and a 48-megapixel (8000 x 6000) picture with 200 mixed
# layers (arrows, rectangles, highlights, texts, badges, 10 mosaics, 8 magnifiers): our renderer
# (annotation_bench export) against ImageMagick 6.9 drawing the same scene from an MVG file
# (`convert -draw` with the MVG text, as Debian's policy refuses `@scene.mvg`; each mosaic by `-region GEOMETRY -scale` down and up; ImageMagick
# has no magnifier, so its scene has 8 layers fewer). Paired (bench/paired.sh, --runs rounds, at
# least 5): whole processes in alternating rounds, each free on every allowed core and pinned to
# one; the rows print the medians of wall time, one-core wall time, processor time (user +
# system) and peak memory, with the median and spread of the per-round ratios ours/peer; notes
# give the output's bytes. Then milliseconds per edit step on a 1080p canvas at zoom 1 and 3
# (Google Benchmark, no peer). Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/annotation_bench.sh [--runs N] [--build DIR]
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
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" annotation_bench
bench=$build/bin/annotation_bench
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
for tool in vips taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

. "$root/bench/paired.sh"

ours() { "$bench" export "$work/$name.jpg" "$work/out"; }
peer_magick() { "$convert" "${magick_args[@]}"; }
paired_before() { if [ "$1" = ours ]; then rm -rf "$work/out"; mkdir "$work/out"; else rm -f "$work/im.jpg"; fi; }
paired_note() {
  local out=$work/im.jpg
  [ "$1" = ours ] && out=$(find "$work/out" -type f | head -n 1)
  echo "$(stat -c %s "$out") B out"
}

echo "ImageMagick: $("$convert" -version | head -1 | cut -d' ' -f2-3)"
echo
paired_head
for spec in "4k 3840 2160" "48mp 8000 6000"; do
  set -- $spec
  name=$1 w=$2 h=$3
  vips gaussnoise "$work/n.v" "$w" "$h" --sigma 30 --mean 128
  vips bandjoin "$work/n.v $work/n.v $work/n.v" "$work/rgb.v"
  vips cast "$work/rgb.v" "$work/$name.v" uchar
  vips jpegsave "$work/$name.v" "$work/$name.jpg" --Q 92
  rm -f "$work"/*.v
  "$bench" mvg "$w" "$h" "$work/scene.mvg" "$work/regions.txt"
  magick_args=("$work/$name.jpg")
  while read -r geometry block; do
    percent=$(awk -v b="$block" 'BEGIN { printf "%.4f", 100 / b }')
    magick_args+=(-region "$geometry" -scale "${percent}%" -scale "$(awk -v p="$percent" 'BEGIN { printf "%.4f", 10000 / p }')%")
  done < "$work/regions.txt"
  # Debian's policy refuses "@file" arguments, so the scene goes in as the text itself.
  magick_args+=(+region -draw "$(cat "$work/scene.mvg")" -quality 94 "$work/im.jpg")
  echo "Exporting $name, $runs rounds ..." >&2
  paired_run "$runs" ours peer_magick
  paired_print "200 layers on $name, q94" "ours:orvanta" "peer_magick:convert -region -scale, -draw MVG"
  rm -f "$work/$name.jpg"
done

echo
echo "Edit steps on a 1080p canvas with the 200-layer scene (one drag step and its repaint):"
"$bench" --benchmark_min_time=4
