#!/usr/bin/env bash
# The batch scan correction on 40 generated 4000x3000 page photos with known corners at 1, 2, 4
# and 8 lanes, against ImageMagick's `convert -distort Perspective` given the true corners under
# `xargs -P N` (a floor: no detection). Paired (bench/paired.sh, --runs rounds, at least 5): whole
# processes in alternating rounds, each free on every allowed core and pinned to one; the rows
# print the medians of wall time, one-core wall time, processor time (user + system) and peak
# memory, with the median and spread of the per-round ratios ours/peer; notes give pages per
# second and, for ours, the pages found. Then, when installed, unpaper's throughput on PNM copies
# (other input and no perspective, so no ratio). Prints tables; asserts nothing.
#
#   taskset -c 2-7 bench/scan_correct_bench.sh [--count N] [--runs N] [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=40
runs=5
while [ $# -gt 0 ]; do
  case $1 in
    --count) count=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" scan_correct_bench >/dev/null
bench=$build/bin/scan_correct_bench
for tool in convert bc taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$bench" generate "$work/in" "$count"

. "$root/bench/paired.sh"

ours() { QT_QPA_PLATFORM=offscreen "$bench" run "$work/in" "$work/out" "$lanes"; }
# The floor: the true corners handed to ImageMagick, 1000 px wide output per page.
peer_convert() {
  while IFS=$'\t' read -r name x0 y0 x1 y1 x2 y2 x3 y3; do
    printf '%s\n' "$name $x0 $y0 $x1 $y1 $x2 $y2 $x3 $y3"
  done < "$work/in/truth.tsv" | xargs -P "$lanes" -L 1 sh -c '
    w=4000; h=3000; out=$0
    convert "'"$work"'/in/$0" -distort Perspective \
      "$(echo "$1*$w" | bc),$(echo "$2*$h" | bc) 0,0 $(echo "$3*$w" | bc),$(echo "$4*$h" | bc) 2480,0 $(echo "$5*$w" | bc),$(echo "$6*$h" | bc) 2480,3508 $(echo "$7*$w" | bc),$(echo "$8*$h" | bc) 0,3508" \
      -crop 2480x3508+0+0 "'"$work"'/out/$out.magick.png"'
}
paired_before() { rm -rf "$work/out"; mkdir -p "$work/out"; }
paired_note() {
  awk -v n="$count" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.2f pages/s", (w > 0 ? n / w : 0) }'
  if [ "$1" = ours ]; then
    local found pages
    read -r _ pages _ _ found _ < "$paired_dir/ours.out"
    echo ", found $found/$pages"
  fi
}
paired_head
for lanes in 1 2 4 8; do
  echo "$lanes lanes, $runs rounds ..." >&2
  paired_run "$runs" ours peer_convert
  paired_print "$count pages, $lanes lanes" "ours:orvanta" "peer_convert:convert -distort, true corners"
done
echo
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
