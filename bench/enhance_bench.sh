#!/usr/bin/env bash
# The photo adjustment export against ImageMagick and a vips pipeline on photo-like JPEGs of
# 12, 24 and 48 MP generated here: ours exports with the film look plus the automatic
# corrections measured on the 1080 px copy; ImageMagick runs a comparable chain in one process
# (convert -modulate -brightness-contrast -unsharp 0x1.7+0.6 -quality 92); vips runs
# linear then sharpen (two processes, a .v file between them; wall times added, the larger
# peak kept). Wall time and peak RSS of whole processes, median of --runs rounds, printed as
# ratios against ours. Then the 1080 px preview (p50, p95) and the eleven look thumbnails under
# Google Benchmark. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/enhance_bench.sh [--runs N] [--sizes "12 24 48"] [--build DIR]
#
# Needs convert (imagemagick), vips (libvips-tools) and /usr/bin/time; scripts/install-deps
# --bench installs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=3
sizes="12 24 48"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--sizes \"12 24 48\"] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/enhance_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" enhance_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build enhance_bench" >&2; exit 1; }
for tool in convert vips /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

# Runs a command under /usr/bin/time; prints "seconds kilobytes", or "nan nan" when it fails
# (ImageMagick's resource policy refuses the largest pictures on some machines).
measure() {
  if /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
    tail -n 1 "$work/time"
  else
    echo "$1 failed: $(head -c 200 "$work/stderr")" >&2
    echo "nan nan"
  fi
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-6s %-8s %10s %10s %12s %12s\n' "MP" "tool" "wall s" "peak MB" "wall/ours" "peak/ours"
for mp in $sizes; do
  width=$(awk -v m="$mp" 'BEGIN { printf "%d", sqrt(m * 1e6 * 4 / 3) }')
  height=$(( width * 3 / 4 ))
  input=$work/photo-$mp.jpg
  "$bench" photo "$input" "$width" "$height" "$mp"
  declare -A wall=() peak=()
  for tool in ours convert vips; do
    : > "$work/walls"; : > "$work/peaks"
    for _ in $(seq 1 "$runs"); do
      rm -rf "$work/out"/*
      case $tool in
        ours) read -r w p < <(measure "$bench" export "$input" "$work/out") ;;
        convert) read -r w p < <(measure convert "$input" -modulate 102,112 -brightness-contrast 2x8 \
                   -unsharp 0x1.7+0.6 -quality 92 "$work/out/convert.jpg") ;;
        vips)
          read -r w1 p1 < <(measure vips linear -- "$input" "$work/out/linear.v" "1.08 1.08 1.08" "-8 -8 -8")
          read -r w2 p2 < <(measure vips sharpen "$work/out/linear.v" "$work/out/vips.jpg[Q=92]" --sigma 1.7)
          w=$(awk -v a="$w1" -v b="$w2" 'BEGIN { print a + b }')
          p=$(awk -v a="$p1" -v b="$p2" 'BEGIN { print (a > b) ? a : b }') ;;
      esac
      echo "$w" >> "$work/walls"; echo "$p" >> "$work/peaks"
    done
    wall[$tool]=$(median < "$work/walls")
    peak[$tool]=$(median < "$work/peaks")
  done
  for tool in ours convert vips; do
    awk -v mp="$mp" -v t="$tool" -v w="${wall[$tool]}" -v p="${peak[$tool]}" -v ow="${wall[ours]}" -v op="${peak[ours]}" \
      'BEGIN { printf "%-6s %-8s %10.2f %10.0f %12.2f %12.2f\n", mp, t, w, p / 1024, w / ow, p / op }'
  done
done

echo
echo "Preview at 1080 px and the eleven thumbnails (12 MP source):"
"$bench" "$work/photo-$(echo "$sizes" | awk '{ print $1 }').jpg" --benchmark_counters_tabular=true
