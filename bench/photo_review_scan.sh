#!/usr/bin/env bash
# The blur photo review's scan of a generated library of 5,000 JPEGs (480 × 360, EXIF capture
# dates, Gaussian blur of sigma 0 to 4) against a python3-opencv script doing the same work on
# the same files: each JPEG decoded, reduced to 256 pixels on its longer side and scored by the
# variance of its Laplacian, the usual blur test. Paired (bench/paired.sh, --runs rounds, at least
# 5): whole processes in alternating rounds, each free on every allowed core and pinned to one;
# the rows print the medians of wall time, one-core wall time, processor time (user + system) and
# peak memory, with the median and spread of the per-round ratios ours/peer; notes give images
# per second and what each flagged. Ours scores more than the peer: besides sharpness it measures
# exposure and looks for faces in every thumbnail. Then the time of that scoring alone, read from
# the thumbnails on disk (not timed against the peer). Then the share of a scan's time spent saving its progress and
# result after every page, at 5,000 images and at 50,000 (the 50,000-image scan is the 5,000
# one's page work ten times over, with the saves of a result list ten times as long, timed for
# real). Asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/photo_review_scan.sh [--build DIR] [--images N] [--runs N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
images=5000
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --images) images=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--images N] [--runs N]" >&2; exit 2 ;;
  esac
done

[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" photo_review_bench photo_library_seed >/dev/null
# The library is kept between runs: five generators of a fifth each, side by side.
library=$build/bench-data/photo-review-$images
if [ ! -f "$library/.complete" ]; then
  rm -rf "$library"
  part=$(( (images + 4) / 5 ))
  for i in 0 1 2 3 4; do
    count=$(( i < 4 ? part : images - 4 * part ))
    "$build/bin/photo_library_seed" "$library/part$i" "$count" --size 480x360 --max-sigma 4 --seed $((i + 1)) >/dev/null 2>&1 &
  done
  wait
  touch "$library/.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/cache" && mkdir -m 700 "$work/run"
private() {
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run \
    QT_QPA_PLATFORM=offscreen "$@"
}

value() { sed -n "s/^$1=//p" "$2"; }

cat >"$work/laplacian.py" <<'PY'
import glob, sys
import cv2
flagged = 0
paths = sorted(glob.glob(sys.argv[1] + "/**/*.jpg", recursive=True))
for path in paths:
    grey = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
    height, width = grey.shape
    scale = 256.0 / max(width, height)
    if scale < 1:
        grey = cv2.resize(grey, (round(width * scale), round(height * scale)), interpolation=cv2.INTER_AREA)
    if cv2.Laplacian(grey, cv2.CV_64F).var() < 100.0:
        flagged += 1
print("peer_images=%d" % len(paths))
print("peer_flagged=%d" % flagged)
PY

. "$root/bench/paired.sh"

ours() { private "$build/bin/photo_review_bench" scan "$library" 2>/dev/null; }
peer_opencv() { /usr/bin/python3 "$work/laplacian.py" "$library"; }
# Every scan starts afresh: no saved progress, no thumbnails.
paired_before() {
  rm -rf "${work:?}/config" "$work/data" "$work/cache"
  mkdir -p "$work/config" "$work/data" "$work/cache"
}
paired_note() {
  local n flagged
  if [ "$1" = ours ]; then
    n=$(value images "$paired_dir/ours.out"); flagged="$(value candidates "$paired_dir/ours.out") flagged"
  else
    n=$(value peer_images "$paired_dir/$1.out"); flagged="$(value peer_flagged "$paired_dir/$1.out") below 100"
  fi
  awk -v n="$n" -v w="$(paired_median < "$paired_dir/$1.wall")" -v f="$flagged" \
    'BEGIN { printf "%.1f images/s, %s", (w > 0 ? n / w : 0), f }'
}
echo "Scanning, $runs rounds ..." >&2
paired_run "$runs" ours peer_opencv
paired_head
paired_print "blur scan of $images images" "ours:orvanta (decode, thumbnail, sharpness, exposure, faces, save)" \
  "peer_opencv:python3-opencv decode, 256 px, Laplacian"
cp "$paired_dir/ours.out" "$work/ours.txt"
count=$(value images "$work/ours.txt")
pages=$(value pages "$work/ours.txt")
candidates=$(value candidates "$work/ours.txt")
scan=$(value scan_seconds "$work/ours.txt")

private "$build/bin/photo_review_bench" saves "$candidates" "$pages" >"$work/saves5.txt" 2>/dev/null
private "$build/bin/photo_review_bench" saves "$((candidates * 10))" "$((pages * 10))" >"$work/saves50.txt" 2>/dev/null
save5=$(value save_seconds "$work/saves5.txt")
save50=$(value save_seconds "$work/saves50.txt")

awk -v n="$count" -v scan="$scan" -v s5="$save5" -v s50="$save50" 'BEGIN {
  work50 = 10 * (scan - s5) + s50
  printf "share of scan time spent saving\n"
  printf "  at %6d images  %6.2f%%  (%.3f s of %.3f s)\n", n, 100 * s5 / scan, s5, scan
  printf "  at %6d images  %6.2f%%  (%.3f s of %.3f s)\n", 10 * n, 100 * s50 / work50, s50, work50
}'

private "$build/bin/photo_review_bench" score "$library" "$work/thumbnails" >"$work/score.txt" 2>/dev/null
awk -v n="$(value thumbnails "$work/score.txt")" -v s="$(value score_seconds "$work/score.txt")" \
  'BEGIN { printf "scoring alone (sharpness, exposure, faces): %.1f ms per thumbnail\n", (n > 0 ? 1000 * s / n : 0) }'
