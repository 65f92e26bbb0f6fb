#!/usr/bin/env bash
# The system monitor service under load. Starts 2,000 sleeping processes and times
# fetchSnapshot cold and warm; samples every 1.5 s for a while and compares the processor
# time used with `top -b -d 1.5` over the same span; opens 500 loopback listeners and times
# the port list against `ss -ltnp`. Stops every process it started. Prints ratios, asserts
# nothing. Not run by ctest.
#
#   bench/monitor_bench.sh [--processes N] [--listeners N] [--seconds S] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
processes=2000
listeners=500
seconds=15
while [ $# -gt 0 ]; do
  case "$1" in
    --processes) processes=$2; shift 2 ;;
    --listeners) listeners=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--processes N] [--listeners N] [--seconds S] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/monitor_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" monitor_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build monitor_bench" >&2; exit 1; }

pids=()
listener_pid=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq "$processes"); do
  sleep 600 &
  pids+=("$!")
done
echo "started $processes sleeping processes"
"$bench" snapshot 5

# Processor seconds of one sampling run against top refreshing at the same rate.
ours=$("$bench" sample "$seconds" | awk '/cpu_s/ {print $2}')
top_cpu=$( { /usr/bin/time -f "%U %S" top -b -d 1.5 -n $(( seconds * 2 / 3 + 1 )) >/dev/null; } 2>&1 | awk '{print $1 + $2}')
echo "sampling_cpu_s ours $ours top $top_cpu ratio $(awk -v a="$ours" -v b="$top_cpu" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"

for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
pids=()

python3 - "$listeners" <<'PY' &
import socket, sys, time
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen()
    held.append(s)
print("listening", len(held), flush=True)
time.sleep(600)
PY
listener_pid=$!
sleep 2
read -r _ count _ ms < <("$bench" ports)
start=$(date +%s%N)
ss_count=$(ss -ltnp | tail -n +2 | wc -l)
ss_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "ports ours $count in ${ms} ms; ss $ss_count in ${ss_ms} ms; ratio $(awk -v a="$ms" -v b="$ss_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
