#!/usr/bin/env bash
# Takes the file split and merge screenshots under Xvfb into docs/screenshots/: a 60 MB file
# split at the 25 MB preset, then its parts and manifest merged back.
# Usage: tools/tool_screen_demo/split_merge_screenshots.sh [BUILD_DIR]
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
mkdir "$home/Movies"
head -c 62914560 /dev/urandom > "$home/Movies/holiday-footage.mov"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" file-splitter-merger "$@" 2> "$home/demo.log" &
  local demo=$!
  for _ in $(seq 600); do
    grep -q "all steps done" "$home/demo.log" && break
    sleep 0.1
  done
  sleep 0.8
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/file-split.png" --click split-start --wait split-result --show split-estimate \
  "$home/Movies/holiday-footage.mov"
mapfile -t parts < <(ls -d "$home"/data/*/"Processed Files"/split-*/* | sort -r)
shot "$root/docs/screenshots/file-merge.png" --click split-mode-1 --click merge-start --wait split-result \
  --show merge-count "${parts[@]}"
