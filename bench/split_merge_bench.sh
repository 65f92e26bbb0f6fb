#!/usr/bin/env bash
# The split and merge engine (SHA-256 of every part and of the whole in one pass) against
# "split -b" followed by sha256sum of the parts and of the whole, and against "cat parts |
# sha256sum" for the rebuild; "openssl dgst -sha256" of the file is the hashing ceiling. Paired
# (bench/paired.sh, --rounds rounds, at least 5): whole processes in alternating rounds, each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give MB/s. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/split_merge_bench.sh [--mib N] [--part-mib N] [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: a 2048 MiB random file in 100 MiB parts, in the temporary folder, 5 rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
mib=2048
part=100
dir=${TMPDIR:-/tmp}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --mib) mib=$2; shift 2 ;;
    --part-mib) part=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--mib N] [--part-mib N] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" split_merge_bench
bench=$build/bin/split_merge_bench
for tool in openssl taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
work=$(mktemp -d "$dir/split-merge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((mib * 1048576)) /dev/urandom > "$work/source.bin"
bytes=$((mib * 1048576))
part_bytes=$((part * 1048576))

. "$root/bench/paired.sh"

# The parts both merges read: one split by ours before the timed runs.
mkdir "$work/parts"
"$bench" split "$work/source.bin" "$part_bytes" "$work/parts" > "$work/parts.out"
mapfile -t ours_parts < <(ls "$(cat "$work/parts.out")"/*)

ours_split() { "$bench" split "$work/source.bin" "$part_bytes" "$work/ours_split"; }
peer_split() { split -b "${part}M" "$work/source.bin" "$work/peer_split/part." && sha256sum "$work"/peer_split/part.* "$work/source.bin"; }
peer_openssl() { openssl dgst -sha256 "$work/source.bin"; }
ours_merge() { "$bench" merge "$work/ours_merge" "${ours_parts[@]}"; }
peer_merge() { cat "${ours_parts[@]}" | sha256sum; }
paired_before() { rm -rf "${work:?}/$1"; mkdir "$work/$1"; sync; }
paired_note() {
  awk -v b="$bytes" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.1f MB/s", (w > 0 ? b / 1e6 / w : 0) }'
}

echo "Splitting, $rounds rounds ..." >&2
paired_run "$rounds" ours_split peer_split peer_openssl
echo "Merging, $rounds rounds ..." >&2
paired_run "$rounds" ours_merge peer_merge
cmp "$work/source.bin" "$(cat "$paired_dir/ours_merge.out")" && echo "rebuilt file identical"
echo "$mib MiB file in $part MiB parts"
echo
paired_head
paired_print "split, SHA-256 of parts and whole" "ours_split:orvanta" "peer_split:split -b, then sha256sum" \
  "peer_openssl:openssl dgst -sha256 (hashing ceiling)"
paired_print "merge, SHA-256 of the whole" "ours_merge:orvanta" "peer_merge:cat parts | sha256sum"
