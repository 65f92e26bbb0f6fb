#!/usr/bin/env bash
# The portrait studio's analysis (reference at 2048 pixels) on generated 4000 x 3000 photos, half
# with one drawn face and half with five: ms per photo, faces found and peak memory, against the
# facedetect program (detection only: the floor) and the retouch analysis of one face (detection
# plus one face's masks: the studio's own cost per face). Whole processes for the peer; ours time
# each photo inside one process (the landmark model is read during the first photo).
# Prints ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_studio_analysis.sh [--photos N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
photos=20
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --photos) photos=$2; shift 2 ;;
    *) echo "usage: $0 [--photos N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_studio_bench
bench=$build/bin/portrait_studio_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" make "$work/photos" "$photos"
files=("$work"/photos/*.jpg)

# Mean ms and total faces of a "path faces=N ms=M" listing, the first photo left out (model reading).
summary() {
  awk '{ split($2, f, "="); split($3, m, "="); faces += f[2]; if (NR > 1) { ms += m[2]; n++ } }
       END { printf "%.1f %d\n", (n ? ms / n : 0), faces }'
}
peak_mb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%d", $1 / 1024 }'
}

read -r studio_ms studio_faces < <("$bench" studio "${files[@]}" 2>/dev/null | summary)
read -r retouch_ms retouch_faces < <("$bench" retouch "${files[@]}" 2>/dev/null | summary)
studio_mb=$(peak_mb "$bench" studio "${files[@]}")
retouch_mb=$(peak_mb "$bench" retouch "${files[@]}")

peer_faces=0
start=$(date +%s%N)
for f in "${files[@]}"; do
  n=$(facedetect "$f" 2>/dev/null | wc -l || true)
  peer_faces=$((peer_faces + n))
done
end=$(date +%s%N)
peer_ms=$(awk -v t=$(( (end - start) / 1000000 )) -v n="${#files[@]}" 'BEGIN { printf "%.1f", t / n }')
peer_mb=$(peak_mb facedetect "${files[0]}")

printf '%-22s %10s %8s %8s\n' program ms_per_photo faces peak_MB
printf '%-22s %10s %8s %8s\n' "studio analyze" "$studio_ms" "$studio_faces" "$studio_mb"
printf '%-22s %10s %8s %8s\n' "retouch analyze (1)" "$retouch_ms" "$retouch_faces" "$retouch_mb"
printf '%-22s %10s %8s %8s\n' "facedetect" "$peer_ms" "$peer_faces" "$peer_mb"
awk -v s="$studio_ms" -v r="$retouch_ms" -v p="$peer_ms" 'BEGIN {
  printf "studio / facedetect = %.2f   studio / retouch of one face = %.2f\n", (p > 0 ? s / p : 0), (r > 0 ? s / r : 0) }'
echo "facedetect runs as a whole process per photo (a Python start included); ours leave the first"
echo "photo (landmark model read) out of the mean. Expected faces: $(( (photos + 1) / 2 + photos / 2 * 5 ))."
