#!/usr/bin/env bash
# Draws the portrait fixture's analysis masks into docs/screenshots/portrait-analysis-masks.png.
# Usage: tools/portrait_mask_sheet/screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target portrait_mask_sheet >/dev/null
out="$root/docs/screenshots/portrait-analysis-masks.png"
QT_QPA_PLATFORM=offscreen timeout 120 "$build/bin/portrait_mask_sheet" "$root/tests/data/portrait/astronaut.jpg" "$out"
echo "wrote $out"
