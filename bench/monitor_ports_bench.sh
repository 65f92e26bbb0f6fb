#!/usr/bin/env bash
# The system monitor's ports tab under many listeners. For 500 and 2,000 loopback listeners it
# starts (one python process holding them), times the tab offscreen from the scan press to
# laid-out rows and per keystroke of a filter query, and compares it with
# `lsof -iTCP -sTCP:LISTEN -n -P` and `ss -Hltnp` listing the same listeners with their
# processes. Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating
# rounds (ours starts the tab offscreen, scans and lays out the rows and runs the query), each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give ours' scan and keystroke ms and the rows each listed.
# Stops every process it started. Asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/monitor_ports_bench.sh [--counts "500 2000"] [--query 4080] [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
counts="500 2000"
query=4080
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --counts) counts=$2; shift 2 ;;
    --query) query=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--counts \"500 2000\"] [--query Q] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/monitor_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" monitor_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build monitor_bench" >&2; exit 1; }
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
for tool in lsof ss taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

listener_pid=
work=$(mktemp -d)
cleanup() {
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$root/bench/paired.sh"

ours() { QT_QPA_PLATFORM=offscreen HOME=$work "$bench" port-tab "$query"; }
peer_lsof() { lsof -iTCP -sTCP:LISTEN -n -P; }
peer_ss() { ss -Hltnp; }
paired_note() {
  if [ "$1" = ours ]; then
    read -r _ scan_ms _ ports _ rows < <(head -n 1 "$paired_dir/ours.out")
    echo "scan ${scan_ms} ms to $rows laid-out rows of $ports ports;" \
      "keystroke $(awk '/keystroke_ms/ { print $2 }' "$paired_dir/ours.out") ms"
  else
    echo "$(wc -l < "$paired_dir/$1.out") lines"
  fi
}
paired_head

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

  echo "$count listeners, $runs rounds ..." >&2
  paired_run "$runs" ours peer_lsof peer_ss
  paired_print "ports tab, $count listeners" "ours:orvanta ports tab (offscreen)" "peer_lsof:lsof -iTCP -sTCP:LISTEN -n -P" \
    "peer_ss:ss -Hltnp"
  kill "$listener_pid" 2>/dev/null || true
  wait "$listener_pid" 2>/dev/null || true
  listener_pid=
done
