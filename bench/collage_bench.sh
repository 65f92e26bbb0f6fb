#!/usr/bin/env bash
# Times the collage renderer on nine generated 4032x3024 JPEGs on the poster canvas against
# ImageMagick's montage (-tile 3x3 -geometry 314x404+6+6) in --rounds alternating rounds
# (bench/paired.sh: whole processes, each free on every allowed core and pinned to one): medians
# of wall time, one-core wall time, processor time (user + system) and peak memory, with the
# per-round ratios ours/peer, and each output's pixel size and bytes; then the milliseconds from
# a slider step to the redrawn live collage (no peer). Prints tables; asserts nothing. Not run
# by ctest.
#
#   taskset -c 2-7 bench/collage_bench.sh [--rounds N] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/collage_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" collage_bench >/dev/null
work=$(mktemp -d "$dir/collage-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

echo "generating photos…" >&2
files=()
for i in $(seq 1 9); do
  convert -seed "$i" -size 1008x756 plasma:fractal -resize 4032x3024! -quality 90 "$work/photo-$i.jpg"
  files+=("$work/photo-$i.jpg")
done

. "$root/bench/paired.sh"
peer() { montage "${files[@]}" -tile 3x3 -geometry 314x404+6+6 -quality 94 "$work/out/peer/collage.jpg"; }
ours() { "$bench" render "$work/out/ours" "${files[@]}"; }
paired_before() { rm -rf "$work/out/$1"; mkdir -p "$work/out/$1"; }
paired_note() {
  local picture
  picture=$(find "$work/out/$1" -type f | head -n 1)
  [ -n "$picture" ] && identify -format '%wx%h, %B bytes' "$picture"
}
echo "Rendering, $rounds rounds ..." >&2
paired_run "$rounds" ours peer
paired_head
paired_print "nine 12 MP photos, poster" "ours:orvanta" "peer:montage -tile 3x3 -geometry 314x404+6+6"
echo
echo "live collage: $("$bench" preview "${files[@]}") ms from a slider step to the redrawn picture"
