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
#   bench/page_detection.sh --photos DIR [--jobs N] [--build DIR]
#   bench/page_detection.sh --generate N [--seed S] --photos DIR [--jobs N] [--build DIR]
#
# --photos measures a set of photos instead: images plus a truth.tsv of the page's four
# corners (see page_detection_bench.cpp); prints the hit rate, how often nothing was found,
# the wrong-outline rate and milliseconds per photo. --generate first writes N realistic
# page photos into DIR with bench/page_photo_generator (seeds S...S+N-1, S 1 unless given);
# seeds from 1001 on are the held-out half, never used to tune the detector. --jobs detects
# that many photos at once.
#
# Needs ImageMagick's convert (Debian imagemagick) and a build with bench/page_detection_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=200
photos=
generate=0
seed=1
jobs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --photos) photos=$2; shift 2 ;;
    --generate) generate=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--build DIR] | --photos DIR [--generate N [--seed S]] [--jobs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

if [ -n "$photos" ]; then
  ORVANTA_BUILD_DIR=$build "$root/scripts/build" page_detection_bench page_photo_generator
  if [ "$generate" -gt 0 ]; then
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/page_photo_generator" --out "$photos" --count "$generate" --seed "$seed"
  fi
  exec env QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/page_detection_bench" --photos "$photos" --jobs "$jobs"
fi

bench=$build/bin/page_detection_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" page_detection_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build page_detection_bench" >&2; exit 1; }
convert=$(command -v convert) || { echo "missing convert: install Debian's imagemagick" >&2; exit 1; }

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --count "$count" \
  --baseline "$root/bench/page_detection_baseline.tsv" \
  --sheet "$root/docs/screenshots/page-detection.png" \
  --convert "$convert"
