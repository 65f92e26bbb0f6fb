#!/usr/bin/env bash
# Start-up time of the application against a bare Qt Widgets window, both under a private
# Xvfb: exec to the first mapped window and to its first paint, in alternating pairs, each a
# whole process in a fresh home; wall and processor time (medians and middle halves) and the
# median ratio of the pairs.
# The bare window shows no text, so it never reads the font configuration; a second bare
# window showing one label is timed too, as the yardstick for a window with text.
#
# Then, over the 3 s after the first paint (--settle), the processor time each side takes and the
# memory it settles at (resident and proportional), with the median ratios.
#
#   bench/startup.sh [--runs N] [--settle SECONDS] [--build DIR] [--bin DIR]
#
# --bin takes the programs from another folder (an earlier build, say) without building.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=15
settle=3
bin=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--settle SECONDS] [--build DIR] [--bin DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
if [ -z "$bin" ]; then
  ORVANTA_BUILD_DIR=$build "$root/scripts/build" orvanta startup_bench minimal_window minimal_text_window
  bin=$build/bin
fi

display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
echo "loaded shared libraries: orvanta $(ldd "$bin/orvanta" | wc -l)," \
     "minimal window $(ldd "$bin/minimal_window" | wc -l)"
for peer in minimal_window minimal_text_window; do
  echo "first start (a fresh home each run):"
  DISPLAY=$display "$bin/startup_bench" --runs "$runs" --settle "$settle" "$bin/orvanta" "$bin/$peer"
  echo "repeated start (one home kept from an unmeasured first start):"
  DISPLAY=$display "$bin/startup_bench" --runs "$runs" --settle "$settle" --keep-home "$bin/orvanta" "$bin/$peer"
done
