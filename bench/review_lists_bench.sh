#!/usr/bin/env bash
# Builds and runs review_lists_bench: the first paint of 5,000 scene rows and of 500 burst
# groups, offscreen, in milliseconds. Prints; asserts nothing. Not run by ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
"$root/scripts/build" review_lists_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/review_lists_bench" "$@"
