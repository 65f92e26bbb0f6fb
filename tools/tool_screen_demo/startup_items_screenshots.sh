#!/usr/bin/env bash
# Takes the startup items screenshots under Xvfb into docs/screenshots/, over a private home seeded
# by tools/startup_items_home_seed.sh (the machine's own autostart entries are listed too): the list
# as found (six enabled on a machine with two system entries), and after the first switch that can
# be operated was turned off, with its feedback banner; and the list again, whose entries are named
# by their Name= and Description=.
# Usage: tools/tool_screen_demo/startup_items_screenshots.sh [BUILD_DIR]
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
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  rm -rf "$home/config"
  HOME=$home XDG_CONFIG_HOME=$home/config "$root/tools/startup_items_home_seed.sh"
  # No usage-statistics question over the list.
  mkdir -p "$home/config/orvanta"
  printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" mac-startup-items "$@" &
  local demo=$!
  sleep 6
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/startup-items-high.png" --wait startupItemSwitch
shot "$root/docs/screenshots/startup-items.png" --wait startupItemSwitch --click startupItemSwitch --wait startupFeedbackBanner
shot "$root/docs/screenshots/startup-items-named.png" --wait startupItemSwitch
