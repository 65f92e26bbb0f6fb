#!/usr/bin/env bash
# Privacy redaction on generated screenshots against the tesseract command (5.3), zbarimg and
# facedetect: milliseconds and recall at IoU >= 0.5 per kind, then the live preview's cost per
# drag step. Prints tables; asserts nothing. Not run by ctest.
#
#   bench/redaction_bench.sh [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" redaction_bench
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/redaction_bench"
