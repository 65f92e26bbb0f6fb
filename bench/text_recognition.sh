#!/usr/bin/env bash
# Text recognition against the tesseract command line (5.3.0) on generated pages of Latin and
# Chinese text, photographed, straightened and reduced to 2000 pixels: both as one process over
# all pages (each engine started once; tesseract reads the list of pictures), in --rounds
# alternating rounds (bench/paired.sh): medians of wall-clock and processor seconds, the spread
# of the ratios ours/peer, and both character error rates. Both sides run as shipped (OpenMP
# threads on where the engine has them) and again with OMP_THREAD_LIMIT=1 (alone with
# --single-threaded: on a busy machine OpenMP's waiting threads can take minutes a page). Prints
# tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/text_recognition.sh [--count N] [--rounds N] [--single-threaded] [--build DIR]
#
# Defaults: 30 pages, 5 rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=30
rounds=5
limits=("" 1)
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --single-threaded) limits=(1); shift ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--rounds N] [--single-threaded] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" text_recognition_bench
bench=$build/bin/text_recognition_bench
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
tesseract=$(command -v tesseract) || { echo "missing tesseract: install Debian's tesseract-ocr" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "Writing $count pages ..." >&2
"$bench" pages "$work" "$count"
. "$root/bench/paired.sh"

ours() { "$bench" read "$work"/page-*.png; }
peer() {
  "$tesseract" "$work/list.txt" stdout -l chi_sim+eng --oem 1 --psm 3 -c preserve_interword_spaces=1 2> /dev/null
}
paired_note() { # character error rates of the last round: Latin, Chinese, all
  local latin chinese all
  read -r latin chinese all < <("$bench" score "$work/paired/$1.out" "$work")
  echo "$(awk -v s="$(paired_median < "$work/paired/$1.wall")" -v n="$count" 'BEGIN { printf "%.3f", s / n }') s/page," \
    "CER Latin $latin%, Chinese $chinese%, all $all%"
}

paired_head
for limit in "${limits[@]}"; do
  if [ -n "$limit" ]; then export OMP_THREAD_LIMIT=$limit; else unset OMP_THREAD_LIMIT; fi
  echo "Reading, $rounds rounds${limit:+, OMP_THREAD_LIMIT=$limit} ..." >&2
  paired_run "$rounds" ours peer
  paired_print "$count pages${limit:+, OMP_THREAD_LIMIT=$limit}" "ours:orvanta (TextRecognizer)" \
    "peer:tesseract LIST stdout (chi_sim+eng)"
done
