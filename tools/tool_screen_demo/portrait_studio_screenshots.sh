#!/usr/bin/env bash
# Takes the portrait studio's panel screenshots under Xvfb into docs/screenshots/: the studio with a
# style and the lips group chosen and its batch panel after a run (portrait-studio.png), the eyes group
# with the side picker and a lock, the protection brush panel, the recipe sheet after two saved
# recipes, and the batch panel after a run over three photos made from PHOTO (as taken, mirrored
# and cropped). PHOTO is any portrait, for example scikit-image's data/astronaut.png.
# Usage: [ONLY_SHOT=studio] tools/tool_screen_demo/portrait_studio_screenshots.sh PHOTO [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
photo=$(realpath "$1")
build=${2:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
cleanup() {
  kill ${xvfb_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
# The usage question answered, so that it does not cover the screen.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
convert "$photo" -quality 92 "$home/portrait.jpg"
convert "$photo" -flop -quality 92 "$home/portrait-mirrored.jpg"
convert "$photo" -gravity center -crop 70%x70%+0+0 +repage -quality 92 "$home/portrait-close.jpg"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb SCREENSHOT_SIZE=1440x900 \
    "$build/bin/tool_screen_demo" portrait-retouch "$@" 2> "$home/demo.log" &
  local demo=$!
  for _ in $(seq 1800); do
    grep -q "all steps done" "$home/demo.log" && break
    sleep 0.1
  done
  # The last high-quality preview.
  sleep 2.5
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shots=$root/docs/screenshots
only=${ONLY_SHOT:-}
if [[ -z $only || $only == studio ]]; then
shot "$shots/portrait-studio.png" --wait portrait-studio-face-0 --click portrait-studio-style-natural \
  --click portrait-studio-batch-start --wait portrait-studio-batch-results --click portrait-studio-group-lips \
  "$home/portrait.jpg" "$home/portrait-mirrored.jpg"
fi
[[ $only == studio ]] && exit 0
shot "$shots/portrait-studio-controls.png" --wait portrait-studio-face-0 --click portrait-studio-group-eyes \
  --click portrait-studio-side-left --click portrait-studio-lock --click portrait-studio-control-eyeWidth "$home/portrait.jpg"
shot "$shots/portrait-studio-protection.png" --wait portrait-studio-face-0 --click portrait-studio-protection \
  --show portrait-studio-protection-panel "$home/portrait.jpg"
shot "$shots/portrait-studio-recipes.png" --wait portrait-studio-face-0 --click portrait-studio-style-soft \
  --trigger portrait-studio-save-recipe --set "portrait-studio-recipe-name=Soft daylight" --click portrait-studio-confirm-recipe \
  --click portrait-studio-style-studio \
  --trigger portrait-studio-save-recipe --set "portrait-studio-recipe-name=Studio contrast" --click portrait-studio-confirm-recipe \
  --trigger portrait-studio-open-recipes --wait portrait-studio-recipes-done "$home/portrait.jpg"
shot "$shots/portrait-studio-batch.png" --wait portrait-studio-face-0 --click portrait-studio-style-natural \
  --click portrait-studio-batch-start --wait portrait-studio-batch-results --show portrait-studio-batch-results \
  "$home/portrait.jpg" "$home/portrait-mirrored.jpg" "$home/portrait-close.jpg"
