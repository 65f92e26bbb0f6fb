#!/usr/bin/env bash
# The system monitor service under load. Starts 2,000 sleeping processes and times
# fetchSnapshot cold and warm; samples every 1.5 s for a while and compares the processor
# time used with `top -b -d 1.5` over the same span; opens 500 loopback listeners and times
# the port list against `ss -ltnp`; shows the monitor screen offscreen for a minute and
# compares its processor time with btop's (1.5 s updates, under a pseudo-terminal); runs the
# screen's network diagnosis against an HTTPS server on loopback and compares it with curl on
# the same addresses. Stops every process it started. Prints ratios, asserts nothing. Not run
# by ctest. btop is a peer for this benchmark only (apt-get install btop).
#
#   bench/monitor_bench.sh [--processes N] [--listeners N] [--seconds S] [--screen-seconds S]
#                          [--diagnoses N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
processes=2000
listeners=500
seconds=15
screen_seconds=60
diagnoses=5
while [ $# -gt 0 ]; do
  case "$1" in
    --processes) processes=$2; shift 2 ;;
    --listeners) listeners=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --screen-seconds) screen_seconds=$2; shift 2 ;;
    --diagnoses) diagnoses=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--processes N] [--listeners N] [--seconds S] [--screen-seconds S] [--diagnoses N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/monitor_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" monitor_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build monitor_bench" >&2; exit 1; }

pids=()
listener_pid=
btop_pid=
tls_pid=
work=$(mktemp -d)
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
  [ -n "$btop_pid" ] && kill "$btop_pid" 2>/dev/null || true
  [ -n "$tls_pid" ] && kill "$tls_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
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
kill "$listener_pid" 2>/dev/null || true
listener_pid=

# The screen shown offscreen against btop redrawing every 1.5 s in a pseudo-terminal.
ticks=$(getconf CLK_TCK)
process_cpu() { awk -v t="$ticks" '{ printf "%.3f", ($14 + $15) / t }' "/proc/$1/stat"; }
screen_cpu=$(QT_QPA_PLATFORM=offscreen HOME=$work "$bench" screen "$screen_seconds" | awk '/screen_cpu_s/ {print $2}')
if command -v btop >/dev/null; then
  # btop 1.2 takes its update interval from its configuration file only.
  mkdir -p "$work/btop/.config/btop"
  echo "update_ms = 1500" > "$work/btop/.config/btop/btop.conf"
  sleep $(( screen_seconds + 10 )) | HOME=$work/btop LANG=C.UTF-8 script -qfc "stty cols 160 rows 48; exec btop --utf-force" /dev/null >/dev/null 2>&1 &
  script_pid=$!
  # The shell of script execs btop, so btop is script's own child.
  for _ in $(seq 50); do
    btop_pid=$(pgrep -P "$script_pid" -x btop || true)
    [ -n "$btop_pid" ] && break
    sleep 0.1
  done
  if [ -n "$btop_pid" ]; then
    start_cpu=$(process_cpu "$btop_pid")
    sleep "$screen_seconds"
    btop_cpu=$(awk -v a="$(process_cpu "$btop_pid")" -v b="$start_cpu" 'BEGIN { printf "%.3f", a - b }')
    kill "$btop_pid" 2>/dev/null || true
    btop_pid=
    echo "screen_cpu_s ours $screen_cpu btop $btop_cpu ratio $(awk -v a="$screen_cpu" -v b="$btop_cpu" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') over ${screen_seconds} s"
  else
    echo "screen_cpu_s ours $screen_cpu (btop did not start)"
  fi
else
  echo "screen_cpu_s ours $screen_cpu (no btop: apt-get install btop)"
fi

# The diagnosis against curl on the same loopback HTTPS addresses: a small page for latency
# and a 1 MiB file for the download.
(
  cd "$work"
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > ext.cnf
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Bench CA" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
    -subj "/CN=127.0.0.1" 2>/dev/null
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
    -extfile ext.cnf 2>/dev/null
  mkdir -p site && head -c 4096 /dev/zero > site/page && head -c 1048576 /dev/urandom > site/file
)
python3 - "$work" <<'PY' &
import http.server, ssl, sys, os
os.chdir(sys.argv[1] + "/site")
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1] + "/server.pem", sys.argv[1] + "/server.key")
server.socket = context.wrap_socket(server.socket, server_side=True)
open(sys.argv[1] + "/port", "w").write(str(server.server_address[1]))
server.serve_forever()
PY
tls_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
page=https://127.0.0.1:$port/page
file=https://127.0.0.1:$port/file
read -r ours_ms ours_mbps < <(QT_QPA_PLATFORM=offscreen HOME=$work "$bench" diagnose "$page" "$file" "$work/ca.pem" "$diagnoses" \
  | awk '/diagnosis/ { ms += $3; mbps += $5; n++ } END { printf "%.1f %.1f\n", ms / n, mbps / n }')
curl_ms=0; curl_mbps=0
for _ in $(seq "$diagnoses"); do
  read -r t _ < <(curl -s --cacert "$work/ca.pem" -o /dev/null -w '%{time_total} %{speed_download}\n' "$page")
  read -r _ s < <(curl -s --cacert "$work/ca.pem" -o /dev/null -w '%{time_total} %{speed_download}\n' "$file")
  curl_ms=$(awk -v a="$curl_ms" -v t="$t" -v n="$diagnoses" 'BEGIN { printf "%.3f", a + t * 1000 / n }')
  curl_mbps=$(awk -v a="$curl_mbps" -v s="$s" -v n="$diagnoses" 'BEGIN { printf "%.3f", a + s * 8 / 1e6 / n }')
done
echo "diagnosis_latency_ms ours $ours_ms curl $curl_ms ratio $(awk -v a="$ours_ms" -v b="$curl_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "diagnosis_download_mbps ours $ours_mbps curl $curl_mbps ratio $(awk -v a="$ours_mbps" -v b="$curl_mbps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
