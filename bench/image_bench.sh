#!/usr/bin/env bash
# Compares our image compression with jpegoptim -m and libjpeg-turbo's cjpeg -optimize
# (baseline and progressive) at the same qualities, our target-size search with jpegoptim
# --size, and our format conversion with vips, on photo-like 12 MP pictures generated here
# (JPEG at quality 95, as from a camera). Every comparison is paired (bench/paired.sh, --runs
# rounds, at least 5): whole processes in alternating rounds, each free on every allowed core
# and pinned to one; the rows print the medians of wall time, one-core wall time, processor
# time (user + system) and peak memory, with the median and spread of the per-round ratios
# ours/peer. Notes: mean bytes per image, bytes against the input (levels: against ours), mean
# SSIM of the luma against the decoded input (8 x 8 windows; an output of another pixel size is
# scaled back first) and, for target sizes, how many outputs are at or under their target.
# Ours and the peers encode the same decoded pixels at the same quality, so equal SSIM means
# equal quality. Then the HEIC quality calibration table (image_bench heic-calibration).
# Prints tables; asserts nothing. Not run by ctest.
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
for tool in djpeg cjpeg jpegoptim vips taskset /usr/bin/time; do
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

. "$root/bench/paired.sh"

# The outputs a tool listed (one path per input, in input order) in $work/outputs-TOOL.
outputs_of() { echo "$work/outputs-$1"; }
sum_bytes() { local total=0 out; while IFS= read -r out; do total=$(( total + $(stat -c %s "$out") )); done < "$1"; echo "$total"; }
mean_ssim() {
  local total=0 i=0 out
  while IFS= read -r out; do
    total=$(awk -v a="$total" -v b="$("$bench" ssim "${inputs[$i]}" "$out" 2>/dev/null || echo 0)" 'BEGIN { print a + b }')
    i=$(( i + 1 ))
  done < "$1"
  awk -v t="$total" -v n="$i" 'BEGIN { printf "%.4f", t / n }'
}
fitting() { # OUTPUTS TARGETS: how many outputs are at or under their target
  local fit=0 n=0 out target
  while IFS= read -r out && IFS= read -r target <&3; do
    [ "$(stat -c %s "$out")" -le "$target" ] && fit=$(( fit + 1 ))
    n=$(( n + 1 ))
  done < "$1" 3< "$2"
  echo "$fit/$n"
}
# Bytes per image, against REFERENCE_BYTES (the input's or ours), and SSIM.
bytes_note() { # TOOL REFERENCE_BYTES
  local bytes
  bytes=$(sum_bytes "$(outputs_of "$1")")
  awk -v b="$bytes" -v r="$2" -v n="$count" 'BEGIN { printf "%d B/image, %.3f", b / n, b / r }'
}
paired_before() { rm -rf "$work/out-$1"; mkdir -p "$work/out-$1"; sync; }

echo "$count JPEG q95 photos of ${width}x${height}, $(( input_bytes / count )) bytes each on average"
echo
paired_head

# Levels: ours against jpegoptim -m (one process over all images, as ours) and cjpeg
# (djpeg | cjpeg per image). Notes: bytes against ours.
ours() { "$bench" level "$name" "$work/out-ours" "${inputs[@]}" > "$work/outputs-ours"; }
peer_jpegoptim() {
  jpegoptim -q -f --strip-all -m"$quality" -d "$work/out-peer_jpegoptim" "${inputs[@]}" > /dev/null
  printf '%s\n' "${inputs[@]}" | sed "s|.*/|$work/out-peer_jpegoptim/|" > "$work/outputs-peer_jpegoptim"
}
cjpeg_run() { # MODE
  local input out tool=peer_cjpeg_$1
  : > "$work/outputs-$tool"
  for input in "${inputs[@]}"; do
    out=$work/out-$tool/$(basename "$input")
    if [ "$1" = progressive ]; then
      djpeg "$input" | cjpeg -quality "$quality" -optimize -progressive -outfile "$out"
    else
      djpeg "$input" | cjpeg -quality "$quality" -optimize -outfile "$out"
    fi
    echo "$out" >> "$work/outputs-$tool"
  done
}
peer_cjpeg_baseline() { cjpeg_run baseline; }
peer_cjpeg_progressive() { cjpeg_run progressive; }
paired_note() {
  echo "$(bytes_note "$1" "$(sum_bytes "$(outputs_of ours)")") of ours, SSIM $(mean_ssim "$(outputs_of "$1")")"
}
for level in light:85 standard:65 high:42; do
  name=${level%%:*}; quality=${level##*:}
  echo "Level $name, $runs rounds ..." >&2
  paired_run "$runs" ours peer_jpegoptim peer_cjpeg_baseline peer_cjpeg_progressive
  paired_print "level $name q$quality, $count images" "ours:orvanta" "peer_jpegoptim:jpegoptim -m$quality" \
    "peer_cjpeg_baseline:djpeg | cjpeg -optimize" "peer_cjpeg_progressive:djpeg | cjpeg -optimize -progressive"
done
[ -z "$levels_only" ] || exit 0

# Target sizes: a third of each input, in whole KiB since jpegoptim counts in KiB.
: > "$work/targets"
for input in "${inputs[@]}"; do
  echo $(( $(stat -c %s "$input") / 3 / 1024 * 1024 )) >> "$work/targets"
done
ours_target() {
  local input target
  : > "$work/outputs-ours_target"
  while IFS= read -r input && IFS= read -r target <&3; do
    "$bench" target "$target" "$work/out-ours_target" "$input" >> "$work/outputs-ours_target"
  done < <(printf '%s\n' "${inputs[@]}") 3< "$work/targets"
}
peer_jpegoptim_size() {
  local input target
  : > "$work/outputs-peer_jpegoptim_size"
  while IFS= read -r input && IFS= read -r target <&3; do
    jpegoptim -q -f --strip-all --size=$(( target / 1024 )) -d "$work/out-peer_jpegoptim_size" "$input" > /dev/null
    echo "$work/out-peer_jpegoptim_size/$(basename "$input")" >> "$work/outputs-peer_jpegoptim_size"
  done < <(printf '%s\n' "${inputs[@]}") 3< "$work/targets"
}
paired_note() {
  echo "$(bytes_note "$1" "$input_bytes") of the input, SSIM $(mean_ssim "$(outputs_of "$1")"), fit $(fitting "$(outputs_of "$1")" "$work/targets")"
}
echo "Target sizes, $runs rounds ..." >&2
paired_run "$runs" ours_target peer_jpegoptim_size
paired_print "target 1/3 of the input" "ours_target:orvanta" "peer_jpegoptim_size:jpegoptim --size"

# Format conversion: ours against vips per image; vips cannot write PDF, so ours alone for it.
ours_convert() { "$bench" convert "$format" "$work/out-ours_convert" "${inputs[@]}" > "$work/outputs-ours_convert"; }
peer_vips() {
  local input out
  : > "$work/outputs-peer_vips"
  for input in "${inputs[@]}"; do
    out=$work/out-peer_vips/$(basename "$input" .jpg).$extension
    vips "${save[0]}" "$input" "$out" "${save[@]:1}"
    echo "$out" >> "$work/outputs-peer_vips"
  done
}
paired_note() { echo "$(bytes_note "$1" "$input_bytes") of the input, SSIM $(mean_ssim "$(outputs_of "$1")")"; }
for format in jpeg png heic; do
  case "$format" in
    jpeg) extension=jpg; save=(jpegsave --Q 85 --optimize-coding --strip); label="vips jpegsave Q85 optimized, stripped" ;;
    png) extension=png; save=(pngsave --strip); label="vips pngsave --strip" ;;
    heic) extension=heic; save=(heifsave --Q 85 --compression hevc --strip); label="vips heifsave Q85 hevc, stripped" ;;
  esac
  echo "Converting to $format, $runs rounds ..." >&2
  paired_run "$runs" ours_convert peer_vips
  paired_print "to $format, $count images" "ours_convert:orvanta" "peer_vips:$label"
done
# PDF: ours alone, one run (no peer, so no pinned run or ratio).
paired_before ours_convert
/usr/bin/time -f '%e %U %S %M' -o "$work/pdf.time" "$bench" convert pdf "$work/out-ours_convert" "${inputs[@]}" \
  > "$work/outputs-ours_convert"
read -r wall user system peak < "$work/pdf.time"
echo
awk -v w="$wall" -v u="$user" -v s="$system" -v k="$peak" -v n="$count" -v note="$(bytes_note ours_convert "$input_bytes")" \
  'BEGIN { printf "to pdf, %d images, orvanta (1800 px, q75), one run (vips cannot write PDF): wall %.3f s, CPU %.3f s, peak %.1f MiB, %s of the input\n", n, w, u + s, k / 1024, note }'

# HEIC quality calibration: what libheif's encoder quality gives against JPEG at the
# conversion quality, at the same look (SSIM of a 1000 px render). The conversion's
# quality mapping is chosen from this table: no larger than JPEG, SSIM within 0.005.
calibration_inputs=("${inputs[@]:0:6}")
echo
echo "HEIC calibration on ${#calibration_inputs[@]} photos (SSIM of 1000 px renders against the source):"
"$bench" heic-calibration "${calibration_inputs[@]}"
