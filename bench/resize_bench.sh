#!/usr/bin/env bash
# Crop and resize against ImageMagick's convert and vips on a generated 6000x4000 JPEG (noise,
# EXIF orientation 6): box 0.9 centred, one clockwise turn, outputs 4096x2731 and 1080x1440 at
# JPEG quality 90. Prints median milliseconds (hyperfine when installed, else a timed loop),
# peak RSS and the PSNR of each output against vips's; then the 2048 preview of the JPEG and of
# a HEIC copy against vipsthumbnail -s 2048. Prints ratios; asserts nothing. Not run by ctest.
#
#   bench/resize_bench.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=7
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" resize_bench >/dev/null
bench=$build/bin/resize_bench
for tool in convert compare vips vipsthumbnail; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
in=$work/photo.jpg
"$bench" photo "$in" 6000 4000 6
heic=$work/photo.heic
vips autorot "$in" "$heic" 2>/dev/null || heic=

# median_ms CMD...: median wall-clock milliseconds over $runs runs.
median_ms() {
  if command -v hyperfine >/dev/null; then
    hyperfine -N --runs "$runs" --export-json "$work/h.json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
    python3 -c "import json,sys; print(round(json.load(open('$work/h.json'))['results'][0]['median']*1000))"
  else
    local times=()
    for _ in $(seq "$runs"); do
      local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
      times+=($(( (e - s) / 1000000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
  fi
}
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 || true; }

printf '%-22s %10s %10s %10s %10s %10s %10s %8s %8s\n' case ours_ms convert_ms vips_ms ours_kb convert_kb vips_kb psnr_cv psnr_ov
for size in 4096x2731 1080x1440; do
  w=${size%x*}; h=${size#*x}
  mkdir -p "$work/ours"
  # Upright 4000x6000 after the tag, one more turn gives 6000x4000; box 0.9 = 5400x3600 from (300, 200).
  cv=(convert "$in" -auto-orient -rotate 90 -crop 5400x3600+300+200 +repage -resize "${w}x${h}!" -strip -quality 90 "$work/convert.jpg")
  vp=(sh -c "vips autorot '$in' '$work/up.v' && vips rot '$work/up.v' '$work/r.v' d90 && vips extract_area '$work/r.v' '$work/c.v' 300 200 5400 3600 && vips resize '$work/c.v' '$work/vips.jpg[Q=90,strip]' $(python3 -c "print($w/5400)") --vscale $(python3 -c "print($h/3600)")")
  ours=("$bench" resize "$in" "$work/ours" "$w" "$h" 1 0.9)
  t_o=$(median_ms "${ours[@]}"); t_c=$(median_ms "${cv[@]}"); t_v=$(median_ms "${vp[@]}")
  m_o=$(peak_kb "${ours[@]}"); m_c=$(peak_kb "${cv[@]}"); m_v=$(peak_kb "${vp[@]}")
  out=$("${ours[@]}")
  printf '%-22s %10s %10s %10s %10s %10s %10s %8s %8s\n' "export $size" "$t_o" "$t_c" "$t_v" "$m_o" "$m_c" "$m_v" \
    "$(psnr "$work/convert.jpg" "$work/vips.jpg")" "$(psnr "$out" "$work/vips.jpg")"
  echo "  ratios: ours/convert $(python3 -c "print(round($t_o/max($t_c,1),2))")  ours/vips $(python3 -c "print(round($t_o/max($t_v,1),2))")"
done

for source in "$in" $heic; do
  t_o=$(median_ms "$bench" preview "$source" "$work/p.png")
  t_v=$(median_ms vipsthumbnail -s 2048 -o "$work/t.png" "$source")
  echo "preview $(basename "$source"): ours ${t_o} ms, vipsthumbnail ${t_v} ms, ratio $(python3 -c "print(round($t_o/max($t_v,1),2))")"
done
