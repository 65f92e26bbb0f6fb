#!/usr/bin/env bash
# The high-resolution review's read of a generated library of 20,000 solid-colour JPEGs (1 to
# 48 megapixels, 5 % at 12 or more, some stored turned by EXIF orientation 6, EXIF dates): files
# per second of a cold load (index built from the files) against exiftool -fast2 (pixel count of
# 12,000,000 or more, as shown) and xargs -P8 vipsheader, paired (bench/paired.sh, --rounds
# rounds, at least 5): whole processes in alternating rounds, each free on every allowed core and
# pinned to one; the rows print the medians of wall time, one-core wall time, processor time
# (user + system) and peak memory, with the median and spread of the per-round ratios ours/peer.
# Then the time of a warm load (aim: under 300 ms), the candidate set compared with exiftool's,
# and sorting 50,000 records in each order. Prints figures and ratios; asserts nothing. Not run
# by ctest.
#
#   taskset -c 2-7 bench/high_resolution.sh [--build DIR] [--files N] [--rounds N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=20000
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--files N] [--rounds N]" >&2; exit 2 ;;
  esac
done

[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" high_resolution_bench >/dev/null
for tool in exiftool vipsheader taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
run() { env OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OPENCV_FOR_THREADS_NUM=1 "$@"; }

# The library is kept between runs: six generators of a sixth each, side by side.
library=$build/bench-data/high-resolution-$files
if [ ! -f "$library/.complete" ]; then
  rm -rf "$library"
  part=$(( (files + 5) / 6 ))
  for i in 0 1 2 3 4 5; do
    count=$(( i < 5 ? part : files - 5 * part ))
    QT_QPA_PLATFORM=offscreen run "$build/bin/high_resolution_bench" generate "$library/part$i" "$count" $((i + 1)) \
      >/dev/null 2>&1 &
  done
  wait
  touch "$library/.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
value() { sed -n "s/^$1=//p" "$2"; }
mkdir -m 700 "$work/run"
bench() {
  QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run \
    run "$@"
}

. "$root/bench/paired.sh"

# A cold load: the index is removed before every run.
ours() { bench "$build/bin/high_resolution_bench" load "$library" "$work/index.sqlite" 2>"$work/ours.list"; }
peer_exiftool() {
  run exiftool -q -f -fast2 -r -p '$Directory/$FileName $ImageWidth $ImageHeight $Orientation#' \
    -if '$ImageWidth*$ImageHeight>=12000000' "$library" 2>/dev/null || true
}
peer_vipsheader() { find "$library" -name '*.jpg' -print0 | run xargs -0 -P8 -n 200 vipsheader >/dev/null 2>&1 || true; }
paired_before() { [ "$1" != ours ] || rm -rf "$work/index.sqlite"* "$work/config" "$work/data"; }
paired_note() {
  awk -v n="$files" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.1f files/s", (w > 0 ? n / w : 0) }'
}
echo "Loading, $rounds rounds ..." >&2
paired_run "$rounds" ours peer_exiftool peer_vipsheader
cp "$paired_dir/ours.out" "$work/cold.txt"
cp "$paired_dir/peer_exiftool.out" "$work/peer.list"
bench "$build/bin/high_resolution_bench" load "$library" "$work/index.sqlite" >"$work/warm.txt" 2>/dev/null
bench "$build/bin/high_resolution_bench" sort 50000 >"$work/sort.txt"
paired_head
paired_print "high-resolution load, $files files" "ours:orvanta, cold load" \
  "peer_exiftool:exiftool -fast2 -r -if ..." "peer_vipsheader:xargs -P8 vipsheader"
echo

# The peer's sizes as shown: orientations 5 to 8 swap width and height.
sed "s|^$library/||" "$work/peer.list" |
  awk '{ if ($4 ~ /^[5-8]$/) print $1, $3, $2; else print $1, $2, $3 }' | sort >"$work/peer.sorted"
sort "$work/ours.list" >"$work/ours.sorted"
same=$(comm -12 "$work/ours.sorted" "$work/peer.sorted" | wc -l)
only_ours=$(comm -23 "$work/ours.sorted" "$work/peer.sorted" | wc -l)
only_peer=$(comm -13 "$work/ours.sorted" "$work/peer.sorted" | wc -l)

awk -v n="$(value scanned "$work/cold.txt")" -v c="$(value candidates "$work/cold.txt")" \
    -v cold="$(value load_seconds "$work/cold.txt")" -v warm="$(value load_seconds "$work/warm.txt")" \
    -v same="$same" -v ours="$only_ours" -v peer="$only_peer" \
    -v r="$(value sort_resolution_ms "$work/sort.txt")" -v f="$(value sort_fileSize_ms "$work/sort.txt")" \
    -v d="$(value sort_date_ms "$work/sort.txt")" 'BEGIN {
  printf "high-resolution load of %d files (%d candidates)\n", n, c
  printf "  cold (index built from the files)   %8.2f s in the last paired run (pinned to one core)\n", cold
  printf "  warm (index up to date)             %8.0f ms  (aim under 300 ms)\n", warm * 1000
  printf "  candidates as shown: %d the same, %d ours only, %d exiftool only\n", same, ours, peer
  printf "sorting 50,000 records: resolution %.1f ms, fileSize %.1f ms, date %.1f ms\n", r, f, d
}'
