#!/usr/bin/env bash
# Compares the file hash engine (MD5, SHA-1, SHA-256 and SHA-512 in one pass) with
# "rhash --md5 --sha1 --sha256 --sha512" (also one pass) and with the four coreutils *sum
# programs run one after another, on a deterministic file read from a warm page cache.
# Every side runs as whole processes in --rounds alternating rounds (bench/paired.sh): medians
# of wall-clock and processor seconds, the spread of the ratios, MB/s of file data and peak
# resident memory. The digests of every peer are checked against ours. Prints a table;
# asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/hash_bench.sh [--gib N] [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: a 2 GiB file in the temporary folder, 5 rounds. A peer that is not installed is
# left out with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
gib=2
rounds=5
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --gib) gib=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--gib N] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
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

. "$root/bench/paired.sh"

ours() { paired_usage ours "$bench" "$file"; }
rhash_run() { paired_usage rhash_run rhash --md5 --sha1 --sha256 --sha512 --printf='%{md5} %{sha1} %{sha-256} %{sha-512}\n' "$file"; }
sums() { paired_usage sums sh -c 'for sum in md5sum sha1sum sha256sum sha512sum; do "$sum" "$1" | cut -d" " -f1; done' sh "$file"; }
tools=(ours sums)
if command -v rhash >/dev/null; then
  tools=(ours rhash_run sums)
else
  echo "note: rhash is not installed; left out" >&2
fi
echo "Hashing, $rounds rounds ..." >&2
paired_run "$rounds" "${tools[@]}"

read -r md5 sha1 sha256 sha512 read_bytes < "$work/paired/ours.out"
[ "$read_bytes" = "$bytes" ] || echo "note: the engine read $read_bytes of $bytes bytes" >&2
paired_note() {
  local seconds digests=- match
  seconds=$(paired_median < "$work/paired/$1.wall")
  case "$1" in
    rhash_run) match=no; [ "$(cat "$work/paired/$1.out")" = "$md5 $sha1 $sha256 $sha512" ] && match=yes
      digests="digests match: $match" ;;
    sums) match=no; [ "$(tr '\n' ' ' < "$work/paired/$1.out")" = "$md5 $sha1 $sha256 $sha512 " ] && match=yes
      digests="digests match: $match" ;;
  esac
  awk -v m="$mb" -v s="$seconds" -v k="$(cut -d' ' -f1 "$work/paired/$1.usage")" -v d="$digests" 'BEGIN {
    printf "%.0f MB/s, peak %.1f MiB, %s", (s > 0 ? m / s : 0), k / 1024, d }'
}
paired_head
labels=("ours:orvanta (one pass, four digests)" "sums:md5sum, sha1sum, sha256sum, sha512sum in turn")
[ "${#tools[@]}" = 3 ] && labels=("${labels[0]}" "rhash_run:rhash --md5 --sha1 --sha256 --sha512" "${labels[1]}")
paired_print "hash $gib GiB, four digests" "${labels[@]}"
