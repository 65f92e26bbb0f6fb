#!/usr/bin/env bash
# The system monitor's ports tab under many listeners. For 500 and 2,000 loopback listeners it
# starts (one python process holding them), times the tab offscreen from the scan press to
# laid-out rows and per keystroke of a filter query, and compares the scan with
# `lsof -iTCP -sTCP:LISTEN -n -P` and `ss -Hltnp` under hyperfine. Stops every process it
# started. Prints ratios, asserts nothing. Not run by ctest. hyperfine is a peer for this
# benchmark only (apt-get install hyperfine).
#
#   bench/monitor_ports_bench.sh [--counts "500 2000"] [--query 4080] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
counts="500 2000"
query=4080
while [ $# -gt 0 ]; do
  case "$1" in
    --counts) counts=$2; shift 2 ;;
    --query) query=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--counts \"500 2000\"] [--query Q] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/monitor_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" monitor_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build monitor_bench" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "no hyperfine: apt-get install hyperfine" >&2; exit 1; }

listener_pid=
work=$(mktemp -d)
cleanup() {
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

for count in $counts; do
  rm -f "$work/ready"
  python3 - "$count" "$work/ready" <<'PY' &
import socket, sys, time
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen()
    held.append(s)
open(sys.argv[2], "w").write("ready")
time.sleep(600)
PY
  listener_pid=$!
  for _ in $(seq 300); do [ -s "$work/ready" ] && break; sleep 0.1; done

  read -r _ scan_ms _ ports _ rows < <(QT_QPA_PLATFORM=offscreen HOME=$work "$bench" port-tab "$query" | head -1)
  keystroke_ms=$(QT_QPA_PLATFORM=offscreen HOME=$work "$bench" port-tab "$query" | awk '/keystroke_ms/ {print $2}')
  hyperfine --warmup 1 --runs 5 --export-json "$work/peers.json" -N \
    'lsof -iTCP -sTCP:LISTEN -n -P' 'ss -Hltnp' >/dev/null 2>&1
  read -r lsof_ms ss_ms < <(python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(" ".join("%.1f" % (x["mean"] * 1000) for x in r))' "$work/peers.json")
  echo "listeners $count: ours scan ${scan_ms} ms to $rows laid-out rows of $ports ports; lsof ${lsof_ms} ms; ss ${ss_ms} ms;" \
       "ratio to lsof $(ratio "$scan_ms" "$lsof_ms"), to ss $(ratio "$scan_ms" "$ss_ms"); keystroke ${keystroke_ms} ms"
  kill "$listener_pid" 2>/dev/null || true
  wait "$listener_pid" 2>/dev/null || true
  listener_pid=
done
