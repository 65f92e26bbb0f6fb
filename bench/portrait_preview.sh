#!/usr/bin/env bash
# The portrait studio's preview renders at 1280, 2560 and full size (p50 and p95 over --runs) and
# its full-size export, on generated 12 MP and 24 MP portraits with 1 to 3 faces, with peak RSS
# (GNU time); beside `vipsthumbnail --size 2560` (libvips-tools) as the floor of decoding the same
# photo to 2560. Prints ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_preview.sh [--runs N] [--build DIR]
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

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_preview_bench
bench=$build/bin/portrait_preview_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config

median_ms() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

for spec in "4000 3000 1" "4000 3000 3" "6000 4000 1" "6000 4000 3"; do
  set -- $spec
  photo=$work/portrait-$1x$2-$3.jpg
  "$bench" generate "$photo" "$1" "$2" "$3"
  echo "== $1 x $2, $3 face(s)"
  /usr/bin/time -f "peak_rss_kb %M" -o "$work/time" "$bench" run "$photo" "$runs" | tee "$work/ours"
  cat "$work/time"
  vips=$(for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    vipsthumbnail --size 2560 -o "$work/thumb.jpg" "$photo"
    echo $(( ($(date +%s%N) - start) / 1000000 ))
  done | median_ms)
  echo "vipsthumbnail_2560_ms $vips"
  awk -v v="$vips" '/preview_2560_p50_ms|preview_1280_p50_ms|preview_full_p50_ms/ {
    printf "%s / vipsthumbnail 2560: %.1fx\n", $1, ($2 / (v > 0 ? v : 1)) }' "$work/ours"
done
