#!/usr/bin/env bash
# The seven-segment reader on generated LCD crops against ssocr 2.22 ("ssocr -d -1"): both as a
# process per crop over the same PNG files, in --rounds alternating rounds (bench/paired.sh),
# with medians, the spread of the ratios ours/peer and the exact-match rates; then the reader's
# milliseconds per crop inside one process (no peer) and seconds per 12 MP synthetic monitor
# photo for the whole photo chain. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/bp_reader_bench.sh [--crops N] [--photos N] [--rounds N] [--build DIR]
#
# Defaults: 500 crops, 3 photos, 5 rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
crops=500
photos=3
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --crops) crops=$2; shift 2 ;;
    --photos) photos=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--crops N] [--photos N] [--rounds N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" bp_reader_bench
bench=$build/bin/bp_reader_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build bp_reader_bench" >&2; exit 1; }
command -v ssocr >/dev/null || { echo "missing ssocr: run scripts/install-deps --bench" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/crops"
echo "Writing $crops crops ..." >&2
"$bench" crops "$work/crops" "$crops"
. "$root/bench/paired.sh"

ours() { for crop in "$work"/crops/crop-*.png; do "$bench" read "$crop"; done; }
peer() { for crop in "$work"/crops/crop-*.png; do ssocr -d -1 "$crop" 2> /dev/null || echo; done; }
paired_note() { # the exact-match rate of the last round and the median wall-clock time per crop
  paste -d' ' "$work/crops/truth.txt" "$work/paired/$1.out" | awk -v s="$(paired_median < "$work/paired/$1.wall")" \
    '{ n++; if ($1 == $2) hits++ } END { printf "exact %.1f%%, %.2f ms per crop", 100 * hits / n, 1000 * s / n }'
}
echo "Reading, $rounds rounds ..." >&2
paired_run "$rounds" ours peer
paired_head
paired_print "read $crops LCD crops, a process each" "ours:SevenSegmentReader (8 masks)" "peer:ssocr -d -1"

echo
echo "the reader inside one process: $("$bench" inprocess "$work"/crops/crop-*.png) ms per crop"
read -r seconds confident < <("$bench" chain "$photos")
echo "whole chain, 3000 x 4000 photo: $seconds s per photo, $confident/$photos confident"
