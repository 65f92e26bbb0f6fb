#!/usr/bin/env bash
# Takes the system monitor's process and port tab screenshots under Xvfb into docs/screenshots/:
# the ranking with the demo's own row expanded (it outlives the picture, unlike a compiler's), and the ports filtered by "80" with a few loopback
# listeners started for the picture (stopped at the end).
# Usage: tools/tool_screen_demo/monitor_tabs_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill ${xvfb_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
# No usage-statistics question over the screen.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

# Listeners to filter; as root they drop to nobody, whose ports may be released.
for port in 8080 18080 3000; do
  python3 -c "import os, socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(('127.0.0.1', $port)); s.listen()
if os.getuid() == 0: os.setgid(65534); os.setuid(65534)
time.sleep(600)" &
  pids+=("$!")
done

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" mac-system-monitor "$@" &
  local demo=$!
  sleep 12
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shot "$root/docs/screenshots/system-monitor-processes.png" \
  --wait monitor.process.summary --set monitor.processes.search=tool_screen_demo --click monitor.process.summary \
  --click monitor.processes.search.clear --show monitor.process.details
shot "$root/docs/screenshots/system-monitor-ports.png" \
  --click monitor.tab.1 --wait monitor.port.row --set monitor.ports.search=80 --show monitor.ports.search
