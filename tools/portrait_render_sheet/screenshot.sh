#!/usr/bin/env bash
# Draws the portrait fixture before and after the retouch into docs/screenshots/portrait-retouch-render.png.
# Usage: tools/portrait_render_sheet/screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target portrait_render_sheet >/dev/null
out="$root/docs/screenshots/portrait-retouch-render.png"
QT_QPA_PLATFORM=offscreen timeout 120 "$build/bin/portrait_render_sheet" "$root/tests/data/portrait/astronaut.jpg" "$out"
echo "wrote $out"
