#!/usr/bin/env bash
# Page detection hit rate per difficulty on seeded synthetic photos (clean, cluttered, low
# contrast) and per frame kind (a screen in its bezel, a framed picture, an object found by
# the foreground fallback) and per page mode on open books (page, left page, right page)
# against the committed baseline, milliseconds per photo (and the foreground masker's own
# time), and perspective
# correction and shadow removal against ImageMagick (convert -distort Perspective, a
# divide-by-blur): time ratio ours/peer and mean error against the true flat page. Writes
# a contact sheet of found outlines to docs/screenshots/page-detection.png. Prints tables;
# asserts nothing. Not run by ctest.
#
#   bench/page_detection.sh [--count N] [--build DIR]
#
# Needs ImageMagick's convert (Debian imagemagick) and a build with bench/page_detection_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=200
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/page_detection_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" page_detection_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build page_detection_bench" >&2; exit 1; }
convert=$(command -v convert) || { echo "missing convert: install Debian's imagemagick" >&2; exit 1; }

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --count "$count" \
  --baseline "$root/bench/page_detection_baseline.tsv" \
  --sheet "$root/docs/screenshots/page-detection.png" \
  --convert "$convert"
