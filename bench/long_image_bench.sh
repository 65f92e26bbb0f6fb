#!/usr/bin/env bash
# Times the long-image stitcher against ImageMagick (convert -append -quality 92) and libvips
# (vips arrayjoin --across 1) on generated screenshots: six 1080x2400 PNGs and thirty 1290x2796,
# seams kept. Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in
# alternating rounds, each free on every allowed core and pinned to one; the rows print the
# medians of wall time, one-core wall time, processor time (user + system) and peak memory, with
# the median and spread of the per-round ratios ours/peer; notes give the output's bytes. A peer
# that refuses the job in a trial run (ImageMagick's resource policy, say) is left out and named.
# Then the seam detector: ms per automatic seam and the share of 200 generated pairs (a header
# over a known overlap) found within 2 px and within one sampled row of the detector. Prints
# tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/long_image_bench.sh [--runs N] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/long_image_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" long_image_bench >/dev/null
work=$(mktemp -d "$dir/long-image-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"
for tool in convert vips taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

. "$root/bench/paired.sh"

echo "generating screenshots…" >&2
make_set() { # name count width height
  local files=()
  for i in $(seq 1 "$2"); do
    convert -seed "$i" -size "$(($3 / 4))x$(($4 / 4))" plasma:fractal -resize "$3x$4!" "$work/$1-$i.png"
    files+=("$work/$1-$i.png")
  done
  echo "${files[@]}"
}
read -r -a six <<<"$(make_set six 6 1080 2400)"
read -r -a thirty <<<"$(make_set thirty 30 1290 2796)"

ours() { "$bench" stitch "$work/out/ours" "${files[@]}"; }
peer_convert() { convert "${files[@]}" -append -quality 92 "$work/out/peer_convert/peer.jpg"; }
peer_vips() { vips arrayjoin "${files[*]}" "$work/out/peer_vips/vips.jpg[Q=92]" --across 1; }
paired_before() { rm -rf "${work:?}/out/$1"; mkdir -p "$work/out/$1"; }
paired_note() { echo "$(du -b "$work/out/$1" | cut -f 1) B out"; }
paired_head
for set in six thirty; do
  declare -n files=$set
  tools=(ours)
  labels=("ours:orvanta")
  for peer in peer_convert:"convert -append -quality 92" peer_vips:"vips arrayjoin --across 1, Q=92"; do
    paired_before "${peer%%:*}"
    if ("${peer%%:*}") > /dev/null 2>&1; then
      tools+=("${peer%%:*}"); labels+=("$peer")
    else
      echo "note: ${peer#*:} refused $set images; left out" >&2
    fi
  done
  echo "Stitching $set images, $runs rounds ..." >&2
  paired_run "$runs" "${tools[@]}"
  paired_print "$set images, seams kept" "${labels[@]}"
  rm -rf "${work:?}"/out/*
done
unset -n files

read -r ms share row < <("$bench" seams 200)
echo "automatic seams: $ms ms per seam; of 200 pairs $share within 2 px, $row within one sampled row (34 px)"
