#!/usr/bin/env bash
# Annotation export of a 4K (3840 x 2160) and a 48-megapixel (8000 x 6000) picture with 200 mixed
# layers (arrows, rectangles, highlights, texts, badges, 10 mosaics, 8 magnifiers): our renderer
# (annotation_bench export) against ImageMagick 6.9 drawing the same scene from an MVG file
# (`convert -draw` with the MVG text, as Debian's policy refuses `@scene.mvg`; each mosaic by `-region GEOMETRY -scale` down and up; ImageMagick
# has no magnifier, so its scene has 8 layers fewer). Wall time and peak RSS (GNU time), medians
# over --runs. Then milliseconds per edit step on a 1080p canvas at zoom 1 and 3 (Google
# Benchmark, no peer). Prints ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/annotation_bench.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" annotation_bench
bench=$build/bin/annotation_bench
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
command -v vips >/dev/null || { echo "missing vips: run scripts/install-deps --bench" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

echo "ImageMagick: $("$convert" -version | head -1 | cut -d' ' -f2-3)"
printf '\n%-8s %-12s %10s %10s %12s\n' picture program "wall s" "peak MiB" "wall vs ours"
for spec in "4k 3840 2160" "48mp 8000 6000"; do
  set -- $spec
  name=$1 w=$2 h=$3
  vips gaussnoise "$work/n.v" "$w" "$h" --sigma 30 --mean 128
  vips bandjoin "$work/n.v $work/n.v $work/n.v" "$work/rgb.v"
  vips cast "$work/rgb.v" "$work/$name.v" uchar
  vips jpegsave "$work/$name.v" "$work/$name.jpg" --Q 92
  rm -f "$work"/*.v
  "$bench" mvg "$w" "$h" "$work/scene.mvg" "$work/regions.txt"
  magick_args=("$work/$name.jpg")
  while read -r geometry block; do
    percent=$(awk -v b="$block" 'BEGIN { printf "%.4f", 100 / b }')
    magick_args+=(-region "$geometry" -scale "${percent}%" -scale "$(awk -v p="$percent" 'BEGIN { printf "%.4f", 10000 / p }')%")
  done < "$work/regions.txt"
  # Debian's policy refuses "@file" arguments, so the scene goes in as the text itself.
  magick_args+=(+region -draw "$(cat "$work/scene.mvg")" -quality 94 "$work/im.jpg")
  for program in ours magick; do
    : > "$work/walls"; : > "$work/rss"
    for _ in $(seq 1 "$runs"); do
      rm -rf "$work/out"; mkdir "$work/out"
      if [ "$program" = ours ]; then
        /usr/bin/time -f '%e %M' -o "$work/t" "$bench" export "$work/$name.jpg" "$work/out" >/dev/null
      else
        /usr/bin/time -f '%e %M' -o "$work/t" "$convert" "${magick_args[@]}"
      fi
      read -r wall rss < "$work/t"
      echo "$wall" >> "$work/walls"; echo "$rss" >> "$work/rss"
    done
    eval "wall_$program=$(median < "$work/walls")"
    eval "rss_$program=$(median < "$work/rss")"
  done
  for program in ours magick; do
    wall=$(eval echo "\$wall_$program"); rss=$(eval echo "\$rss_$program")
    printf '%-8s %-12s %10.2f %10.1f %12.2f\n' "$name" "$program" "$wall" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" \
      "$(awk -v a="$wall" -v b="$wall_ours" 'BEGIN { print (b > 0) ? a / b : 0 }')"
  done
  rm -f "$work/$name.jpg"
done

echo
echo "Edit steps on a 1080p canvas with the 200-layer scene (one drag step and its repaint):"
"$bench" --benchmark_min_time=4
