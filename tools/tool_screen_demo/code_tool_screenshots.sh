#!/usr/bin/env bash
# Takes the code tool's screenshots under Xvfb into docs/screenshots/: a blue QR code of a web
# address with a centre logo, a Wi-Fi network's code, a barcode after a run, and the reader's
# rows for a photo holding a Wi-Fi, a phone and a link code, with a copy notice.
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
# No usage-statistics question over the screen.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
# The logo: an orange rounded badge with a white letter.
convert -size 256x256 xc:none -fill '#f08a24' -draw 'roundrectangle 0,0 255,255 48,48' \
  -fill white -font DejaVu-Sans-Bold -pointsize 170 -gravity center -annotate +0+6 'O' "$home/logo.png"
# The photo to read: three codes side by side.
qrencode -l M -s 8 -m 4 -o "$home/wifi.png" 'WIFI:T:WPA;S:Home Network;P:correct-horse;;'
qrencode -l M -s 8 -m 4 -o "$home/phone.png" 'tel:+86 (10) 1234-5678'
qrencode -l M -s 8 -m 4 -o "$home/link.png" 'https://example.com/menu'
convert "$home/wifi.png" "$home/phone.png" "$home/link.png" +append -bordercolor white -border 40 "$home/codes.png"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" qr-code "$@" 2> "$home/demo.log" &
  local demo=$!
  # Captured as soon as the last step is done (a copy notice shows for two seconds only).
  for _ in $(seq 600); do
    grep -q "all steps done" "$home/demo.log" && break
    sleep 0.1
  done
  sleep 0.6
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
shot "$root/docs/screenshots/code-tool-barcode.png" \
  --click code-mode-barcode --click barcode-generate --wait barcode-result --show barcode-result
shot "$root/docs/screenshots/code-tool-scan.png" \
  --photos-answer "$home/codes.png" --click qr-scan-photos --wait qr-decoded-row --click qr-row-copy-number \
  --show qr-row-copy-link
