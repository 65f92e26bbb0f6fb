#!/usr/bin/env bash
# Takes the camera scanner screenshots under Xvfb into docs/screenshots/, on a camera fed with
# generated frames: a page tracked live, an open book in the book mode, and a refused camera.
# Usage: tools/tool_screen_demo/camera_scanner_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
cleanup() {
  kill ${xvfb_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
# The usage question of the first launch stays away.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb SCREENSHOT_SIZE=1440x900 \
    "$build/bin/tool_screen_demo" camera-scanner "$@" 2> "$home/demo.log" &
  local demo=$!
  for _ in $(seq 300); do
    grep -q "camera scanner ready" "$home/demo.log" && break
    sleep 0.1
  done
  sleep 0.8
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/camera-scanner.png" --fake
shot "$root/docs/screenshots/camera-scanner-book.png" --fake --book
shot "$root/docs/screenshots/camera-scanner-permission.png" --denied
