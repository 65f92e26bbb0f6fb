#!/usr/bin/env bash
# Takes the result card's screenshots under Xvfb into docs/screenshots/.
# Usage: tools/result_card_demo/screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target result_card_demo >/dev/null
home=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x1000x24 -nolisten tcp &
xvfb_pid=$!
sleep 1
for kind in image pdf grid; do
  out="$root/docs/screenshots/result-card-$kind.png"
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb \
    timeout 60 "$build/bin/result_card_demo" --kind "$kind" --screenshot "$out"
  echo "wrote $out"
done
