#!/usr/bin/env bash
# Takes the code tool's screenshots under Xvfb into docs/screenshots/: a blue QR code of a web
# address with a centre logo, and a Wi-Fi network's code.
# Usage: tools/tool_screen_demo/code_tool_screenshots.sh [BUILD_DIR]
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
# The logo: an orange rounded badge with a white letter.
convert -size 256x256 xc:none -fill '#f08a24' -draw 'roundrectangle 0,0 255,255 48,48' \
  -fill white -font DejaVu-Sans-Bold -pointsize 170 -gravity center -annotate +0+6 'O' "$home/logo.png"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" qr-code "$@" &
  local demo=$!
  sleep 10
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/code-tool-qr.png" \
  --set qr-content=https://example.com/menu --click qr-palette-blue --photos-answer "$home/logo.png" --click qr-logo-pick \
  --wait qr-logo-preview --click qr-generate --wait qr-result --show qr-result
shot "$root/docs/screenshots/code-tool-qr-wifi.png" \
  --set qr-type=Wi-Fi --set "qr-wifi-ssid=Home Network" --set qr-wifi-password=correct-horse --click qr-generate \
  --wait qr-result --show qr-generate
