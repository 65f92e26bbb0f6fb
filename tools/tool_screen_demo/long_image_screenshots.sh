#!/usr/bin/env bash
# Takes the long-image screenshots under Xvfb into docs/screenshots/: three chat screenshots
# (cut from one generated page, each under the same status bar) with their seam cards, the
# stitched result with its follow-up links, and the images-to-PDF screen one of them pushes.
# Usage: tools/tool_screen_demo/long_image_screenshots.sh [BUILD_DIR]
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
# The usage question of a first launch already answered.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"

# One chat page of bubbles, 720 wide, then three screenshots of it 900 rows apart, each a
# 1280-row screen with the same status bar on top.
draw=()
y=20
i=0
while [ "$y" -lt 3000 ]; do
  h=$(( 44 + (i * 37 % 5) * 14 ))
  w=$(( 220 + (i * 89 % 7) * 50 ))
  if [ $(( i % 3 )) -eq 1 ]; then x=$(( 700 - w )); fill='#3b82f6'; ink=white; else x=20; fill='#ffffff'; ink='#1f2937'; fi
  draw+=(-fill "$fill" -draw "roundrectangle $x,$y $(( x + w )),$(( y + h )) 18,18")
  draw+=(-fill "$ink" -annotate "+$(( x + 18 ))+$(( y + 30 ))" "Message $(( i + 1 )): see you at $(( 8 + i % 12 )):$(( 10 + i * 7 % 50 ))")
  y=$(( y + h + 22 ))
  i=$(( i + 1 ))
done
convert -size 720x3100 xc:'#eef1f5' -font DejaVu-Sans -pointsize 22 "${draw[@]}" "$home/page.png"
convert -size 720x60 xc:'#111827' -fill white -font DejaVu-Sans-Bold -pointsize 24 -gravity west \
  -annotate +24+0 '9:41' "$home/bar.png"
shots=()
for n in 0 1 2; do
  convert "$home/bar.png" \( "$home/page.png" -crop "720x1220+0+$(( n * 900 ))" +repage \) -append \
    "$home/chat-$(( n + 1 )).png"
  shots+=("$home/chat-$(( n + 1 )).png")
done
picked=$(IFS=,; echo "${shots[*]}")

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" long-image "$@" 2> "$home/demo.log" &
  local demo=$!
  for _ in $(seq 600); do
    grep -q "all steps done" "$home/demo.log" && break
    sleep 0.1
  done
  # Thumbnails and previews arrive from the pool.
  sleep 1.5
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/long-image.png" \
  --photos-answer "$picked" --click long-image-picker --wait long-image-seam-1 --show long-image-seam-1
shot "$root/docs/screenshots/long-image-result.png" \
  --photos-answer "$picked" --click long-image-picker --wait long-image-run --click long-image-run \
  --wait long-image-follow-ups --show long-image-follow-ups
shot "$root/docs/screenshots/long-image-to-pdf.png" \
  --photos-answer "$picked" --click long-image-picker --wait long-image-run --click long-image-run \
  --wait long-image-follow-up-pdf --click long-image-follow-up-pdf --wait image-to-pdf-generate
