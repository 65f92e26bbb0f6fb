#!/usr/bin/env bash
# The photo adjustment export against ImageMagick and a vips pipeline on photo-like JPEGs of
# 12, 24 and 48 MP generated here: ours exports with the film look plus the automatic
# corrections measured on the 1080 px copy; ImageMagick runs a comparable chain in one process
# (convert -modulate -brightness-contrast -unsharp 0x1.7+0.6 -quality 92); vips runs
# linear then sharpen (two processes, a .v file between them, timed together). Paired
# (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating rounds, each free
# on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give the output's bytes. A peer that refuses a picture in a
# trial run (ImageMagick's resource policy on some machines) is left out of that size and named.
# Then the 1080 px preview (p50, p95) and the eleven look thumbnails under Google Benchmark.
# Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/enhance_bench.sh [--runs N] [--sizes "12 24 48"] [--build DIR]
#
# Needs convert (imagemagick), vips (libvips-tools), taskset and /usr/bin/time; scripts/install-deps
# --bench installs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
sizes="12 24 48"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--sizes \"12 24 48\"] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/enhance_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" enhance_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build enhance_bench" >&2; exit 1; }
for tool in convert vips taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

. "$root/bench/paired.sh"

ours() { "$bench" export "$input" "$work/out/ours"; }
peer_convert() {
  convert "$input" -modulate 102,112 -brightness-contrast 2x8 -unsharp 0x1.7+0.6 -quality 92 "$work/out/peer_convert/convert.jpg"
}
peer_vips() {
  vips linear -- "$input" "$work/out/peer_vips/linear.v" "1.08 1.08 1.08" "-8 -8 -8"
  vips sharpen "$work/out/peer_vips/linear.v" "$work/out/peer_vips/vips.jpg[Q=92]" --sigma 1.7
  rm "$work/out/peer_vips/linear.v"
}
paired_before() { rm -rf "${work:?}/out/$1"; mkdir -p "$work/out/$1"; }
paired_note() { find "$work/out/$1" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d B out", s }'; }

paired_head
for mp in $sizes; do
  width=$(awk -v m="$mp" 'BEGIN { printf "%d", sqrt(m * 1e6 * 4 / 3) }')
  height=$(( width * 3 / 4 ))
  input=$work/photo-$mp.jpg
  "$bench" photo "$input" "$width" "$height" "$mp"
  tools=(ours)
  labels=("ours:orvanta, film look, auto corrections")
  for peer in "peer_convert:convert -modulate ... -unsharp" "peer_vips:vips linear, then sharpen"; do
    paired_before "${peer%%:*}"
    if ("${peer%%:*}") > /dev/null 2> "$work/stderr"; then
      tools+=("${peer%%:*}"); labels+=("$peer")
    else
      echo "note: ${peer#*:} failed on $mp MP, left out: $(head -c 200 "$work/stderr")" >&2
    fi
  done
  echo "$mp MP, $runs rounds ..." >&2
  paired_run "$runs" "${tools[@]}"
  paired_print "$mp MP (${width}x${height}), q92" "${labels[@]}"
done

echo
echo "Preview at 1080 px and the eleven thumbnails (12 MP source):"
"$bench" "$work/photo-$(echo "$sizes" | awk '{ print $1 }').jpg" --benchmark_counters_tabular=true
