#!/usr/bin/env bash
# The LAN transfer server against nginx, on loopback only, like for like: both sides receive the
# same requests, and uploads speak one protocol on both sides, the one our transfer page speaks:
# a multipart/form-data POST to /upload. We take the part apart and store the file; nginx keeps
# the whole body as a file (client_body_in_file_only) and a proxied "return 201" answers, since
# stock nginx has no multipart handler. A download is a plain GET. Every job runs PAIRS pairs,
# alternating which side goes first, each side once free on every allowed core and once with the
# server (all its threads) and the client pinned to one core, the first allowed one. Each job
# prints four figures, the median of PAIRS runs per side with its spread (min-max) and the median
# of the per-pair ratios ours / peer: its figure with all cores and on one core (time: below 1 is
# better; rates: above 1 is better), the server's processor time (user + system; the client is
# the same program on both sides and is not counted) and the server's peak resident memory (its
# largest process, the peak reset before each run).
#   - 2,000 small files (100-999 bytes) uploaded, then downloaded, by one curl client that may
#     reuse its connection: seconds per batch;
#   - a 2 GiB download (nginx: sendfile) and a 1023 MiB upload: MB/s;
#   - the page of a 10,000-file box against nginx autoindex (wrk -t2 -c4 -d3s): requests/s, and
#     processor seconds per 10,000 requests;
#   - the throttled refusal (429) against an nginx "return 429" (hey -n 4000 -c 8): requests/s.
# Asserts only that every request was answered with success; not run by ctest. Needs root or the
# servers' owner, to pin them and reset their peak memory.
#
#   taskset -c 2-7 bench/lan_bench.sh [--build DIR] [--keep DIR] [--pairs N] [--only small|large|page]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
keep=
pairs=5
only=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--keep DIR] [--pairs N] [--only small|large|page]" >&2; exit 2 ;;
  esac
done
want() { [ -z "$only" ] || [ "$only" = "$1" ]; }
[ "$pairs" -ge 5 ] || { echo "--pairs must be at least 5" >&2; exit 2; }

"$root/scripts/install-deps" --bench
for tool in nginx wrk hey curl taskset; do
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
now() { date +%s.%N; }
since() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.4f", e - s }'; }

# Reads "ours peer" lines; prints medians, spreads and the median of the ratios.
summary() { # LABEL UNIT
  python3 -c '
import statistics, sys
label, unit = sys.argv[1], sys.argv[2]
rows = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
ours = [r[0] for r in rows]; peer = [r[1] for r in rows]
ratios = [o / p for o, p in rows if p > 0] or [0]
spread = lambda v: "%.3f (%.3f-%.3f)" % (statistics.median(v), min(v), max(v))
print("| %-40s | %-10s | %-34s | %-34s | %-19s |" % (label, unit, spread(ours), spread(peer),
    "%.2f (%.2f-%.2f)" % (statistics.median(ratios), min(ratios), max(ratios))))
' "$1" "$2"
}
table_head() {
  printf '| %-40s | %-10s | %-34s | %-34s | %-19s |\n' job unit "ours median (min-max)" "nginx median (min-max)" "ours/nginx"
  printf '|%s|\n' "------------------------------------------|------------|------------------------------------|------------------------------------|---------------------"
}

# The server's processes: ours is one (its threads included); nginx is its master and workers.
server_pids() { # SIDE
  if [ "$1" = ours ]; then echo "$ours_pid"; else echo "$nginx_pid"; pgrep -P "$nginx_pid"; fi
}
cpu_ticks() { # PID...: user + system clock ticks, threads included
  local total=0 p
  for p in "$@"; do total=$(( total + $(sed 's/.*) //' "/proc/$p/stat" | awk '{ print $12 + $13 }') )); done
  echo "$total"
}
core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
allowed=$(taskset -p -c $$ | sed 's/.*: //')
ticks=$(getconf CLK_TCK)
pin() { # CORES PID...: the servers (every thread) and this shell, so the client too
  local cores=$1 p
  shift
  for p in "$@"; do taskset -a -p -c "$cores" "$p" > /dev/null; done
  taskset -p -c "$cores" "$BASHPID" > /dev/null
}
# Runs a job function (it prints its figure) against one side; prints "figure cpu_s peak_kib".
# A job may leave its request count in $work/requests: its processor time is then per 10,000.
measure() { # SIDE JOB PINNED(0|1)
  local pids figure before after peak=0 p hwm
  pids=$(server_pids "$1")
  # shellcheck disable=SC2086
  for p in $pids; do echo 5 > "/proc/$p/clear_refs"; done
  # shellcheck disable=SC2086
  [ "$3" = 1 ] && pin "$core" $pids
  : > "$work/requests"
  # shellcheck disable=SC2086
  before=$(cpu_ticks $pids)
  figure=$("$2")
  # shellcheck disable=SC2086
  after=$(cpu_ticks $pids)
  # shellcheck disable=SC2086
  [ "$3" = 1 ] && pin "$allowed" $pids
  for p in $pids; do
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$p/status")
    [ "$hwm" -gt "$peak" ] && peak=$hwm
  done
  awk -v f="$figure" -v t="$(( after - before ))" -v hz="$ticks" -v n="$(cat "$work/requests")" -v k="$peak" \
    'BEGIN { c = t / hz; if (n > 0) c = c * 10000 / n; printf "%s %.3f %d\n", f, c, k }'
}
# Runs the job of each side alternately, PAIRS times, free and pinned; prints four tables rows.
alternate() { # LABEL UNIT CPU_UNIT OURS_JOB PEER_JOB
  local i side pinned
  : > "$work/pairs"
  for i in $(seq "$pairs"); do
    for pinned in 0 1; do
      if [ $((i % 2)) -eq 1 ]; then
        measure ours "$4" "$pinned" > "$work/ours.m"; measure peer "$5" "$pinned" > "$work/peer.m"
      else
        measure peer "$5" "$pinned" > "$work/peer.m"; measure ours "$4" "$pinned" > "$work/ours.m"
      fi
      paste -d ' ' "$work/ours.m" "$work/peer.m" > "$work/pair$pinned.m"
    done
    # ours peer: figure, one-core figure, processor seconds and peak KiB of the free runs.
    paste -d ' ' "$work/pair0.m" "$work/pair1.m" \
      | awk '{ print $1, $4, $7, $10, $2, $5, $3 / 1024, $6 / 1024 }' >> "$work/pairs"
  done
  awk '{ print $1, $2 }' "$work/pairs" | summary "$1" "$2"
  awk '{ print $3, $4 }' "$work/pairs" | summary "  on one core" "$2"
  awk '{ print $5, $6 }' "$work/pairs" | summary "  server processor time" "$3"
  awk '{ print $7, $8 }' "$work/pairs" | summary "  server peak memory" MiB
}

# Inputs: 2 GiB of a seeded generator's bytes (only for the large jobs), and 10,000 small files.
large_size=0
want large && large_size=2048
python3 - "$work/large.bin" "$large_size" <<'PY'
import random, sys
random.seed(20261216)
block = random.randbytes(1 << 20)
with open(sys.argv[1], "wb") as out:
    for _ in range(int(sys.argv[2])):
        out.write(block)
PY
mkdir -p "$work/small" "$work/bodies"
boundary=----orvantabench7MA4YWxkTrZu0gW
# 10,000 small files, and the multipart bodies of the first 2,000 (1023 MiB for the large one,
# so that the body stays within the server's 1 GiB limit).
python3 - "$work" "$boundary" <<'PY'
import os, sys
work, boundary = sys.argv[1], sys.argv[2].encode()
def body(name, content):
    return (b"--" + boundary + b"\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name
            + b"\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + b"\r\n--" + boundary + b"--\r\n")
for i in range(10000):
    content = b"x" * (100 + i % 900)
    with open(os.path.join(work, "small", "file-%05d.txt" % i), "wb") as f:
        f.write(content)
    if i < 2000:
        with open(os.path.join(work, "bodies", "up-%05d.body" % i), "wb") as f:
            f.write(body(b"up-%05d.txt" % i, content))
large = os.path.join(work, "large.bin")
with open(large, "rb") as source, open(os.path.join(work, "upload.body"), "wb") as out:
    if os.path.getsize(large) == 0:
        sys.exit(0)
    out.write(b"--" + boundary + b"\r\nContent-Disposition: form-data; name=\"file\"; filename=\"upload.bin\"\r\n"
              b"Content-Type: application/octet-stream\r\n\r\n")
    left = 1023 * 1024 * 1024
    while left:
        chunk = source.read(min(left, 1 << 20))
        out.write(chunk)
        left -= len(chunk)
    out.write(b"\r\n--" + boundary + b"--\r\n")
PY
content_type="multipart/form-data; boundary=$boundary"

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
find "$work/small" -name 'file-0[01]*' -type f -exec ln -t "$box" {} +

# nginx on the same files, one worker, sendfile on; uploads are multipart POSTs to /upload, whose
# bodies nginx keeps whole as files in uploads/ (it reads them before it proxies the request,
# without its body, to a location of its own that answers 201). uploads/ holds the same 2,000
# small files as our share box, so that both sides add uploads to a folder of the same size.
nginx_port=$(free_port)
mkdir -p "$work/nginx/root" "$work/nginx/uploads" "$work/nginx/temp"
find "$work/small" -name 'file-0[01]*' -type f -exec ln -t "$work/nginx/uploads" {} +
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
  client_max_body_size 2g;
  client_body_temp_path $work/nginx/temp;
  proxy_temp_path $work/nginx/temp;
  fastcgi_temp_path $work/nginx/temp;
  uwsgi_temp_path $work/nginx/temp;
  scgi_temp_path $work/nginx/temp;
  upstream itself {
    server 127.0.0.1:$nginx_port;
    keepalive 4;
  }
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/root;
    location /small/ { autoindex on; }
    location = /upload {
      limit_except POST { deny all; }
      client_body_temp_path $work/nginx/uploads;
      client_body_in_file_only on;
      proxy_pass_request_body off;
      proxy_set_header Content-Length "";
      proxy_set_header Connection "";
      proxy_http_version 1.1;
      proxy_pass http://itself/stored;
    }
    location = /stored { return 201; }
    location = /throttled { return 429; }
  }
}
CONF
# nginx's worker runs as nobody: it may read the peer's files and write its upload folders (the
# share box stays 0700).
chmod 755 "$work" "$work/small" "$work/nginx" "$work/nginx/root"
chmod 777 "$work/nginx/uploads" "$work/nginx/temp"
chmod 644 "$work/large.bin"
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" 3>&- &
nginx_pid=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/large.bin" -r 0-0 && break; sleep 0.1; done

base=http://127.0.0.1:$port
nbase=http://127.0.0.1:$nginx_port
cat "$work/large.bin" "$work/upload.body" "$work"/bodies/* "$work"/small/* > /dev/null

# curl configurations: one client, one batch of requests each ("next" between requests).
for i in $(seq -f %05g 0 1999); do
  printf 'url = "%s/upload?session=%s"\ndata-binary = "@%s/bodies/up-%s.body"\nheader = "Content-Type: %s"\nheader = "Expect:"\noutput = "/dev/null"\nwrite-out = "%%{http_code}\\n"\nnext\n' \
    "$base" "$code" "$work" "$i" "$content_type"
done | sed '$d' > "$work/ours-up.curl"
for i in $(seq -f %05g 0 1999); do
  printf 'url = "%s/upload?session=%s"\ndata-binary = "@%s/bodies/up-%s.body"\nheader = "Content-Type: %s"\nheader = "Expect:"\noutput = "/dev/null"\nwrite-out = "%%{http_code}\\n"\nnext\n' \
    "$nbase" "$code" "$work" "$i" "$content_type"
done | sed '$d' > "$work/peer-up.curl"
for i in $(seq -f %05g 0 1999); do
  printf 'url = "%s/download?name=file-%s.txt&session=%s"\noutput = "/dev/null"\nwrite-out = "%%{http_code}\\n"\nnext\n' "$base" "$i" "$code"
done | sed '$d' > "$work/ours-down.curl"
for i in $(seq -f %05g 0 1999); do
  printf 'url = "%s/small/file-%s.txt"\noutput = "/dev/null"\nwrite-out = "%%{http_code}\\n"\nnext\n' "$nbase" "$i"
done | sed '$d' > "$work/peer-down.curl"

# Runs a batch; prints its seconds; fails unless every answer is a success.
batch() { # CONFIG
  local start seconds
  start=$(now)
  curl -s -K "$1" > "$work/codes.txt"
  seconds=$(since "$start")
  local good
  good=$(grep -c '^20[014]$' "$work/codes.txt" || true)
  [ "$good" = 2000 ] || { echo "$1: $good of 2000 answered with success" >&2; sort "$work/codes.txt" | uniq -c >&2; exit 1; }
  echo "$seconds"
}
ours_small_up() { batch "$work/ours-up.curl"; rm -f "$box"/up-*; }
# nginx's kept bodies are the files of its folder not named file-*.
peer_uploads_clear() { find "$work/nginx/uploads" -type f ! -name 'file-*' -delete; }
peer_small_up() { batch "$work/peer-up.curl"; peer_uploads_clear; }
ours_small_down() { batch "$work/ours-down.curl"; }
peer_small_down() { batch "$work/peer-down.curl"; }

mb_per_s() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 1e6 }'; }
ours_large_down() { mb_per_s "$(curl -s -o /dev/null -w '%{speed_download}' "$base/download?name=large.bin&session=$code")"; }
peer_large_down() { mb_per_s "$(curl -s -o /dev/null -w '%{speed_download}' "$nbase/large.bin")"; }
large_up() { # BASE_URL
  local status speed
  read -r status speed < <(curl -s -o /dev/null -w '%{http_code} %{speed_upload}\n' -H 'Expect:' \
    -H "Content-Type: $content_type" --data-binary "@$work/upload.body" "$1/upload?session=$code")
  [[ $status == 20[014] ]] || { echo "large upload to $1 answered $status" >&2; exit 1; }
  mb_per_s "$speed"
}
ours_large_up() { large_up "$base"; rm -f "$box/upload.bin"; }
peer_large_up() { large_up "$nbase"; peer_uploads_clear; }

wrk_rate() {
  wrk -t2 -c4 -d3s "$1" > "$work/wrk.txt"
  awk '/ requests in / { print $1 }' "$work/wrk.txt" > "$work/requests"
  awk '/^Requests\/sec/ { print $2 }' "$work/wrk.txt"
}
ours_page() { wrk_rate "$base/?session=$code"; }
peer_page() { wrk_rate "$nbase/small/"; }
hey_rate() { hey -n 4000 -c 8 "$1" | awk '/Requests\/sec/ { print $2 }'; }
ours_throttled() { hey_rate "$base/?session=WRONG000"; }
peer_throttled() { hey_rate "$nbase/throttled"; }

echo "pairs: $pairs, alternating; $(nproc) processors usable; one-core runs on processor $core"
echo "uploads: multipart/form-data POST to /upload on both sides (ours stores the file part; nginx keeps the whole body)"
table_head
if want small; then
  alternate "2,000 small uploads, one client" s s ours_small_up peer_small_up
  alternate "2,000 small downloads, one client" s s ours_small_down peer_small_down
fi
if want large; then
  alternate "2 GiB download" MB/s s ours_large_down peer_large_down
  alternate "1023 MiB upload" MB/s s ours_large_up peer_large_up
fi
if want page; then
  find "$work/small" -type f -exec ln -f -t "$box" {} +
  alternate "page of 10,000 files (wrk -c4)" req/s "s/10k req" ours_page peer_page
  for _ in $(seq 20); do curl -s -o /dev/null "$base/?session=WRONG000"; done
  alternate "throttled refusal 429 (hey -c8)" req/s s ours_throttled peer_throttled
fi
