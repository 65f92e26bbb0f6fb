#!/usr/bin/env bash
# The portrait batch on 20 generated 12 MP photos with drawn faces (one to three), one skin + shape
# recipe, through the task model: seconds and resident MB after each photo (flat from the second
# photo on when each photo's memory is returned), photos per minute, against a per-photo G'MIC
# pipeline (bilateral smoothing, JPEG at 95). Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_batch.sh [--count N] [--build DIR]
#
# Needs gmic.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=20
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--build DIR]" >&2; exit 2 ;;
  esac
done
command -v gmic >/dev/null || { echo "missing gmic" >&2; exit 1; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_batch_bench portrait_export_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

photos=()
for i in $(seq 1 "$count"); do
  photo=$(printf '%s/photo-%02d.jpg' "$work" "$i")
  "$build/bin/portrait_export_bench" photo 4000 3000 $(( (i - 1) % 3 + 1 )) "$photo" 2>/dev/null
  photos+=("$photo")
done

echo "ours: seconds rss_mb per photo"
start=$(date +%s.%N)
"$build/bin/portrait_batch_bench" "${photos[@]}" 2>&1 | grep -v XDG_RUNTIME_DIR
ours=$(echo "$(date +%s.%N) - $start" | bc)

start=$(date +%s.%N)
for photo in "${photos[@]}"; do
  gmic -input "$photo" -bilateral 10,20 -output "$work/gmic.jpg,95" >/dev/null 2>&1
done
theirs=$(echo "$(date +%s.%N) - $start" | bc)
awk -v n="$count" -v a="$ours" -v b="$theirs" 'BEGIN {
  printf "\nphotos per minute: ours %.2f, gmic %.2f; gmic/ours %.2f\n", n * 60 / a, n * 60 / b, a / b }'
