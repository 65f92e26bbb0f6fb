#!/usr/bin/env bash
# The batch scan correction on 40 generated 4000x3000 page photos with known corners: pages per
# second, peak memory and the pages found at 1, 2, 4 and 8 lanes, against ImageMagick's
# `convert -distort Perspective` given the true corners under `xargs -P N` (a floor: no
# detection) and, when installed, unpaper's throughput. Prints ratios; asserts nothing.
#
#   bench/scan_correct_bench.sh [--count N] [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=40
while [ $# -gt 0 ]; do
  case $1 in
    --count) count=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" scan_correct_bench >/dev/null
bench=$build/bin/scan_correct_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$bench" generate "$work/in" "$count"

echo "lanes  pages/s(ours)  pages/s(convert)  ratio  found  RSS MB"
for lanes in 1 2 4 8; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  read -r _ pages _ ours found rss < <(QT_QPA_PLATFORM=offscreen "$bench" run "$work/in" "$work/out" "$lanes")
  # The floor: the true corners handed to ImageMagick, 1000 px wide output per page.
  start=$(date +%s.%N)
  while IFS=$'\t' read -r name x0 y0 x1 y1 x2 y2 x3 y3; do
    printf '%s\n' "$name $x0 $y0 $x1 $y1 $x2 $y2 $x3 $y3"
  done < "$work/in/truth.tsv" | xargs -P "$lanes" -L 1 sh -c '
    w=4000; h=3000; out=$0
    convert "'"$work"'/in/$0" -distort Perspective \
      "$(echo "$1*$w" | bc),$(echo "$2*$h" | bc) 0,0 $(echo "$3*$w" | bc),$(echo "$4*$h" | bc) 2480,0 $(echo "$5*$w" | bc),$(echo "$6*$h" | bc) 2480,3508 $(echo "$7*$w" | bc),$(echo "$8*$h" | bc) 0,3508" \
      -crop 2480x3508+0+0 "'"$work"'/out/$out.magick.png"'
  end=$(date +%s.%N)
  peer=$(echo "$pages / ($end - $start)" | bc -l)
  printf '%5s  %13.2f  %16.2f  %5.2f  %5s  %6s\n' "$lanes" "$ours" "$peer" "$(echo "$ours / $peer" | bc -l)" "$found/$pages" "$rss"
done
if command -v unpaper >/dev/null; then
  mkdir -p "$work/pnm"
  for f in "$work"/in/*.jpg; do convert "$f" "$work/pnm/$(basename "$f" .jpg).pnm"; done
  start=$(date +%s.%N)
  ls "$work"/pnm/*.pnm | xargs -P 1 -I{} unpaper -q --overwrite {} {}.out.pnm
  end=$(date +%s.%N)
  printf 'unpaper (1 process): %.2f pages/s\n' "$(echo "$count / ($end - $start)" | bc -l)"
else
  echo "unpaper not installed (apt-get install unpaper): its throughput not measured"
fi
