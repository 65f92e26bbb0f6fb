#!/usr/bin/env bash
# Takes screenshots under Xvfb into docs/screenshots/ of what a screen says after an import, a
# cancel, an undo or a file it cannot read: the health log after a German monitor export with its
# own time column and the delete-all question, the text encoding tool on an empty file, video to
# GIF on a damaged video, the duplicate finder after a cancelled scan, batch rename after Undo and
# a finished video-slimming batch after a switch to German.
# Usage: tools/tool_screen_demo/import_and_undo_screenshots.sh [BUILD_DIR]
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
mkdir -p "$home/config/orvanta"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

# shot OUTPUT LANGUAGE TOOL ARGUMENTS...: the tool's screen in a fresh settings file.
shot() {
  local out=$1 language=$2; shift 2
  printf '[General]\nusage.analytics.production.enabled.v2=false\napp.language=%s\n' "$language" \
    > "$home/config/orvanta/orvanta.ini"
  rm -rf "$home/data"
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" "$@" &
  local demo=$!
  sleep "${SHOT_DELAY:-8}"
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shots=$root/docs/screenshots

shot "$shots/health-log-import-de.png" de health-log-demo import
shot "$shots/health-log-clear-all.png" en health-log-demo clear

: > "$home/empty.txt"
shot "$shots/text-encoding-empty.png" en text-encoding \
  --files-answer "$home/empty.txt" --click text-encoding-choose --wait text-encoding-preview-card \
  --show text-encoding-preview-card

printf 'no movie' > "$home/damaged.mp4"
shot "$shots/video-to-gif-unreadable.png" en video-to-gif \
  --files-answer "$home/damaged.mp4" --click video-to-gif-drop-zone --wait video-to-gif-error

# Large sparse copies of one another: the scan is still reading them when Cancel is pressed.
mkdir -p "$home/Videos/holiday"
for i in $(seq 1 60); do truncate -s 200M "$home/Videos/holiday/clip-$i.mov"; done
shot "$shots/duplicate-finder-cancelled.png" en disk-duplicate-finder \
  --folder-answer "$home/Videos/holiday" --click duplicate-preset-custom --wait duplicate-cancel-scan \
  --click duplicate-cancel-scan --wait duplicate-rescan

mkdir -p "$home/Documents"
for name in invoice-march.pdf invoice-april.pdf notes.txt; do printf '%s' "$name" > "$home/Documents/$name"; done
shot "$shots/batch-rename-undone.png" en batch-rename \
  --files-answer "$home/Documents/invoice-march.pdf,$home/Documents/invoice-april.pdf,$home/Documents/notes.txt" \
  --click batch-rename-select-files --wait batch-rename-in-place --click batch-rename-in-place \
  --click batch-rename-run --wait batch-rename-undo --click batch-rename-undo --wait batch-rename-undone --show batch-rename-undone

# A finished video-slimming batch, then the language switched to German and the tool opened again
# from the gallery: its rows and summary follow.
mkdir -p "$home/Movies"
HOME=$home XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen \
  "$build/bin/tool_screen_demo" video-clip "$home/Movies/holiday.mp4" 4 960x540 >/dev/null 2>&1
shot "$shots/video-slimming-after-language-switch.png" en video-slimming \
  --files-answer "$home/Movies/holiday.mp4" --click mac-videoslim.drop --wait mac-videoslim.run \
  --click mac-videoslim.run --wait mac-videoslim.summary --trigger menu.language.de --wait destination.homeDashboard --click mac.sidebar.allTools \
  --click tool-card.video-slimming --wait mac-videoslim.summary
