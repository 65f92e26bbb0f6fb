#!/usr/bin/env bash
# Privacy redaction on generated screenshots (1170 x 2532 and 1080 x 12000, known personal
# numbers, QR and EAN-13 codes and faces) against the tesseract command (5.3, chi_sim+eng TSV
# lines), facedetect and zbarimg, each kind on the same picture. Paired (bench/paired.sh, --runs
# rounds, at least 5): whole processes in alternating rounds (ours reads the picture and finds
# one kind, its engine started inside the run), each free on every allowed core and pinned to
# one; the rows print the medians of wall time, one-core wall time, processor time (user +
# system) and peak memory, with the median and spread of the per-round ratios ours/peer; notes
# give the recall at IoU >= 0.5 (zbarimg names no positions: symbols decoded over symbols
# drawn). Then the in-process table of redaction_bench (ours with eng and chi_sim+eng) and the
# live preview's cost per drag step. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/redaction_bench.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" redaction_bench
bench=$build/bin/redaction_bench
for tool in tesseract facedetect zbarimg taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$root/bench/paired.sh"

ours() { "$bench" --detect "$kind" "$shot"; }
peer_tesseract() { tesseract "$shot" - -l chi_sim+eng tsv 2>/dev/null; }
peer_facedetect() { facedetect "$shot"; }
peer_zbarimg() { zbarimg -q "$shot" || [ $? = 4 ]; }
paired_note() {
  if [ "$1" = ours ]; then
    cat "$paired_dir/ours.out"
  else
    "$bench" --score "$kind" "$shot" < "$paired_dir/$1.out"
  fi
}

paired_head
for size in 1170x2532 1080x12000; do
  shot=$work/shot-$size.png
  "$bench" --sample "$shot" --sample-width "${size%x*}" --sample-height "${size#*x}"
  for job in "text peer_tesseract:tesseract TSV chi_sim+eng" "face peer_facedetect:facedetect" \
    "code peer_zbarimg:zbarimg (decoded count)"; do
    kind=${job%% *}
    peer=${job#* }
    echo "$size $kind, $runs rounds ..." >&2
    paired_run "$runs" ours "${peer%%:*}"
    paired_print "redaction $kind, $size" "ours:orvanta $kind" "$peer"
  done
done

echo
"$bench" --tesseract "" --facedetect "" --zbarimg ""
