#!/usr/bin/env bash
# The system monitor service under load. Starts 2,000 sleeping processes and times
# fetchSnapshot cold and warm (no peer); then, in --rounds alternating rounds (bench/paired.sh:
# whole processes, each free on every allowed core and pinned to one; medians of wall time,
# one-core wall time, processor time (user + system) and peak memory, with the per-round ratios
# ours/peer), compares: sampling every 1.5 s for --seconds against `top -b -d 1.5` over the same
# span; the port list of 500 loopback listeners against `ss -ltnp`; the monitor screen shown
# offscreen for --screen-seconds (60 s) against `top -b -d 1.5` over the same span; the screen's
# network diagnosis against an HTTPS server on loopback against curl on the same addresses. For
# the spans of equal length the processor time and memory are the figures that compare. Stops
# every process it started. Prints tables, asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/monitor_bench.sh [--processes N] [--listeners N] [--seconds S] [--screen-seconds S]
#                                         [--diagnoses N] [--rounds N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
processes=2000
listeners=500
seconds=15
screen_seconds=60
diagnoses=5
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --processes) processes=$2; shift 2 ;;
    --listeners) listeners=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --screen-seconds) screen_seconds=$2; shift 2 ;;
    --diagnoses) diagnoses=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--processes N] [--listeners N] [--seconds S] [--screen-seconds S] [--diagnoses N] [--rounds N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/monitor_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" monitor_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build monitor_bench" >&2; exit 1; }
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
for tool in top ss curl openssl taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

pids=()
listener_pid=
tls_pid=
work=$(mktemp -d)
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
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

. "$root/bench/paired.sh"
export QT_QPA_PLATFORM=offscreen

# Sampling every 1.5 s against top refreshing at the same rate over the same span.
span() { echo $(( $1 * 2 / 3 + 1 )); } # top's refreshes for S seconds, the first at once
ours_sample() { "$bench" sample "$seconds"; }
peer_top() { top -b -d 1.5 -n "$(span "$top_seconds")" > /dev/null; }
paired_note() { [ "$1" = ours_sample ] && awk '/cpu_s/ { printf "its own count: %s s", $2 }' "$paired_dir/$1.out"; true; }
top_seconds=$seconds
echo "Sampling $seconds s, $rounds rounds ..." >&2
paired_run "$rounds" ours_sample peer_top
echo "$processes sleeping processes"
echo
paired_head
paired_print "sampling every 1.5 s for $seconds s" "ours_sample:orvanta" "peer_top:top -b -d 1.5"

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
ours_ports() { "$bench" ports; }
peer_ss() { ss -ltnp; }
paired_note() {
  if [ "$1" = ours_ports ]; then awk '{ printf "%s ports, its own count %s ms", $2, $4 }' "$paired_dir/$1.out"
  else echo "$(( $(wc -l < "$paired_dir/$1.out") - 1 )) ports"; fi
}
echo "Port list, $rounds rounds ..." >&2
paired_run "$rounds" ours_ports peer_ss
paired_print "port list, $listeners listeners" "ours_ports:orvanta" "peer_ss:ss -ltnp"
kill "$listener_pid" 2>/dev/null || true
listener_pid=

# The screen shown offscreen against top redrawing every 1.5 s over the same span.
ours_screen() { HOME=$work "$bench" screen "$screen_seconds"; }
paired_note() {
  [ "$1" = ours_screen ] && awk '/screen_cpu_s/ { printf "its own count: %s s, %s cycles", $2, $4 }' "$paired_dir/$1.out"
  true
}
top_seconds=$screen_seconds
echo "Monitor screen $screen_seconds s, $rounds rounds ..." >&2
paired_run "$rounds" ours_screen peer_top
paired_print "screen open $screen_seconds s" "ours_screen:orvanta monitor screen, offscreen" "peer_top:top -b -d 1.5"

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
ours_diagnose() { HOME=$work "$bench" diagnose "$page" "$file" "$work/ca.pem" "$diagnoses"; }
peer_curl() {
  local i
  for i in $(seq "$diagnoses"); do
    curl -s --cacert "$work/ca.pem" -o /dev/null -w 'page %{time_total} %{speed_download}\n' "$page"
    curl -s --cacert "$work/ca.pem" -o /dev/null -w 'file %{time_total} %{speed_download}\n' "$file"
  done
}
paired_note() {
  if [ "$1" = ours_diagnose ]; then
    awk '/diagnosis/ { ms += $3; mbps += $5; n++ } END { printf "latency %.1f ms, download %.1f Mbit/s", ms / n, mbps / n }' \
      "$paired_dir/$1.out"
  else
    awk '$1 == "page" { ms += $2 * 1000; n++ } $1 == "file" { mbps += $3 * 8 / 1e6; m++ }
      END { printf "latency %.1f ms, download %.1f Mbit/s", ms / n, mbps / m }' "$paired_dir/$1.out"
  fi
}
echo "Diagnosis, $rounds rounds ..." >&2
paired_run "$rounds" ours_diagnose peer_curl
paired_print "diagnosis x$diagnoses, loopback HTTPS" "ours_diagnose:orvanta" "peer_curl:curl, page and 1 MiB file"
