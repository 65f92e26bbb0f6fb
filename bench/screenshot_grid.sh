#!/usr/bin/env bash
# The screenshot review's grid over a generated library of 10,000 PNG screenshots of 1170 × 2532:
# the time to the first 40 cells and the peak resident memory over a full scroll (meant to stay
# within about 100 MB of the start), against vipsthumbnail -s 160 over the same files as the
# decode ceiling; and the size of selecting all 10,000 against du -cb. Prints figures and ratios;
# asserts nothing. Not run by ctest. Runs on cores 2-7.
#
#   bench/screenshot_grid.sh [--build DIR] [--files N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=10000
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--files N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" screenshot_grid_bench >/dev/null
run() { taskset -c 2-7 env OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OPENCV_FOR_THREADS_NUM=1 "$@"; }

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
QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
  XDG_RUNTIME_DIR=$work/run run "$build/bin/screenshot_grid_bench" scroll "$library" "$work/index.sqlite" \
  >"$work/ours.txt" 2>/dev/null

mkdir -p "$work/thumbs"
start=$(date +%s.%N)
find "$library" -name '*.png' -print0 | run xargs -0 -P6 -n 100 vipsthumbnail -s 160 -o "$work/thumbs/%s.jpg" \
  >/dev/null 2>&1 || true
vips_seconds=$(echo "$(date +%s.%N) - $start" | bc)
du_bytes=$(find "$library" -name '*.png' -print0 | du -cb --files0-from=- | tail -1 | cut -f1)

awk -v n="$(value screenshots "$work/ours.txt")" -v first="$(value first_seconds "$work/ours.txt")" -v cells="$(value first_cells "$work/ours.txt")" \
    -v scroll="$(value scroll_seconds "$work/ours.txt")" -v requests="$(value requests "$work/ours.txt")" \
    -v cancelled="$(value cancelled "$work/ours.txt")" -v peak="$(value peak_kib "$work/ours.txt")" \
    -v bytes="$(value select_bytes "$work/ours.txt")" -v size="$(value select_seconds "$work/ours.txt")" \
    -v vips="$vips_seconds" -v du="$du_bytes" 'BEGIN {
  printf "screenshot grid over %d screenshots\n", n
  printf "  first screen of cells (%d)   %8.2f s\n", cells, first
  printf "  full scroll                  %8.2f s  %8.1f thumbnails/s  (%d asked, %d cancelled)\n", scroll, requests / scroll, requests, cancelled
  printf "  vipsthumbnail -s 160, 6 jobs %8.2f s  %8.1f thumbnails/s\n", vips, n / vips
  printf "  ratio ours / vipsthumbnail   %8.2f (thumbnails per second)\n", (requests / scroll) / (n / vips)
  printf "  peak resident memory         %8.1f MB\n", peak / 1024
  printf "  select-all size %.0f bytes in %.2f s; du -cb %.0f bytes; ratio %.4f\n", bytes, size, du, bytes / du
}'
