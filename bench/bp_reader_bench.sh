#!/usr/bin/env bash
# The seven-segment reader on generated LCD crops (exact-match rate and milliseconds per crop)
# against ssocr 2.22 ("ssocr -d -1"), and seconds per 12 MP synthetic monitor photo for the
# whole photo chain. Prints a table; asserts nothing. Not run by ctest.
#
#   bench/bp_reader_bench.sh [--crops N] [--photos N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --crops|--photos) args+=("$1" "$2"); shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--crops N] [--photos N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" bp_reader_bench
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/bp_reader_bench" "${args[@]}"
