#!/usr/bin/env bash
# Compares the file hash engine (MD5, SHA-1, SHA-256 and SHA-512 in one pass) with
# "rhash --md5 --sha1 --sha256 --sha512" (also one pass) and with the four coreutils *sum
# programs run one after another, on a deterministic file read from a warm page cache.
# For each: seconds, MB/s of file data, peak resident memory, and the time against ours.
# The digests of every peer are checked against ours. Prints a table; asserts nothing.
# Not run by ctest.
#
#   bench/hash_bench.sh [--gib N] [--dir PATH] [--build DIR]
#
# Defaults: a 2 GiB file in the temporary folder. A peer that is not installed is left out
# with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
gib=2
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --gib) gib=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--gib N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/hash_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" hash_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build hash_bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "$dir/hash-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$work/input.bin

echo "Writing a $gib GiB file ..." >&2
# The same bytes on every run: a 1 MiB block of a seeded generator, repeated.
python3 - "$file" "$gib" <<'PY'
import random, sys
random.seed(20261216)
block = random.randbytes(1 << 20)
with open(sys.argv[1], "wb") as out:
    for _ in range(int(sys.argv[2]) * 1024):
        out.write(block)
PY
bytes=$(stat -c %s "$file")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
cat "$file" > /dev/null # warm the page cache

# run COMMAND...: seconds and peak KiB of one command under /usr/bin/time, its output in $work/out.txt.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}

run "$bench" "$file"
read -r md5 sha1 sha256 sha512 read_bytes < "$work/out.txt"
ours=$seconds
[ "$read_bytes" = "$bytes" ] || echo "note: the engine read $read_bytes of $bytes bytes" >&2

printf '| %-44s | %8s | %9s | %9s | %12s | %-6s |\n' tool seconds "MB/s" "peak MiB" "time vs ours" digests
printf '|%s|%s|%s|%s|%s|%s|\n' ---------------------------------------------- ---------- ----------- ----------- -------------- --------
row() { # TOOL SECONDS PEAK_KIB DIGESTS_MATCH
  awk -v t="$1" -v s="$2" -v k="$3" -v o="$ours" -v m="$mb" -v d="$4" 'BEGIN {
    printf "| %-44s | %8.2f | %9.1f | %9.1f | %12s | %-6s |\n", t, s, (s > 0 ? m / s : 0), k / 1024,
      (o > 0 ? sprintf("%.2fx", s / o) : "-"), d }'
}
row "orvanta (one pass, four digests)" "$ours" "$peak" "-"

if command -v rhash >/dev/null; then
  run rhash --md5 --sha1 --sha256 --sha512 --printf='%{md5} %{sha1} %{sha-256} %{sha-512}\n' "$file"
  match=no
  [ "$(cat "$work/out.txt")" = "$md5 $sha1 $sha256 $sha512" ] && match=yes
  row "rhash --md5 --sha1 --sha256 --sha512" "$seconds" "$peak" "$match"
else
  echo "note: rhash is not installed; left out" >&2
fi

total=0
peak_all=0
match=yes
for pair in "md5sum $md5" "sha1sum $sha1" "sha256sum $sha256" "sha512sum $sha512"; do
  set -- $pair
  run "$1" "$file"
  [ "$(cut -d' ' -f1 "$work/out.txt")" = "$2" ] || match=no
  total=$(awk -v t="$total" -v s="$seconds" 'BEGIN { print t + s }')
  [ "$peak" -gt "$peak_all" ] && peak_all=$peak
done
row "md5sum, sha1sum, sha256sum, sha512sum in turn" "$total" "$peak_all" "$match"
