#!/usr/bin/env bash
# The portrait analysis of the astronaut fixture pasted into 2048 x 2048 and 4000 x 3000 photos:
# landmark detection, mask analysis and full-size mask rendering in ms, and peak memory, against
# the facedetect program (0.1, OpenCV's Haar cascade) finding the faces of the same files.
# Prints ratios; asserts nothing. Not run by ctest.
#
#   bench/portrait_analysis_bench.sh [--build DIR] [--repeats N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
repeats=3
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--repeats N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_analysis_bench
bench=$build/bin/portrait_analysis_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Wall milliseconds of the fastest of three runs of a command.
best_ms() {
  local best=
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

peak_kb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}

printf '%-10s %6s %12s %12s %10s %10s %12s %10s %12s %10s\n' size faces detect_ms analyse_ms render_ms process_ms peak_MB facedetect_ms peak_MB time_ratio
for size in 2048x2048 4000x3000; do
  w=${size%x*}; h=${size#*x}
  photo=$work/portrait-$size.jpg
  "$bench" make "$w" "$h" "$root/tests/data/portrait/astronaut.jpg" "$photo"
  line=$("$bench" run "$photo" "$repeats" 2>/dev/null)
  faces=$(sed -n 's/.*faces=\([0-9]*\).*/\1/p' <<<"$line")
  detect=$(sed -n 's/.* detection_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  analyse=$(sed -n 's/.*analysis_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  render=$(sed -n 's/.*render_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  ours_ms=$(best_ms "$bench" run "$photo" 1)
  ours_kb=$(peak_kb "$bench" run "$photo" 1)
  peer_ms=$(best_ms facedetect "$photo")
  peer_kb=$(peak_kb facedetect "$photo")
  ratio=$(awk -v a="$detect" -v b="$peer_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-10s %6s %12s %12s %10s %10s %12s %10s %12s %10s\n' "$size" "$faces" "$detect" "$analyse" "$render" "$ours_ms" \
    "$((ours_kb / 1024))" "$peer_ms" "$((peer_kb / 1024))" "$ratio"
done
echo "detect_ms: our validated landmark detection (model already read); process_ms: one whole run of our"
echo "program with the model read and one analysis; facedetect_ms: one whole run of facedetect (a Python"
echo "start included). time_ratio = detect_ms / facedetect_ms (below 1: ours faster)."
