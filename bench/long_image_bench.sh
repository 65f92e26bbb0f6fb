#!/usr/bin/env bash
# Times the long-image stitcher against ImageMagick (convert -append -quality 92) and libvips
# (vips arrayjoin --across 1) on generated screenshots: six 1080x2400 PNGs and thirty 1290x2796,
# seams kept. Then the seam detector: ms per automatic seam and the share of 200 generated pairs
# (a header over a known overlap) found within 2 px and within one sampled row of the detector. Prints ratios (ours over the peer); asserts
# nothing. Not run by ctest.
#
#   bench/long_image_bench.sh [--dir PATH] [--build DIR]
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

bench=$build/bin/long_image_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" long_image_bench >/dev/null
work=$(mktemp -d "$dir/long-image-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

# measure COMMAND...: "seconds peakKiB"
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

row() { # label ours-s ours-k peer-s peer-k
  printf "%-44s %8s %8s %6s %10s %10s %6s\n" "$1" "$2" "$4" \
    "$(awk -v a="$2" -v b="$4" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$3" "$5" \
    "$(awk -v a="$3" -v b="$5" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
}

echo "generating screenshots…" >&2
make_set() { # name count width height
  local files=()
  for i in $(seq 1 "$2"); do
    convert -seed "$i" -size "$(($3 / 4))x$(($4 / 4))" plasma:fractal -resize "$3x$4!" "$work/$1-$i.png"
    files+=("$work/$1-$i.png")
  done
  echo "${files[@]}"
}
read -r -a six <<<"$(make_set six 6 1080 2400)"
read -r -a thirty <<<"$(make_set thirty 30 1290 2796)"

printf "%-44s %8s %8s %6s %10s %10s %6s\n" case "ours s" "peer s" ratio "ours KiB" "peer KiB" ratio
for set in six thirty; do
  declare -n files=$set
  read -r os ok < <(measure "$bench" stitch "$work/out" "${files[@]}")
  read -r cs ck < <(measure convert "${files[@]}" -append -quality 92 "$work/out/peer.jpg")
  row "$set images vs convert -append" "$os" "$ok" "$cs" "$ck"
  read -r vs vk < <(measure vips arrayjoin "${files[*]}" "$work/out/vips.jpg[Q=92]" --across 1)
  row "$set images vs vips arrayjoin" "$os" "$ok" "$vs" "$vk"
  rm -f "$work"/out/*
done

read -r ms share row < <("$bench" seams 200)
echo "automatic seams: $ms ms per seam; of 200 pairs $share within 2 px, $row within one sampled row (34 px)"
