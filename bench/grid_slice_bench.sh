#!/usr/bin/env bash
# Grid slice, 4 x 4 tiles of a 48-megapixel and a 12-megapixel noisy JPEG: our engine
# (grid_slice_bench) against ImageMagick 6.9 (`convert -crop 4x4@ +repage -sampling-factor 4:2:0
# -quality 94`) and libvips 8.14 (`vips extract_area` per tile, then Q=94 with subsample-mode=on):
# the same tiles in the same order, and the same JPEG quality and 4:2:0 chroma sampling as ours
# (at quality 90 and above both peers keep full chroma unless told, which on this noisy input
# is about 11 dB of PSNR apart). Paired (bench/paired.sh, --runs rounds,
# at least 5): whole processes in alternating rounds, each free on every allowed core and pinned
# to one; the rows print the medians of wall time, one-core wall time, processor time (user +
# system) and peak memory, with the median and spread of the per-round ratios ours/peer. Notes:
# the mean and lowest PSNR of every tile against the same crop of the decoded source, and the
# tiles' chroma sampling. Prints
# tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/grid_slice_bench.sh [--runs N] [--build DIR]
#
# ImageMagick runs under Debian's resource policy (/etc/ImageMagick-6/policy.xml: 256 MiB of
# memory, 512 MiB of map and 16 KP width by default; beyond that it spills its pixel cache to
# disk), which the table names with the figures it read.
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
ORVANTA_BUILD_DIR=$build "$root/scripts/build" grid_slice_bench
bench=$build/bin/grid_slice_bench
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
for tool in vips vipsheader "$convert" compare identify taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

policy=$("$convert" -list resource 2>/dev/null | awk '/Memory|Map|Width|Height|Disk/ { printf "%s %s %s; ", $1, $2, $3 }')
echo "ImageMagick: $("$convert" -version | head -1 | cut -d' ' -f2-3); resources: $policy"
echo "libvips: $(vips --version)"

# Noisy photo-like JPEGs: gradients plus Gaussian noise, quality 95 as from a camera.
make_input() { # name width height
  vips gaussnoise "$work/noise.v" "$2" "$3" --sigma 40 --mean 128
  vips xyz "$work/xyz.v" "$2" "$3"
  vips extract_band "$work/xyz.v" "$work/x.v" 0
  vips linear "$work/x.v" "$work/ramp.v" "$(awk -v w="$2" 'BEGIN { print 255 / w }')" 0
  vips add "$work/noise.v" "$work/ramp.v" "$work/sum.v"
  vips linear "$work/sum.v" "$work/half.v" 0.5 0 --uchar
  vips bandjoin "$work/half.v $work/noise.v $work/ramp.v" "$work/rgb.v"
  vips cast "$work/rgb.v" "$work/$1.v" uchar
  vips jpegsave "$work/$1.v" "$work/$1.jpg" --Q 95
  rm -f "$work"/*.v
}

. "$root/bench/paired.sh"

psnr_of() { # folder-with-tiles-in-order source
  local i=0 sum=0 low=1000 w h tw th
  w=$(vipsheader -f width "$2"); h=$(vipsheader -f height "$2")
  tw=$((w / 4)); th=$((h / 4))
  vips copy "$2" "$work/src.v"
  for tile in $(ls "$1" | sort); do
    local x=$(( (i % 4) * tw )) y=$(( (i / 4) * th ))
    vips extract_area "$work/src.v" "$work/ref.png" $x $y $tw $th
    local p
    p=$(compare -metric PSNR "$1/$tile" "$work/ref.png" null: 2>&1 | awk '{ print $1 }')
    sum=$(awk -v s="$sum" -v p="$p" 'BEGIN { print s + p }')
    low=$(awk -v l="$low" -v p="$p" 'BEGIN { print (p < l) ? p : l }')
    i=$((i + 1))
  done
  rm -f "$work/src.v" "$work/ref.png"
  awk -v s="$sum" -v n="$i" -v l="$low" 'BEGIN { printf "%.2f %.2f", s / n, l }'
}

ours() { "$bench" "$src" "$work/ours" 4 4; }
peer_magick() { "$convert" "$src" -crop 4x4@ +repage -sampling-factor 4:2:0 -quality 94 \
  "$work/peer_magick/t-%02d.jpg"; }
peer_vips() {
  local w h tw th i
  w=$(vipsheader -f width "$src"); h=$(vipsheader -f height "$src"); tw=$((w / 4)); th=$((h / 4))
  for i in $(seq 0 15); do
    vips extract_area "$src" "$work/peer_vips/t-$(printf %02d "$i").jpg[Q=94,subsample-mode=on]" $(( (i % 4) * tw )) $(( (i / 4) * th )) $tw $th
  done
}
paired_before() { rm -rf "${work:?}/$1"; mkdir "$work/$1"; }
paired_note() {
  psnr_of "$work/$1" "$src" | awk '{ printf "PSNR mean %s, lowest %s", $1, $2 }'
  echo ", sampling $(identify -format '%[jpeg:sampling-factor]' "$(ls "$work/$1"/*.jpg | head -n 1)")"
}

paired_head
for spec in "48mp 8000 6000" "12mp 4000 3000"; do
  set -- $spec
  name=$1
  echo "Generating $name ($2x$3) ..." >&2
  make_input "$name" "$2" "$3"
  src=$work/$name.jpg
  echo "Slicing $name, $runs rounds ..." >&2
  paired_run "$runs" ours peer_magick peer_vips
  paired_print "4 x 4 tiles of $name, q94" "ours:orvanta" "peer_magick:convert -crop 4x4@ +repage" \
    "peer_vips:vips extract_area per tile"
  rm -f "$src"
done
