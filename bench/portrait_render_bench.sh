#!/usr/bin/env bash
# The portrait retouch render (natural skin path, every skin strength at 1) on the portrait
# fixture pasted into 1600², 2048² and 4,000 x 3,000 canvases: ms per render and the peak RSS
# of the process, against the preview goal of 100 ms at 1600 px. Then the skin smoothing in ms
# per megapixel against G'MIC's -bilateral, and the colour cube against ImageMagick's
# -hald-clut with a hald:6 table (whole processes for the peers, decoding and encoding
# included; ours is the render alone). Prints ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_render_bench.sh [--runs N] [--build DIR]
#
# Needs gmic, convert (imagemagick) and /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_render_sheet >/dev/null
sheet=$build/bin/portrait_render_sheet
photo=$root/tests/data/portrait/astronaut.jpg
for tool in gmic convert /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1 OPENCV_FOR_THREADS_NUM=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "seconds kilobytes" of a whole process, or "nan nan" when it fails.
measure() {
  if /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr"; then
    tail -n 1 "$work/time"
  else
    echo "$1 failed: $(head -c 200 "$work/stderr")" >&2
    echo "nan nan"
  fi
}

printf '%-11s %12s %12s %12s %14s %14s\n' "canvas" "render ms" "goal ratio" "peak MB" "smooth ms/MP" "cube ms/MP"
declare -A smooth=() cube=()
for size in 1600x1600 2048x2048 4000x3000; do
  width=${size%x*}
  height=${size#*x}
  read -r _ kb < <(measure "$sheet" --time "$photo" "$width" "$height" "$runs")
  read -r render smoothing cubing < "$work/stdout"
  smooth[$size]=$smoothing
  cube[$size]=$cubing
  awk -v s="$size" -v r="$render" -v kb="$kb" -v sm="$smoothing" -v cu="$cubing" \
    'BEGIN { printf "%-11s %12.1f %12.2f %12.1f %14.1f %14.1f\n", s, r, r / 100, kb / 1024, sm, cu }'
done

echo
printf '%-11s %16s %16s %16s %16s\n' "canvas" "gmic ms/MP" "ours/gmic" "hald-clut ms/MP" "ours/hald"
convert hald:6 "$work/hald.png"
for size in 1600x1600 2048x2048 4000x3000; do
  width=${size%x*}
  height=${size#*x}
  convert -size "${width}x${height}" xc:'rgb(120,130,140)' "$photo" -gravity center -composite "$work/canvas.png"
  megapixels=$(awk -v w="$width" -v h="$height" 'BEGIN { print w * h / 1e6 }')
  read -r gmicSeconds _ < <(measure gmic "$work/canvas.png" -bilateral 4,0.09 -o "$work/gmic.png")
  read -r haldSeconds _ < <(measure convert "$work/canvas.png" "$work/hald.png" -hald-clut "$work/hald-out.png")
  awk -v s="$size" -v mp="$megapixels" -v g="$gmicSeconds" -v h="$haldSeconds" -v sm="${smooth[$size]}" \
    -v cu="${cube[$size]}" 'BEGIN {
      gm = g * 1000 / mp; hm = h * 1000 / mp
      printf "%-11s %16.1f %16.2f %16.1f %16.2f\n", s, gm, sm / gm, hm, cu / hm }'
done
