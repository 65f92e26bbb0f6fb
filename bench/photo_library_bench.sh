#!/usr/bin/env bash
# The photo library's similar-photo grouping on 100,000 dated candidates (and with 10,000
# undated ones besides, which compare without a time limit) and the scoring of one 256-pixel
# thumbnail, with Google Benchmark. There is no peer program for these functions. Prints
# Google Benchmark's table; asserts nothing. Not run by ctest.
#
#   bench/photo_library_bench.sh [--build DIR] [Google Benchmark options...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
if [ "${1:-}" = --build ]; then build=$2; shift 2; fi

bench=$build/bin/photo_library_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" photo_library_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build photo_library_bench" >&2; exit 1; }
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" "$@"
