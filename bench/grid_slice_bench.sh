#!/usr/bin/env bash
# Grid slice, 4 x 4 tiles of a 48-megapixel and a 12-megapixel noisy JPEG: our engine
# (grid_slice_bench) against ImageMagick 6.9 (`convert -crop 4x4@ +repage -quality 94`) and
# libvips 8.14 (`vips extract_area` per tile, then Q=94). Wall time and peak RSS of each whole
# run (GNU time), medians over --runs rounds, and the mean and lowest PSNR of every tile
# against the same crop of the decoded source. Prints ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/grid_slice_bench.sh [--runs N] [--build DIR]
#
# ImageMagick runs under Debian's resource policy (/etc/ImageMagick-6/policy.xml: 256 MiB of
# memory, 512 MiB of map and 16 KP width by default; beyond that it spills its pixel cache to
# disk), which the table names with the figures it read.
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
ORVANTA_BUILD_DIR=$build "$root/scripts/build" grid_slice_bench
bench=$build/bin/grid_slice_bench
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
for tool in vips vipsheader "$convert" compare /usr/bin/time; do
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

timed() { # label file -- command...
  local out=$1; shift
  /usr/bin/time -f '%e %M' -o "$out" "$@" >/dev/null
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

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

run_ours() { rm -rf "$work/ours"; mkdir "$work/ours"; timed "$2" "$bench" "$1" "$work/ours" 4 4; }
run_magick() { rm -rf "$work/im"; mkdir "$work/im"; timed "$2" "$convert" "$1" -crop 4x4@ +repage -quality 94 "$work/im/t-%02d.jpg"; }
run_vips() {
  rm -rf "$work/vips"; mkdir "$work/vips"
  cat > "$work/vips.sh" <<SH
set -e
w=\$(vipsheader -f width "$1"); h=\$(vipsheader -f height "$1"); tw=\$((w / 4)); th=\$((h / 4))
for i in \$(seq 0 15); do
  vips extract_area "$1" "$work/vips/t-\$(printf %02d \$i).jpg[Q=94]" \$(( (i % 4) * tw )) \$(( (i / 4) * th )) \$tw \$th
done
SH
  timed "$2" bash "$work/vips.sh"
}

printf '\n%-8s %-12s %10s %10s %10s %10s %12s\n' picture program "wall s" "peak MiB" "PSNR mean" "PSNR low" "wall vs ours"
for spec in "48mp 8000 6000" "12mp 4000 3000"; do
  set -- $spec
  name=$1
  echo "Generating $name ($2x$3) ..." >&2
  make_input "$name" "$2" "$3"
  src=$work/$name.jpg
  declare -A wall=() rss=()
  for program in ours magick vips; do
    : > "$work/$program.walls"; : > "$work/$program.rss"
    for _ in $(seq 1 "$runs"); do
      "run_$program" "$src" "$work/t.txt"
      read -r w m < "$work/t.txt"
      echo "$w" >> "$work/$program.walls"; echo "$m" >> "$work/$program.rss"
    done
    wall[$program]=$(median < "$work/$program.walls")
    rss[$program]=$(median < "$work/$program.rss")
  done
  for program in ours magick vips; do
    folder=$work/$program; [ "$program" = magick ] && folder=$work/im
    read -r mean low <<< "$(psnr_of "$folder" "$src")"
    printf '%-8s %-12s %10.2f %10.1f %10s %10s %12.2f\n' "$name" "$program" "${wall[$program]}" \
      "$(awk -v k="${rss[$program]}" 'BEGIN { print k / 1024 }')" "$mean" "$low" \
      "$(awk -v a="${wall[$program]}" -v b="${wall[ours]}" 'BEGIN { print (b > 0) ? a / b : 0 }')"
  done
  rm -f "$src"
done
