#!/usr/bin/env bash
# Live page detection of the camera scanner: one detection on a 1280 by 720 frame (the luma
# plane of NV12, as the camera delivers it) of a generated page or open book, with and without
# the object fallback, p50 and p95 in milliseconds against the 100 ms between two analysed
# frames. No Debian program does this, so there is no peer. Prints a table; asserts nothing. Not
# run by ctest.
#
#   taskset -c 2-7 bench/camera_tracking.sh [--build DIR] [benchmark options]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
if [ "${1:-}" = "--build" ]; then
  build=$2
  shift 2
fi

bench=$build/bin/camera_tracking_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" camera_tracking_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build camera_tracking_bench" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OPENCV_FOR_THREADS_NUM=1
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_out="$work/out.json" --benchmark_out_format=json "$@" >&2

python3 - "$work/out.json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "aggregate" or b["aggregate_name"] not in ("p50", "p95"):
        continue
    rows.setdefault(b["run_name"], {})[b["aggregate_name"]] = b["real_time"]
print("| %-28s | %8s | %8s | %s" % ("frames", "p50 ms", "p95 ms", "p95 / 100 ms budget"))
for name, r in rows.items():
    book = "book" if "book:1" in name else "page"
    fallback = "with fallback" if "fallback:1" in name else "without fallback"
    print("| %-28s | %8.1f | %8.1f | %.2f" % (book + ", " + fallback, r.get("p50", 0), r.get("p95", 0), r.get("p95", 0) / 100))
PY
