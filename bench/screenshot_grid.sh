#!/usr/bin/env bash
# The screenshot review's grid over a generated library of 10,000 PNG screenshots of 1170 × 2532:
# the whole run (first 40 cells, then a full scroll) against vipsthumbnail -s 160 over the same
# files (six jobs) as the decode ceiling. Paired (bench/paired.sh, --rounds rounds, at least 5):
# whole processes in alternating rounds, each free on every allowed core and pinned to one; the
# rows print the medians of wall time, one-core wall time, processor time (user + system) and
# peak memory, with the median and spread of the per-round ratios ours/peer; notes give
# thumbnails per second. Then, from the last run of ours (the one pinned to one core), the
# time to the first 40 cells, the peak resident memory over the scroll (meant to stay within
# about 100 MB of the start) and the size of selecting all 10,000 against du -cb. Prints figures
# and ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/screenshot_grid.sh [--build DIR] [--files N] [--rounds N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=10000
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
ORVANTA_BUILD_DIR=$build "$root/scripts/build" screenshot_grid_bench >/dev/null
for tool in vipsthumbnail taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
run() { env OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OPENCV_FOR_THREADS_NUM=1 "$@"; }

library=$build/bench-data/screenshot-grid-$files
if [ ! -f "$library/.complete" ]; then
  rm -rf "$library"
  part=$(( (files + 5) / 6 ))
  for i in 0 1 2 3 4 5; do
    count=$(( i < 5 ? part : files - 5 * part ))
    QT_QPA_PLATFORM=offscreen run "$build/bin/screenshot_grid_bench" generate "$library/part$i" "$count" $((i + 1)) \
      >/dev/null 2>&1 &
  done
  wait
  touch "$library/.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
value() { sed -n "s/^$1=//p" "$2"; }

. "$root/bench/paired.sh"

ours() {
  QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_RUNTIME_DIR=$work/run run "$build/bin/screenshot_grid_bench" scroll "$library" "$work/index.sqlite" 2>/dev/null
}
peer_vipsthumbnail() {
  find "$library" -name '*.png' -print0 | run xargs -0 -P6 -n 100 vipsthumbnail -s 160 -o "$work/thumbs/%s.jpg" \
    >/dev/null 2>&1 || true
}
# Fresh folders on every run, so no run reuses an earlier index or thumbnail.
paired_before() {
  if [ "$1" = ours ]; then
    rm -rf "$work/config" "$work/data" "$work/cache" "$work/index.sqlite"*
    mkdir -p "$work/config" "$work/data" "$work/cache"
  else
    rm -rf "$work/thumbs"; mkdir -p "$work/thumbs"
  fi
}
paired_note() {
  local wall
  wall=$(paired_median < "$paired_dir/$1.wall")
  if [ "$1" = ours ]; then
    awk -v r="$(value requests "$paired_dir/ours.out")" -v w="$wall" 'BEGIN { printf "%.1f thumbnails/s (%d asked)", (w > 0 ? r / w : 0), r }'
  else
    awk -v n="$(find "$work/thumbs" -type f | wc -l)" -v w="$wall" 'BEGIN { printf "%.1f thumbnails/s (%d made)", (w > 0 ? n / w : 0), n }'
  fi
}
echo "Scrolling, $rounds rounds ..." >&2
paired_run "$rounds" ours peer_vipsthumbnail
cp "$paired_dir/ours.out" "$work/ours.txt"
paired_head
paired_print "screenshot grid, $files screenshots" "ours:orvanta (first cells and full scroll)" \
  "peer_vipsthumbnail:vipsthumbnail -s 160, 6 jobs"
echo
du_bytes=$(find "$library" -name '*.png' -print0 | du -cb --files0-from=- | tail -1 | cut -f1)

awk -v n="$(value screenshots "$work/ours.txt")" -v first="$(value first_seconds "$work/ours.txt")" -v cells="$(value first_cells "$work/ours.txt")" \
    -v scroll="$(value scroll_seconds "$work/ours.txt")" -v requests="$(value requests "$work/ours.txt")" \
    -v cancelled="$(value cancelled "$work/ours.txt")" -v peak="$(value peak_kib "$work/ours.txt")" \
    -v bytes="$(value select_bytes "$work/ours.txt")" -v size="$(value select_seconds "$work/ours.txt")" \
    -v du="$du_bytes" 'BEGIN {
  printf "screenshot grid over %d screenshots, from the last run of ours (pinned to one core)\n", n
  printf "  first screen of cells (%d)   %8.2f s\n", cells, first
  printf "  full scroll                  %8.2f s  %8.1f thumbnails/s  (%d asked, %d cancelled)\n", scroll, requests / scroll, requests, cancelled
  printf "  peak resident memory         %8.1f MB\n", peak / 1024
  printf "  select-all size %.0f bytes in %.2f s; du -cb %.0f bytes; ratio %.4f\n", bytes, size, du, bytes / du
}'
