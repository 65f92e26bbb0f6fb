#!/usr/bin/env bash
# The photo adjustment screen's interactive paths (see enhance_screen_bench.cpp), offscreen:
# prints the Google Benchmark table and the preview frame's cost as a ratio against a bare
# QPainter::drawImage of the same picture into a card of the same size. Asserts nothing.
#
#   taskset -c 2-7 bench/enhance_screen_bench.sh [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
[ "${1:-}" = "--build" ] && build=$2
ORVANTA_BUILD_DIR=$build "$root/scripts/build" enhance_screen_bench >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/enhance_screen_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
rows = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print("\npreview frame against a bare drawImage (median, ours / bare):")
for zoom in ("10", "22"):
    ours, bare = rows.get(f"previewFrame/{zoom}"), rows.get(f"bareDrawImage/{zoom}")
    if ours and bare:
        print(f"  zoom {int(zoom) / 10:.1f}x: {ours:9.1f} us / {bare:9.1f} us = {ours / bare:5.2f}")
PY
