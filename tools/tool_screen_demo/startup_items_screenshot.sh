#!/usr/bin/env bash
set -euo pipefail
# Takes docs/screenshots/startup-items-named.png under Xvfb: autostart entries and a user unit
# named by their Name= and Description=, one of them with a name outside Latin-1.
# Usage: tools/tool_screen_demo/startup_items_screenshot.sh [BUILD_DIR]
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"; mkdir -p "$home/config/orvanta" "$home/config/autostart" "$home/config/systemd/user/default.target.wants"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
printf '[Desktop Entry]\nType=Application\nName=Nextcloud Desktop Sync\nName[de]=Nextcloud-Synchronisation\nExec=/usr/bin/nextcloud --background\n' > "$home/config/autostart/nextcloud.desktop"
printf '[Desktop Entry]\nType=Application\nName=Ülkü Notes 📝\nExec=/opt/notes/bin/notes\nHidden=true\n' > "$home/config/autostart/notes.desktop"
printf '[Unit]\nDescription=Photo backup to the NAS\n[Service]\nExecStart=/usr/bin/true\n[Install]\nWantedBy=default.target\n' > "$home/config/systemd/user/photo-backup.service"
ln -s ../photo-backup.service "$home/config/systemd/user/default.target.wants/photo-backup.service"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp & xvfb_pid=$!
sleep 1
DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8 "$build/bin/tool_screen_demo" mac-startup-items 2> "$home/demo.log" &
demo=$!
for _ in $(seq 300); do grep -q "all steps done" "$home/demo.log" && break; sleep 0.1; done
sleep 3
DISPLAY=$display import -window root "$root/docs/screenshots/startup-items-named.png"
kill $demo; tail -3 "$home/demo.log"
