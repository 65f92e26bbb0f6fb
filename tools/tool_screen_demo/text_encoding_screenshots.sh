#!/usr/bin/env bash
# Takes the text encoding tool's screenshots under Xvfb into docs/screenshots/: a GBK file with
# its sample cards and preview, and the result card after converting it to UTF-8.
# Usage: tools/tool_screen_demo/text_encoding_screenshots.sh [BUILD_DIR]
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
# No usage-statistics question over the screen.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
# A note written on an old Windows machine: GBK bytes.
printf '会议纪要\n时间：周三下午三点\n地点：三楼会议室\n议题：下季度产品规划与预算安排。\n请各部门负责人提前准备材料。\n' \
  | iconv -f UTF-8 -t GBK > "$home/meeting-notes.txt"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" text-encoding "$@" &
  local demo=$!
  sleep 8
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/text-encoding.png" \
  --files-answer "$home/meeting-notes.txt" --click text-encoding-choose --wait text-encoding-preview-card \
  --show text-encoding-comparison
shot "$root/docs/screenshots/text-encoding-done.png" \
  --files-answer "$home/meeting-notes.txt" --click text-encoding-choose --wait text-encoding-convert \
  --click text-encoding-convert --wait text-encoding-result --show text-encoding-result
