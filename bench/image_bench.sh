#!/usr/bin/env bash
# Compares our image compression with jpegoptim -m and libjpeg-turbo's cjpeg -optimize
# (baseline and progressive) at the same qualities, our target-size search with jpegoptim
# --size, and our format conversion with vips, on photo-like 12 MP pictures generated here
# (JPEG at quality 95, as from a camera). Levels: processor time of whole processes in
# alternating rounds (--runs, at least 5), medians and the spread of the per-round ratios,
# bytes against ours and mean SSIM of the luma against the decoded input (8 x 8 windows; an
# output of another pixel size is scaled back first). Target sizes and conversion: wall-clock
# seconds per image of one run and, for target sizes, how many outputs are at or under their
# target. Then the HEIC quality calibration table (image_bench heic-calibration). Prints
# tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/image_bench.sh [--count N] [--megapixels M] [--runs N] [--levels-only] [--build DIR] [--bin DIR]
#
# --bin takes image_bench from another folder (an earlier build, say).
# Needs djpeg, cjpeg (libjpeg-turbo-progs), jpegoptim, vips (libvips-tools) and a build
# with bench/image_bench; scripts/install-deps --bench installs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=16
megapixels=12
runs=5
levels_only=
bin=
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --megapixels) megapixels=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --levels-only) levels_only=1; shift ;;
    *) echo "usage: $0 [--count N] [--megapixels M] [--runs N] [--levels-only] [--build DIR] [--bin DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
if [ -z "$bin" ]; then
  ORVANTA_BUILD_DIR=$build "$root/scripts/build" image_bench
  bin=$build/bin
fi
bench=$bin/image_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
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

# Levels: ours against jpegoptim -m (one process over all images, as ours) and cjpeg
# (djpeg | cjpeg per image), in $runs rounds, the order turning each round. Processor time
# (user + system of the whole processes); each peer row gives the median of the per-round
# ratios ours/peer and their spread (lowest-highest), and its bytes against ours. Ours and the
# peers encode the same decoded pixels at the same quality, so equal SSIM means equal quality.
cpu_of() { # COMMAND...: runs it, prints its user + system seconds
  local TIMEFORMAT='%U %S'
  { time "$@" > /dev/null 2> "$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }; } 2>&1 |
    awk '{ printf "%.3f\n", $1 + $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
run_ours() { "$bench" level "$name" "$work/out-ours" "${inputs[@]}" > "$work/outputs-ours"; }
run_jpegoptim() {
  jpegoptim -q -f --strip-all -m"$quality" -d "$work/out-jpegoptim" "${inputs[@]}" > /dev/null
  printf '%s\n' "${inputs[@]}" | sed "s|.*/|$work/out-jpegoptim/|" > "$work/outputs-jpegoptim"
}
run_cjpeg() { # MODE
  local input out
  : > "$work/outputs-cjpeg-$1"
  for input in "${inputs[@]}"; do
    out=$work/out-cjpeg-$1/$(basename "$input")
    if [ "$1" = progressive ]; then
      djpeg "$input" | cjpeg -quality "$quality" -optimize -progressive -outfile "$out"
    else
      djpeg "$input" | cjpeg -quality "$quality" -optimize -outfile "$out"
    fi
    echo "$out" >> "$work/outputs-cjpeg-$1"
  done
}
run_cjpeg-baseline() { run_cjpeg baseline; }
run_cjpeg-progressive() { run_cjpeg progressive; }
tools=(ours jpegoptim cjpeg-baseline cjpeg-progressive)
sum_bytes() { local total=0 out; while IFS= read -r out; do total=$(( total + $(stat -c %s "$out") )); done < "$1"; echo "$total"; }
mean_ssim() {
  local total=0 i=0 out
  while IFS= read -r out; do
    total=$(awk -v a="$total" -v b="$("$bench" ssim "${inputs[$i]}" "$out" 2>/dev/null || echo 0)" 'BEGIN { print a + b }')
    i=$(( i + 1 ))
  done < "$1"
  awk -v t="$total" -v n="$i" 'BEGIN { printf "%.4f", t / n }'
}

echo
printf '| %-14s | %-22s | %10s | %8s | %9s | %-17s | %6s |\n' level tool "mean bytes" "/ ours" "CPU s/img" "CPU ours/peer" SSIM
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ---------------- ------------------------ ------------ ---------- ----------- ------------------- --------
for level in light:85 standard:65 high:42; do
  name=${level%%:*}; quality=${level##*:}
  for tool in "${tools[@]}"; do : > "$work/cpu-$tool"; done
  for round in $(seq 0 $(( runs - 1 ))); do
    for k in $(seq 0 $(( ${#tools[@]} - 1 ))); do
      tool=${tools[$(( (round + k) % ${#tools[@]} ))]}
      rm -rf "$work/out-$tool"; mkdir -p "$work/out-$tool"; sync
      cpu_of "run_$tool" >> "$work/cpu-$tool"
    done
  done
  ours_bytes=$(sum_bytes "$work/outputs-ours")
  for tool in "${tools[@]}"; do
    bytes=$(sum_bytes "$work/outputs-$tool")
    cpu=$(median < "$work/cpu-$tool")
    if [ "$tool" = ours ]; then
      ratio=-
    else
      paste "$work/cpu-ours" "$work/cpu-$tool" | awk '{ if ($2 > 0) print $1 / $2 }' > "$work/ratios"
      ratio=$(printf '%.2f (%.2f-%.2f)' "$(median < "$work/ratios")" "$(sort -g "$work/ratios" | head -n 1)" \
        "$(sort -g "$work/ratios" | tail -n 1)")
    fi
    printf '| %-14s | %-22s | %10s | %8s | %9s | %-17s | %6s |\n' "$name q$quality" "$tool" "$(( bytes / count ))" \
      "$(awk -v b="$bytes" -v o="$ours_bytes" 'BEGIN { printf "%.3f", b / o }')" \
      "$(awk -v c="$cpu" -v n="$count" 'BEGIN { printf "%.3f", c / n }')" "$ratio" "$(mean_ssim "$work/outputs-$tool")"
  done
done
echo
[ -z "$levels_only" ] || exit 0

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
