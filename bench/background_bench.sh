#!/usr/bin/env bash
# The background tool on generated 12 MP scenes with a known subject (a drawn person with a body,
# or a checked object, off-centre as often as not, over a landscape or over noise):
#   cut-out: IoU against the known alpha and seconds per picture, ours against plain rectangle
#            GrabCut at 1024 px (python3-opencv);
#   compose: seconds per picture laying the cut-out over a photo as a JPEG, ours against
#            `vips composite2` (libvips-tools).
# Prints means and ratios (ours over the peer); asserts nothing. Not run by ctest.
#
#   bench/background_bench.sh [--count N] [--size WxH] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
count=30
size=4000x3000
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--size WxH] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/background_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" background_bench >/dev/null
work=$(mktemp -d "$dir/background-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/peer"

echo "generating $count scenes of $size…" >&2
QT_QPA_PLATFORM=offscreen "$bench" generate "$work" "$count" "$size"

# Mean of one column of "I value value" lines.
mean() { awk -v c="$1" '{ s += $c; n++ } END { printf "%.3f", (n ? s / n : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo "cutting out…" >&2
QT_QPA_PLATFORM=offscreen "$bench" cutout "$work" "$count" >"$work/ours.txt"
/usr/bin/python3 "$root/bench/background_grabcut.py" "$work" "$count" >"$work/grabcut.txt"

echo "composing…" >&2
QT_QPA_PLATFORM=offscreen "$bench" compose "$work" "$count" >"$work/compose.txt"
for i in $(seq 0 $((count - 1))); do
  start=$(date +%s.%N)
  vips composite2 "$work/backdrop-$i.jpg" "$work/cutout-$i.png" "$work/peer/out-$i.jpg[Q=94]" over
  end=$(date +%s.%N)
  echo "$i $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
done >"$work/vips.txt"

oi=$(mean 2 <"$work/ours.txt"); os=$(mean 3 <"$work/ours.txt")
gi=$(mean 2 <"$work/grabcut.txt"); gs=$(mean 3 <"$work/grabcut.txt")
oc=$(mean 2 <"$work/compose.txt"); vc=$(mean 2 <"$work/vips.txt")
printf "%-44s %8s %8s %6s\n" case ours peer ratio
printf "%-44s %8s %8s %6s\n" "cut-out IoU vs rectangle GrabCut (mean)" "$oi" "$gi" "$(ratio "$oi" "$gi")"
printf "%-44s %8s %8s %6s\n" "cut-out s/picture vs rectangle GrabCut" "$os" "$gs" "$(ratio "$os" "$gs")"
printf "%-44s %8s %8s %6s\n" "compose s/picture vs vips composite2" "$oc" "$vc" "$(ratio "$oc" "$vc")"
echo "IoU per scene (index ours grabcut; even: person, odd: object; 0-1 mod 4: landscape, 2-3: noise):"
paste -d' ' <(cut -d' ' -f1,2 "$work/ours.txt") <(cut -d' ' -f2 "$work/grabcut.txt") | tr '\n' ';' | sed 's/;$/\n/'
