#!/usr/bin/env bash
# The update service's archive digest and download against the usual programs:
#  - sha256Hex of a large file against sha256sum ("openssl dgst -sha256" is the hashing ceiling);
#  - the download of an archive from openssl's web server on loopback through the update service
#    (streamed to its file, then verified) against "curl --cacert" followed by sha256sum, at two
#    sizes, so the peak memory shows whether it stays flat. The server runs in its -HTTP mode (as
#    -WWW, with the response head in the file): -WWW sends no length and ends the body with a TLS
#    close_notify that Qt does not take as the end, so a Content-Length is given.
# Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating rounds, each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give MB/s (the server's own work is not counted on either
# side). Then whether our download's peak memory stays flat. Asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/update_bench.sh [--hash-mib N] [--download-mib "N N"] [--runs N] [--dir PATH] [--build DIR]
#
# Defaults: a 2048 MiB file to hash; downloads of 256 and 1024 MiB; in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
hash_mib=2048
download_mibs="256 1024"
dir=${TMPDIR:-/tmp}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --hash-mib) hash_mib=$2; shift 2 ;;
    --download-mib) download_mibs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--hash-mib N] [--download-mib \"N N\"] [--runs N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" update_bench
bench=$build/bin/update_bench
work=$(mktemp -d "$dir/update-bench.XXXXXX")
server_pid=
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

. "$root/bench/paired.sh"

mb_note() { # TOOL MIB
  awk -v m="$2" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.1f MB/s", (w > 0 ? m * 1.048576 / w : 0) }'
}

# Hashing: the file is read once first, so every run reads from the page cache.
head -c $((hash_mib * 1048576)) /dev/urandom > "$work/hash.bin"
cat "$work/hash.bin" > /dev/null
hash_ours() { "$bench" hash "$work/hash.bin"; }
hash_sha256sum() { sha256sum "$work/hash.bin"; }
hash_openssl() { openssl dgst -sha256 "$work/hash.bin"; }
paired_note() { mb_note "$1" "$hash_mib"; }
echo "Hashing, $runs rounds ..." >&2
paired_run "$runs" hash_ours hash_sha256sum hash_openssl
paired_head
paired_print "SHA-256 of $hash_mib MiB" "hash_ours:orvanta sha256Hex" "hash_sha256sum:sha256sum" \
  "hash_openssl:openssl dgst -sha256 (ceiling)"
[ "$(cat "$paired_dir/hash_ours.out")" = "$(cut -d' ' -f1 "$paired_dir/hash_sha256sum.out")" ] && echo "digests agree"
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

download_ours() { "$bench" download "$url" "$work/ca.pem" "$digest" "$work/ours"; }
download_curl() { curl -sS --cacert "$work/ca.pem" -o "$work/curl.zip" "$url" && sha256sum "$work/curl.zip"; }
paired_before() { rm -rf "${work:?}/ours" "$work/curl.zip"; mkdir "$work/ours"; sync; }
paired_note() { mb_note "$1" "$mib"; }
: > "$work/peaks"
for mib in $download_mibs; do
  head -c $((mib * 1048576)) /dev/urandom > "$work/body.bin"
  digest=$(sha256sum "$work/body.bin" | cut -d' ' -f1)
  { printf 'HTTP/1.0 200 ok\r\nContent-Type: application/zip\r\nContent-Length: %d\r\n\r\n' $((mib * 1048576))
    cat "$work/body.bin"; } > "$work/www/update-$mib.zip"
  rm "$work/body.bin"
  cat "$work/www/update-$mib.zip" > /dev/null
  url="https://127.0.0.1:$port/update-$mib.zip"
  echo "Downloading $mib MiB, $runs rounds ..." >&2
  paired_run "$runs" download_ours download_curl
  paired_print "download and verify $mib MiB" "download_ours:orvanta update service" "download_curl:curl --cacert, then sha256sum"
  echo "$mib $(paired_median < "$paired_dir/download_ours.peak")" >> "$work/peaks"
  rm -f "$work/www/update-$mib.zip"
done
rm -rf "${work:?}/ours" "$work/curl.zip"
read -r small small_kib < <(head -n 1 "$work/peaks")
read -r large large_kib < <(tail -n 1 "$work/peaks")
[ "$small" = "$large" ] || awk -v s="$small" -v l="$large" -v a="$small_kib" -v b="$large_kib" 'BEGIN {
  printf "\npeak memory of our download, %d MiB / %d MiB: %.2fx (flat is 1.00x)\n", l, s, (a > 0 ? b / a : 0) }'
