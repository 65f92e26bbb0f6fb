#!/usr/bin/env bash
# Text recognition against the tesseract command line (5.3.0) on 30 generated pages of Latin
# and Chinese text, photographed, straightened and reduced to 2000 pixels: seconds per page,
# the ratio ours/peer and both character error rates. The peer runs as shipped (a process per
# page, OpenMP threads on) and again with OMP_THREAD_LIMIT=1. Prints tables; asserts nothing.
# Not run by ctest.
#
#   bench/text_recognition.sh [--count N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
count=30
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--count N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" text_recognition_bench
bench=$build/bin/text_recognition_bench
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
tesseract=$(command -v tesseract) || { echo "missing tesseract: install Debian's tesseract-ocr" >&2; exit 1; }

echo "peer as shipped:"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --tesseract "$tesseract" --count "$count"
echo
echo "peer with OMP_THREAD_LIMIT=1:"
OMP_THREAD_LIMIT=1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --tesseract "$tesseract" --count "$count"
