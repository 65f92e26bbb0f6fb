#!/usr/bin/env bash
# The blur photo review's scan of a generated library of 5,000 JPEGs (480 × 360, EXIF capture
# dates, Gaussian blur of sigma 0 to 4) against a python3-opencv script that takes the variance
# of the Laplacian, the usual blur test, on the same 256-pixel thumbnails; and the share of a
# scan's time spent saving its progress and result after every page, at 5,000 images and at
# 50,000 (the 50,000-image scan is the 5,000 one's page work ten times over, with the saves of a
# result list ten times as long, timed for real). Prints images per second and ratios; asserts
# nothing. Not run by ctest. Runs on cores 2-7.
#
#   bench/photo_review_scan.sh [--build DIR] [--images N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
images=5000
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --images) images=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--images N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" photo_review_bench photo_library_seed >/dev/null
run() { taskset -c 2-7 env OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OPENCV_FOR_THREADS_NUM=1 "$@"; }

# The library is kept between runs: five generators of a fifth each, side by side.
library=$build/bench-data/photo-review-$images
if [ ! -f "$library/.complete" ]; then
  rm -rf "$library"
  part=$(( (images + 4) / 5 ))
  for i in 0 1 2 3 4; do
    count=$(( i < 4 ? part : images - 4 * part ))
    run "$build/bin/photo_library_seed" "$library/part$i" "$count" --size 480x360 --max-sigma 4 --seed $((i + 1)) >/dev/null 2>&1 &
  done
  wait
  touch "$library/.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/cache" && mkdir -m 700 "$work/run"
private() {
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run \
    QT_QPA_PLATFORM=offscreen run "$@"
}

private "$build/bin/photo_review_bench" scan "$library" "$work/thumbnails" >"$work/ours.txt" 2>/dev/null
value() { sed -n "s/^$1=//p" "$2"; }
count=$(value images "$work/ours.txt")
pages=$(value pages "$work/ours.txt")
candidates=$(value candidates "$work/ours.txt")
scan=$(value scan_seconds "$work/ours.txt")
score=$(value score_seconds "$work/ours.txt")
thumbs=$(value thumbnails "$work/ours.txt")

cat >"$work/laplacian.py" <<'PY'
import glob, sys, time
import cv2
paths = sorted(glob.glob(sys.argv[1] + "/*.png"))
start = time.perf_counter()
flagged = 0
for path in paths:
    grey = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
    if cv2.Laplacian(grey, cv2.CV_64F).var() < 100.0:
        flagged += 1
print("peer_seconds=%.3f" % (time.perf_counter() - start))
print("peer_flagged=%d" % flagged)
PY
run /usr/bin/python3 "$work/laplacian.py" "$work/thumbnails" >"$work/peer.txt" 2>/dev/null
peer=$(value peer_seconds "$work/peer.txt")

private "$build/bin/photo_review_bench" saves "$candidates" "$pages" >"$work/saves5.txt" 2>/dev/null
private "$build/bin/photo_review_bench" saves "$((candidates * 10))" "$((pages * 10))" >"$work/saves50.txt" 2>/dev/null
save5=$(value save_seconds "$work/saves5.txt")
save50=$(value save_seconds "$work/saves50.txt")

awk -v n="$count" -v scan="$scan" -v score="$score" -v thumbs="$thumbs" -v peer="$peer" \
    -v s5="$save5" -v s50="$save50" -v c="$candidates" \
    -v ourflag="$(value score_flagged "$work/ours.txt")" -v peerflag="$(value peer_flagged "$work/peer.txt")" 'BEGIN {
  printf "blur scan of %d images (%d candidates)\n", n, c
  printf "  whole scan (decode, thumbnail, score, save)  %8.1f images/s\n", n / scan
  printf "  our scoring of the 256-px thumbnails          %8.1f images/s  (%d flagged)\n", thumbs / score, ourflag
  printf "  python3-opencv Laplacian variance, same ones  %8.1f images/s  (%d flagged below 100)\n", thumbs / peer, peerflag
  printf "  ratio ours / peer on thumbnails               %8.2f\n", (thumbs / score) / (thumbs / peer)
  printf "  ratio whole scan / peer on thumbnails         %8.2f\n", (n / scan) / (thumbs / peer)
  work50 = 10 * (scan - s5) + s50
  printf "share of scan time spent saving\n"
  printf "  at %6d images  %6.2f%%  (%.3f s of %.3f s)\n", n, 100 * s5 / scan, s5, scan
  printf "  at %6d images  %6.2f%%  (%.3f s of %.3f s)\n", 10 * n, 100 * s50 / work50, s50, work50
}'
