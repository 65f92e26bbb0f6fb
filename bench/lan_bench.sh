#!/usr/bin/env bash
# The LAN transfer server against common peers, on loopback only, bounded in count and time:
#   - a 2 GiB download against nginx (sendfile): MB/s, server processor seconds, server peak RSS;
#   - a 1023 MiB multipart upload (curl) against socat writing a plain stream into a file;
#   - the page of a 10,000-file box against nginx autoindex, wrk -c4 for 5 s: requests/s, p99;
#   - the throttled refusal (429) against an nginx "return 429", hey -n 4000 -c 8: requests/s.
# Prints the figures and the ratios ours / peer (time: below 1 is better; rates: above 1 is
# better). Asserts nothing; not run by ctest.
#
#   taskset -c 2-7 bench/lan_bench.sh [--build DIR] [--keep DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--keep DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
for tool in nginx socat wrk hey curl; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" local_transfer_testhost >/dev/null
testhost=$build/bin/local-transfer-testhost

work=${keep:-$(mktemp -d)}
mkdir -p "$work"
ours_pid=
nginx_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  exec 3>&- 2>/dev/null || true
  [ -n "$ours_pid" ] && wait "$ours_pid" 2>/dev/null || true
  [ -z "$keep" ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Processor seconds (user + system) of a process and its threads, and its peak RSS in MiB.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$1/stat"; }
peak_mib() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# The processor seconds of every process whose parent is $1, and of $1 itself.
tree_cpu() {
  local total
  total=$(cpu_seconds "$1")
  for child in $(pgrep -P "$1"); do total=$(awk -v a="$total" -v b="$(cpu_seconds "$child")" 'BEGIN { print a + b }'); done
  echo "$total"
}
tree_peak() {
  local peak
  peak=$(peak_mib "$1")
  for child in $(pgrep -P "$1"); do peak=$(awk -v a="$peak" -v b="$(peak_mib "$child")" 'BEGIN { print (b > a ? b : a) }'); done
  echo "$peak"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }

# Inputs: 2 GiB and 1 GiB of a seeded generator's bytes, and 10,000 small files.
python3 - "$work/large.bin" 2048 <<'PY'
import random, sys
random.seed(20261216)
block = random.randbytes(1 << 20)
with open(sys.argv[1], "wb") as out:
    for _ in range(int(sys.argv[2])):
        out.write(block)
PY
# 1023 MiB, so that the multipart body stays within the server's 1 GiB limit.
head -c $((1023 * 1024 * 1024)) "$work/large.bin" > "$work/upload.bin"

# Our server on a share box that holds the large file and the small ones.
mkfifo "$work/input"
port=$(free_port)
"$testhost" --port "$port" --folder "$work/out" --settings "$work/settings.ini" --language en \
  < "$work/input" > "$work/host.out" 2>&1 &
ours_pid=$!
exec 3> "$work/input"
for _ in $(seq 100); do grep -q '^BOX ' "$work/host.out" && break; sleep 0.1; done
box=$(sed -n 's/^BOX //p' "$work/host.out")
code=$(sed -n 's/^URL .*=//p' "$work/host.out")
[ -n "$box" ] || { cat "$work/host.out" >&2; exit 1; }
ln "$work/large.bin" "$box/large.bin"
mkdir -p "$work/small"
python3 - "$work/small" <<'PY'
import os, sys
for i in range(10000):
    with open(os.path.join(sys.argv[1], "file-%05d.txt" % i), "wb") as f:
        f.write(b"x" * (100 + i % 900))
PY

# nginx on the same files, one worker, sendfile on.
nginx_port=$(free_port)
mkdir -p "$work/nginx/root" "$work/nginx/temp"
ln "$work/large.bin" "$work/nginx/root/large.bin"
ln -s "$work/small" "$work/nginx/root/small"
cat > "$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 256; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/nginx/temp;
  proxy_temp_path $work/nginx/temp;
  fastcgi_temp_path $work/nginx/temp;
  uwsgi_temp_path $work/nginx/temp;
  scgi_temp_path $work/nginx/temp;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/root;
    location /small/ { autoindex on; }
    location = /throttled { return 429; }
  }
}
CONF
# nginx's worker runs as nobody: it may read the peer's files (the share box stays 0700).
chmod 755 "$work" "$work/small" "$work/nginx" "$work/nginx/root"
chmod 644 "$work/large.bin"
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" 3>&- &
nginx_pid=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/large.bin" -r 0-0 && break; sleep 0.1; done

base=http://127.0.0.1:$port
nbase=http://127.0.0.1:$nginx_port
cat "$work/large.bin" > /dev/null

echo "## 2 GiB download (curl to /dev/null)"
before=$(tree_cpu "$ours_pid")
ours_speed=$(curl -s -o /dev/null -w '%{speed_download}' "$base/download?name=large.bin&session=$code")
ours_cpu=$(awk -v a="$before" -v b="$(tree_cpu "$ours_pid")" 'BEGIN { printf "%.2f", b - a }')
before=$(tree_cpu "$nginx_pid")
peer_speed=$(curl -s -o /dev/null -w '%{speed_download}' "$nbase/large.bin")
peer_cpu=$(awk -v a="$before" -v b="$(tree_cpu "$nginx_pid")" 'BEGIN { printf "%.2f", b - a }')
printf '| %-22s | %10s | %12s | %13s |\n' server "MB/s" "server cpu s" "peak RSS MiB"
printf '| %-22s | %10.1f | %12s | %13s |\n' orvanta "$(awk -v s="$ours_speed" 'BEGIN { print s / 1e6 }')" "$ours_cpu" "$(tree_peak "$ours_pid")"
printf '| %-22s | %10.1f | %12s | %13s |\n' "nginx (sendfile)" "$(awk -v s="$peer_speed" 'BEGIN { print s / 1e6 }')" "$peer_cpu" "$(tree_peak "$nginx_pid")"
echo "ratio ours/peer: speed $(ratio "$ours_speed" "$peer_speed"), cpu $(ratio "$ours_cpu" "$peer_cpu")"

echo
echo "## 1023 MiB upload"
start=$(date +%s.%N)
status=$(curl -s -o /dev/null -w '%{http_code}' -H 'Expect:' -F "file=@$work/upload.bin" "$base/upload?session=$code")
ours_time=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
[ "$status" = 200 ] || echo "note: our upload answered $status" >&2
rm -f "$box/upload.bin"
socat_port=$(free_port)
socat -u "TCP-LISTEN:$socat_port,bind=127.0.0.1,reuseaddr" "CREATE:$work/socat.out" 3>&- &
socat_pid=$!
sleep 0.3
start=$(date +%s.%N)
socat -u "OPEN:$work/upload.bin" "TCP:127.0.0.1:$socat_port"
wait "$socat_pid"
peer_time=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
rm -f "$work/socat.out"
printf '| %-34s | %8s | %8s |\n' receiver seconds "MB/s"
mb=$(awk -v b="$(stat -c %s "$work/upload.bin")" 'BEGIN { print b / 1e6 }')
printf '| %-34s | %8s | %8.1f |\n' "orvanta (multipart, into the box)" "$ours_time" "$(awk -v t="$ours_time" -v m="$mb" 'BEGIN { print m / t }')"
printf '| %-34s | %8s | %8.1f |\n' "socat (plain stream into a file)" "$peer_time" "$(awk -v t="$peer_time" -v m="$mb" 'BEGIN { print m / t }')"
echo "ratio ours/peer: time $(ratio "$ours_time" "$peer_time")"

echo
echo "## page of a 10,000-file box (wrk -t2 -c4 -d5s)"
find "$work/small" -type f -exec ln -t "$box" {} +
wrk_row() { # LABEL URL: prints a row, leaves the rate in $rate
  wrk -t2 -c4 -d5s --latency "$2" > "$work/wrk.txt"
  rate=$(awk '/^Requests\/sec/ { print $2 }' "$work/wrk.txt")
  printf '| %-22s | %10s | %10s |\n' "$1" "$rate" "$(awk '$1 == "99%" { print $2 }' "$work/wrk.txt")"
}
printf '| %-22s | %10s | %10s |\n' server "req/s" "p99"
wrk_row orvanta "$base/?session=$code"
ours_rate=$rate
wrk_row "nginx autoindex" "$nbase/small/"
peer_rate=$rate
echo "ratio ours/peer: req/s $(ratio "$ours_rate" "$peer_rate")"

echo
echo "## throttled refusal (hey -n 4000 -c 8)"
for _ in $(seq 20); do curl -s -o /dev/null "$base/?session=WRONG000"; done
hey_rate() { hey -n 4000 -c 8 "$1" | awk '/Requests\/sec/ { print $2 }'; }
ours_rate=$(hey_rate "$base/?session=WRONG000")
peer_rate=$(hey_rate "$nbase/throttled")
printf '| %-22s | %10s |\n' server "req/s"
printf '| %-22s | %10s |\n' "orvanta (429 page)" "$ours_rate"
printf '| %-22s | %10s |\n' "nginx return 429" "$peer_rate"
echo "ratio ours/peer: req/s $(ratio "$ours_rate" "$peer_rate")"
