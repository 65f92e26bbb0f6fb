#!/usr/bin/env bash
# Start-up time of the application against a bare Qt Widgets window, both under a private
# Xvfb: exec to the first mapped window and to its first paint, in alternating pairs, each a
# whole process in a fresh home; wall and processor time (medians and middle halves) and the
# median ratio of the pairs.
# The bare window shows no text, so it never reads the font configuration; a second bare
# window showing one label is timed too, as the yardstick for a window with text.
#
#   bench/startup.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=15
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" orvanta startup_bench minimal_window minimal_text_window

display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
echo "loaded shared libraries: orvanta $(ldd "$build/bin/orvanta" | wc -l)," \
     "minimal window $(ldd "$build/bin/minimal_window" | wc -l)"
for peer in minimal_window minimal_text_window; do
  echo "first start (a fresh home each run):"
  DISPLAY=$display "$build/bin/startup_bench" --runs "$runs" "$build/bin/orvanta" "$build/bin/$peer"
  echo "repeated start (one home kept from an unmeasured first start):"
  DISPLAY=$display "$build/bin/startup_bench" --runs "$runs" --keep-home "$build/bin/orvanta" "$build/bin/$peer"
done
