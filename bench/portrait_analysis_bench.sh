#!/usr/bin/env bash
# The portrait analysis of the astronaut fixture pasted into 2048 x 2048 and 4000 x 3000 photos:
# landmark detection, mask analysis and full-size mask rendering in ms, and peak memory, against
# the facedetect program (0.1, OpenCV's Haar cascade) finding the faces of the same files. Paired
# (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating rounds (ours reads
# its model and analyses once; facedetect starts Python and detects), each free on every allowed
# core and pinned to one; the rows print the medians of wall time, one-core wall time, processor
# time (user + system) and peak memory, with the median and spread of the per-round ratios
# ours/peer; notes give the faces found and, for ours, the stages' ms with the model already
# read (median of --repeats). Prints ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_analysis_bench.sh [--build DIR] [--repeats N] [--runs N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
repeats=3
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--repeats N] [--runs N]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_analysis_bench
bench=$build/bin/portrait_analysis_bench
for tool in facedetect taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

. "$root/bench/paired.sh"

ours() { "$bench" run "$photo" 1; }
peer_facedetect() { facedetect "$photo"; }
paired_note() {
  if [ "$1" = ours ]; then
    echo "$(sed -n 's/.*faces=\([0-9]*\).*/\1/p' "$paired_dir/ours.out") faces; model read:" \
      "detection $detect ms, analysis $analyse ms, render $render ms"
  else
    echo "$(wc -l < "$paired_dir/$1.out") faces"
  fi
}

paired_head
for size in 2048x2048 4000x3000; do
  w=${size%x*}; h=${size#*x}
  photo=$work/portrait-$size.jpg
  "$bench" make "$w" "$h" "$root/tests/data/portrait/astronaut.jpg" "$photo"
  line=$("$bench" run "$photo" "$repeats" 2>/dev/null)
  detect=$(sed -n 's/.* detection_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  analyse=$(sed -n 's/.*analysis_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  render=$(sed -n 's/.*render_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  echo "$size, $runs rounds ..." >&2
  paired_run "$runs" ours peer_facedetect
  paired_print "portrait analysis $size" "ours:orvanta (landmarks, masks, render)" "peer_facedetect:facedetect (detection only)"
done
