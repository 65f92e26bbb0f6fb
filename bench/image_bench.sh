#!/usr/bin/env bash
# Compares our image compression with libjpeg-turbo's cjpeg -optimize at the same
# qualities, our target-size search with jpegoptim --size, and our format conversion
# with vips, on photo-like 12 MP pictures generated here (JPEG at quality 95, as from a
# camera). For each tool: mean output bytes, output over input, wall-clock seconds per
# image (each tool's own decoding included), mean SSIM of the luma against the decoded
# input (8 x 8 windows; an output of another pixel size is scaled back first) and, for
# target sizes, how many outputs are at or under their target. Then the HEIC quality
# calibration table (image_bench heic-calibration). Prints tables; asserts
# nothing. Not run by ctest.
#
#   bench/image_bench.sh [--count N] [--megapixels M] [--build DIR]
#
# Needs djpeg, cjpeg (libjpeg-turbo-progs), jpegoptim, vips (libvips-tools) and a build
# with bench/image_bench; scripts/install-deps --bench installs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=30
megapixels=12
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --megapixels) megapixels=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--megapixels M] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/image_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" image_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build image_bench" >&2; exit 1; }
for tool in djpeg cjpeg jpegoptim vips; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

# 4:3 pictures of about the asked size.
width=$(awk -v m="$megapixels" 'BEGIN { printf "%d", sqrt(m * 1e6 * 4 / 3) }')
height=$(( width * 3 / 4 ))
echo "Generating $count photos of ${width}x${height} ..." >&2
inputs=()
for i in $(seq 1 "$count"); do
  "$bench" photo "$work/in/photo-$i.jpg" "$width" "$height" "$i"
  inputs+=("$work/in/photo-$i.jpg")
done
input_bytes=$(cat "${inputs[@]}" | wc -c)

now() { date +%s.%N; }

# measure NAME: reads output paths (one per input, in input order) from $work/outputs
# and $seconds, and prints a table row.
row() { # CASE TOOL [TARGETS_FILE]
  local bytes=0 n=0 total_ssim=0 fit=0 i=0 out score target
  while IFS= read -r out; do
    bytes=$(( bytes + $(stat -c %s "$out") ))
    score=$("$bench" ssim "${inputs[$i]}" "$out" 2>/dev/null || echo 0)
    total_ssim=$(awk -v a="$total_ssim" -v b="$score" 'BEGIN { print a + b }')
    if [ $# -ge 3 ]; then
      target=$(sed -n "$(( i + 1 ))p" "$3")
      [ "$(stat -c %s "$out")" -le "$target" ] && fit=$(( fit + 1 ))
    fi
    n=$(( n + 1 )); i=$(( i + 1 ))
  done < "$work/outputs"
  local fits=-
  [ $# -ge 3 ] && fits="$fit/$n"
  printf '| %-12s | %-48s | %10s | %6s | %7s | %6s | %5s |\n' "$1" "$2" \
    "$(( bytes / n ))" \
    "$(awk -v o="$bytes" -v i="$input_bytes" 'BEGIN { printf "%.3f", o / i }')" \
    "$(awk -v s="$seconds" -v n="$n" 'BEGIN { printf "%.3f", s / n }')" \
    "$(awk -v t="$total_ssim" -v n="$n" 'BEGIN { printf "%.4f", t / n }')" "$fits"
}

printf '| %-12s | %-48s | %10s | %6s | %7s | %6s | %5s |\n' case tool "mean bytes" "out/in" "s/image" SSIM fit
printf '|%s|%s|%s|%s|%s|%s|%s|\n' -------------- -------------------------------------------------- ------------ -------- --------- -------- -------
printf '| %-12s | %-48s | %10s | %6s | %7s | %6s | %5s |\n' input "($count JPEG q95, ${width}x${height})" \
  "$(( input_bytes / count ))" 1.000 - 1.0000 -

for level in light:85 standard:65 high:42; do
  name=${level%%:*}; quality=${level##*:}
  mkdir -p "$work/ours-$name"
  start=$(now)
  "$bench" level "$name" "$work/ours-$name" "${inputs[@]}" > "$work/outputs"
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  row "$name q$quality" "orvanta"

  for mode in baseline progressive; do
    flags=(-quality "$quality" -optimize)
    [ "$mode" = progressive ] && flags+=(-progressive)
    mkdir -p "$work/cjpeg-$name-$mode"
    : > "$work/outputs"
    start=$(now)
    for input in "${inputs[@]}"; do
      out=$work/cjpeg-$name-$mode/$(basename "$input")
      djpeg "$input" | cjpeg "${flags[@]}" -outfile "$out"
      echo "$out" >> "$work/outputs"
    done
    seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    row "$name q$quality" "djpeg | cjpeg ${flags[*]:2}"
  done
done

# Target sizes: a third of each input, in whole KiB since jpegoptim counts in KiB.
: > "$work/targets"
for input in "${inputs[@]}"; do
  echo $(( $(stat -c %s "$input") / 3 / 1024 * 1024 )) >> "$work/targets"
done
mkdir -p "$work/ours-target" "$work/jpegoptim"
: > "$work/outputs"
start=$(now)
i=0
for input in "${inputs[@]}"; do
  target=$(sed -n "$(( i + 1 ))p" "$work/targets")
  "$bench" target "$target" "$work/ours-target" "$input" >> "$work/outputs"
  i=$(( i + 1 ))
done
seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
row "target 1/3" "orvanta" "$work/targets"

: > "$work/outputs"
start=$(now)
i=0
for input in "${inputs[@]}"; do
  target=$(sed -n "$(( i + 1 ))p" "$work/targets")
  jpegoptim -q -f --strip-all --size=$(( target / 1024 )) -d "$work/jpegoptim" "$input" > /dev/null
  echo "$work/jpegoptim/$(basename "$input")" >> "$work/outputs"
  i=$(( i + 1 ))
done
seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
row "target 1/3" "jpegoptim --size" "$work/targets"

# Format conversion.
for format in jpeg png heic pdf; do
  mkdir -p "$work/convert-$format"
  start=$(now)
  "$bench" convert "$format" "$work/convert-$format" "${inputs[@]}" > "$work/outputs"
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  if [ "$format" = pdf ]; then
    # No SSIM for a PDF here: bytes and time only.
    bytes=0
    while IFS= read -r out; do bytes=$(( bytes + $(stat -c %s "$out") )); done < "$work/outputs"
    printf '| %-12s | %-48s | %10s | %6s | %7s | %6s | %5s |\n' "to pdf" "orvanta (1800 px, q75)" \
      "$(( bytes / count ))" "$(awk -v o="$bytes" -v i="$input_bytes" 'BEGIN { printf "%.3f", o / i }')" \
      "$(awk -v s="$seconds" -v n="$count" 'BEGIN { printf "%.3f", s / n }')" - -
    printf '| %-12s | %-48s | %10s | %6s | %7s | %6s | %5s |\n' "to pdf" "vips (cannot write PDF)" - - - - -
    continue
  fi
  row "to $format" "orvanta"

  mkdir -p "$work/vips-$format"
  : > "$work/outputs"
  case "$format" in
    jpeg) extension=jpg; save=(jpegsave --Q 85 --optimize-coding --strip) ;;
    png) extension=png; save=(pngsave --strip) ;;
    heic) extension=heic; save=(heifsave --Q 85 --compression hevc --strip) ;;
  esac
  start=$(now)
  for input in "${inputs[@]}"; do
    out=$work/vips-$format/$(basename "$input" .jpg).$extension
    vips "${save[0]}" "$input" "$out" "${save[@]:1}"
    echo "$out" >> "$work/outputs"
  done
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  row "to $format" "vips ${save[*]}"
done

# HEIC quality calibration: what libheif's encoder quality gives against JPEG at the
# conversion quality, at the same look (SSIM of a 1000 px render). The conversion's
# quality mapping is chosen from this table: no larger than JPEG, SSIM within 0.005.
calibration_inputs=("${inputs[@]:0:6}")
echo
echo "HEIC calibration on ${#calibration_inputs[@]} photos (SSIM of 1000 px renders against the source):"
"$bench" heic-calibration "${calibration_inputs[@]}"
