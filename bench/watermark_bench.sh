#!/usr/bin/env bash
# The watermark export against ImageMagick: 30 generated 12 MP photo-like JPEGs, tiled at
# density 2.2. Ours writes the whole batch in one process as the screen does; ImageMagick
# (convert) draws the text with -annotate onto a tile turned by -30 degrees, lays it over each
# photo with -tile and writes a JPEG, one process for the batch. Images per second and peak RSS,
# median of --runs rounds, printed as ratios against ours. Then the preview latency (p50, p95)
# of the 500 x 20000 picture with "." at density 2.2. Prints tables; asserts nothing.
# Not run by ctest.
#
#   taskset -c 2-7 bench/watermark_bench.sh [--runs N] [--count N] [--build DIR]
#
# Needs convert (imagemagick) and /usr/bin/time; scripts/install-deps --bench installs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=3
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
ORVANTA_BUILD_DIR=$build "$root/scripts/build" watermark_bench enhance_bench >/dev/null
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build watermark_bench" >&2; exit 1; }
for tool in convert /usr/bin/time; do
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

# Runs a command under /usr/bin/time; prints "seconds kilobytes", or "nan nan" when it fails.
measure() {
  if /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
    tail -n 1 "$work/time"
  else
    echo "$1 failed: $(head -c 200 "$work/stderr")" >&2
    echo "nan nan"
  fi
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ImageMagick: one tile (text of the same size and steps as ours at 4000 px wide, turned -30
# degrees), then every photo with it laid as a pattern.
size=$(( width / 26 ))
text="For identity verification only"
convert_batch() {
  convert -size 2600x600 xc:none -font "$font" -pointsize "$size" -fill 'rgba(255,255,255,0.85)' \
    -gravity center -annotate 0 "$text" -background none -rotate -30 -trim +repage "$work/tile.png"
  for input in "${inputs[@]}"; do
    convert "$input" \( -size ${width}x${height} tile:"$work/tile.png" \) -composite -quality 75 \
      "$work/out/$(basename "$input")"
  done
}
export -f convert_batch
printf '%-8s %10s %10s %12s %12s %12s\n' "tool" "wall s" "peak MB" "images/s" "speed/ours" "peak/ours"
declare -A wall=() peak=()
for tool in ours convert; do
  : > "$work/walls"; : > "$work/peaks"
  for _ in $(seq 1 "$runs"); do
    rm -rf "$work/out"/*
    case $tool in
      ours) read -r w p < <(measure "$bench" export "$work/out" "${inputs[@]}") ;;
      convert) read -r w p < <(measure env work="$work" width="$width" height="$height" font="$font" size="$size" \
                 text="$text" bash -c "inputs=(${inputs[*]}); $(declare -f convert_batch); convert_batch") ;;
    esac
    echo "$w" >> "$work/walls"; echo "$p" >> "$work/peaks"
  done
  wall[$tool]=$(median < "$work/walls")
  peak[$tool]=$(median < "$work/peaks")
done
for tool in ours convert; do
  awk -v t="$tool" -v n="$count" -v w="${wall[$tool]}" -v p="${peak[$tool]}" -v ow="${wall[ours]}" -v op="${peak[ours]}" \
    'BEGIN { printf "%-8s %10.2f %10.0f %12.2f %12.2f %12.2f\n", t, w, p / 1024, n / w, ow / w, p / op }'
done

echo
echo "Preview of a 500 x 20000 picture, \".\" at density 2.2 (ms):"
read -r p50 p95 < <("$bench" preview 500 20000 . 30)
printf '%-8s %10s\n' "p50" "$p50" "p95" "$p95"
