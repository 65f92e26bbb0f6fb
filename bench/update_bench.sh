#!/usr/bin/env bash
# The update service's archive digest and download against the usual programs:
#  - sha256Hex of a large file against sha256sum ("openssl dgst -sha256" is the hashing ceiling);
#  - the download of an archive from openssl's web server on loopback through the update service
#    (streamed to its file, then verified) against "curl --cacert" followed by sha256sum, at two
#    sizes, so the peak memory shows whether it stays flat. The server runs in its -HTTP mode (as
#    -WWW, with the response head in the file): -WWW sends no length and ends the body with a TLS
#    close_notify that Qt does not take as the end, so a Content-Length is given.
# Wall seconds, MB/s and peak resident memory of each, then ratios ours/peer. Asserts nothing.
# Not run by ctest.
#
#   taskset -c 2-7 bench/update_bench.sh [--hash-mib N] [--download-mib "N N"] [--dir PATH] [--build DIR]
#
# Defaults: a 2048 MiB file to hash; downloads of 256 and 1024 MiB; in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
hash_mib=2048
download_mibs="256 1024"
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --hash-mib) hash_mib=$2; shift 2 ;;
    --download-mib) download_mibs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--hash-mib N] [--download-mib \"N N\"] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" update_bench
bench=$build/bin/update_bench
work=$(mktemp -d "$dir/update-bench.XXXXXX")
server_pid=
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# measure NAME COMMAND...: wall seconds and peak KiB into $work/NAME.time
measure() {
  local name=$1; shift
  sync
  /usr/bin/time -f '%e %M' -o "$work/$name.time" "$@" > "$work/$name.out"
}

# Hashing: the file is read once first, so every run reads from the page cache.
head -c $((hash_mib * 1048576)) /dev/urandom > "$work/hash.bin"
cat "$work/hash.bin" > /dev/null
measure hash-ours "$bench" hash "$work/hash.bin"
measure hash-sha256sum sha256sum "$work/hash.bin"
measure hash-openssl openssl dgst -sha256 "$work/hash.bin"
[ "$(cat "$work/hash-ours.out")" = "$(cut -d' ' -f1 "$work/hash-sha256sum.out")" ] && echo "digests agree"
rm "$work/hash.bin"

# A CA and a certificate for 127.0.0.1, and openssl's own web server over the work folder.
(
  cd "$work"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem \
    -days 1 -subj "/CN=Bench CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
    -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > ext.cnf
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 1 \
    -extfile ext.cnf 2>/dev/null
)
mkdir "$work/www"
port=$((20000 + RANDOM % 20000))
(cd "$work/www" && exec openssl s_server -quiet -accept "127.0.0.1:$port" -cert "$work/server.pem" \
  -key "$work/server.key" -HTTP) > /dev/null 2>&1 &
server_pid=$!
sleep 1

for mib in $download_mibs; do
  head -c $((mib * 1048576)) /dev/urandom > "$work/body.bin"
  digest=$(sha256sum "$work/body.bin" | cut -d' ' -f1)
  { printf 'HTTP/1.0 200 ok\r\nContent-Type: application/zip\r\nContent-Length: %d\r\n\r\n' $((mib * 1048576))
    cat "$work/body.bin"; } > "$work/www/update-$mib.zip"
  rm "$work/body.bin"
  cat "$work/www/update-$mib.zip" > /dev/null
  url="https://127.0.0.1:$port/update-$mib.zip"
  mkdir "$work/ours-$mib"
  measure "download-ours-$mib" "$bench" download "$url" "$work/ca.pem" "$digest" "$work/ours-$mib"
  rm -rf "$work/ours-$mib"
  measure "download-curl-$mib" bash -c "curl -sS --cacert '$work/ca.pem' -o '$work/curl-$mib.zip' '$url' \
    && sha256sum '$work/curl-$mib.zip'"
  rm -f "$work/curl-$mib.zip" "$work/www/update-$mib.zip"
done

python3 - "$work" "$hash_mib" "$download_mibs" <<'PY'
import sys
work, hash_mib, download_mibs = sys.argv[1], int(sys.argv[2]), [int(m) for m in sys.argv[3].split()]
def row(name):
    wall, kib = open(f"{work}/{name}.time").read().split()[:2]
    return float(wall), int(kib)
def show(title, size_mib, names):
    print(f"\n{title}, {size_mib} MiB")
    print(f"{'run':<24} {'wall s':>8} {'MB/s':>9} {'peak MiB':>9}")
    for name in names:
        wall, kib = row(name)
        print(f"{name:<24} {wall:>8.2f} {size_mib * 1.048576 / max(wall, 1e-9):>9.1f} {kib / 1024:>9.1f}")
show("SHA-256 of a file", hash_mib, ["hash-ours", "hash-sha256sum", "hash-openssl"])
for mib in download_mibs:
    show("download and verify", mib, [f"download-ours-{mib}", f"download-curl-{mib}"])
print("\nratios ours/peer (wall)")
print(f"hash vs sha256sum          {row('hash-ours')[0] / row('hash-sha256sum')[0]:.2f}x")
print(f"hash vs openssl (ceiling)  {row('hash-ours')[0] / row('hash-openssl')[0]:.2f}x")
for mib in download_mibs:
    print(f"download {mib:>5} MiB vs curl  {row(f'download-ours-{mib}')[0] / row(f'download-curl-{mib}')[0]:.2f}x")
if len(download_mibs) >= 2:
    small, large = download_mibs[0], download_mibs[-1]
    print(f"\npeak memory of our download, {large} MiB / {small} MiB: "
          f"{row(f'download-ours-{large}')[1] / row(f'download-ours-{small}')[1]:.2f}x (flat is 1.00x)")
PY
