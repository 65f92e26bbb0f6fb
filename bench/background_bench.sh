#!/usr/bin/env bash
# The background tool on generated 12 MP scenes with a known subject (a drawn person with a body,
# or a checked object, off-centre as often as not, over a landscape or over noise):
#   cut-out: IoU against the known alpha and seconds per picture, ours against plain rectangle
#            GrabCut at 1024 px (python3-opencv);
#   compose: laying our cut-out over a photo as a JPEG (quality 94 on both sides), ours against
#            `vips composite2` (libvips-tools) once per picture.
# Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating rounds (ours
# does every picture in one process; our cut-out also writes its PNGs, GrabCut writes none), each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give the mean IoU. Prints tables; asserts nothing. Not run by
# ctest.
#
#   taskset -c 2-7 bench/background_bench.sh [--count N] [--size WxH] [--runs N] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
count=30
size=4000x3000
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--size WxH] [--runs N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/background_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" background_bench >/dev/null
work=$(mktemp -d "$dir/background-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/peer"

export QT_QPA_PLATFORM=offscreen
echo "generating $count scenes of $size…" >&2
"$bench" generate "$work" "$count" "$size"

. "$root/bench/paired.sh"

# Mean of one column of "I value value" lines.
mean() { awk -v c="$1" '{ s += $c; n++ } END { printf "%.3f", (n ? s / n : 0) }'; }

cutout_ours() { "$bench" cutout "$work" "$count"; }
cutout_grabcut() { /usr/bin/python3 "$root/bench/background_grabcut.py" "$work" "$count"; }
paired_note() { echo "IoU mean $(mean 2 < "$paired_dir/$1.out")"; }
echo "cutting out, $runs rounds…" >&2
paired_run "$runs" cutout_ours cutout_grabcut
paired_head
paired_print "cut-out, $count scenes of $size" "cutout_ours:orvanta" "cutout_grabcut:rectangle GrabCut at 1024 px (OpenCV)"
cp "$paired_dir/cutout_ours.out" "$work/ours.txt"
cp "$paired_dir/cutout_grabcut.out" "$work/grabcut.txt"

compose_ours() { "$bench" compose "$work" "$count"; }
compose_vips() {
  local i
  for i in $(seq 0 $((count - 1))); do
    vips composite2 "$work/backdrop-$i.jpg" "$work/cutout-$i.png" "$work/peer/out-$i.jpg[Q=94]" over
  done
}
paired_note() { :; }
echo "composing, $runs rounds…" >&2
paired_run "$runs" compose_ours compose_vips
paired_print "compose, $count pictures" "compose_ours:orvanta" "compose_vips:vips composite2 per picture"
echo "IoU per scene (index ours grabcut; even: person, odd: object; 0-1 mod 4: landscape, 2-3: noise):"
paste -d' ' <(cut -d' ' -f1,2 "$work/ours.txt") <(cut -d' ' -f2 "$work/grabcut.txt") | tr '\n' ';' | sed 's/;$/\n/'
