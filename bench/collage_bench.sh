#!/usr/bin/env bash
# Times the collage renderer on nine generated 4032x3024 JPEGs on the poster canvas against
# ImageMagick's montage (-tile 3x3 -geometry 314x404+6+6): seconds and peak resident memory,
# then the milliseconds from a slider step to the redrawn live collage. Prints ratios (ours over
# the peer); asserts nothing. Not run by ctest.
#
#   bench/collage_bench.sh [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/collage_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" collage_bench >/dev/null
work=$(mktemp -d "$dir/collage-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

echo "generating photos…" >&2
files=()
for i in $(seq 1 9); do
  convert -seed "$i" -size 1008x756 plasma:fractal -resize 4032x3024! -quality 90 "$work/photo-$i.jpg"
  files+=("$work/photo-$i.jpg")
done

measure() {
  local stats
  stats=$(mktemp)
  # A peer that refuses the job (ImageMagick's resource policy, say) shows as 0.
  if /usr/bin/time -f "%e %M" -o "$stats" "$@" >/dev/null 2>&1; then
    cat "$stats"
  else
    echo "0 0"
  fi
  rm -f "$stats"
}

read -r os ok < <(measure "$bench" render "$work/out" "${files[@]}")
read -r ps pk < <(measure montage "${files[@]}" -tile 3x3 -geometry 314x404+6+6 -quality 94 "$work/out/peer.jpg")
printf "%-40s %8s %8s %6s %10s %10s %6s\n" case "ours s" "peer s" ratio "ours KiB" "peer KiB" ratio
printf "%-40s %8s %8s %6s %10s %10s %6s\n" "nine 12 MP photos, poster vs montage" "$os" "$ps" \
  "$(awk -v a="$os" -v b="$ps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$ok" "$pk" \
  "$(awk -v a="$ok" -v b="$pk" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "live collage: $("$bench" preview "${files[@]}") ms from a slider step to the redrawn picture"
