#!/usr/bin/env bash
# The split and merge engine (SHA-256 of every part and of the whole in one pass) against
# "split -b" followed by sha256sum of the parts and of the whole, and against "cat parts |
# sha256sum" for the rebuild; "openssl dgst -sha256" of the file is the hashing ceiling. Wall
# seconds, MB/s and peak resident memory of each, then ratios ours/peer. Prints a table; asserts
# nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/split_merge_bench.sh [--mib N] [--part-mib N] [--dir PATH] [--build DIR]
#
# Defaults: a 2048 MiB random file in 100 MiB parts, in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
mib=2048
part=100
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --mib) mib=$2; shift 2 ;;
    --part-mib) part=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--mib N] [--part-mib N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" split_merge_bench
bench=$build/bin/split_merge_bench
work=$(mktemp -d "$dir/split-merge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((mib * 1048576)) /dev/urandom > "$work/source.bin"
bytes=$((mib * 1048576))
part_bytes=$((part * 1048576))

# measure NAME COMMAND...: wall seconds and peak KiB into $work/NAME.time
measure() {
  local name=$1; shift
  sync
  /usr/bin/time -f '%e %M' -o "$work/$name.time" "$@" > "$work/$name.out"
}

mkdir "$work/ours"
measure ours-split "$bench" split "$work/source.bin" "$part_bytes" "$work/ours"
folder=$(cat "$work/ours-split.out")
mapfile -t ours_parts < <(ls "$folder"/*)
mkdir "$work/ours-merged"
measure ours-merge "$bench" merge "$work/ours-merged" "${ours_parts[@]}"

mkdir "$work/peer"
measure peer-split bash -c "split -b ${part}M '$work/source.bin' '$work/peer/part.' && sha256sum '$work'/peer/part.* '$work/source.bin' > /dev/null"
measure peer-merge bash -c "cat '$work'/peer/part.* | sha256sum > /dev/null"
measure openssl openssl dgst -sha256 "$work/source.bin"
cmp "$work/source.bin" "$(cat "$work/ours-merge.out")" && echo "rebuilt file identical"

python3 - "$work" "$bytes" <<'PY'
import sys
work, size = sys.argv[1], int(sys.argv[2])
rows = {}
for name in ("ours-split", "peer-split", "ours-merge", "peer-merge", "openssl"):
    wall, kib = open(f"{work}/{name}.time").read().split()[:2]
    rows[name] = (float(wall), int(kib))
print(f"\n{size / 1048576:.0f} MiB file")
print(f"{'run':<12} {'wall s':>8} {'MB/s':>9} {'peak MiB':>9}")
for name, (wall, kib) in rows.items():
    print(f"{name:<12} {wall:>8.2f} {size / 1e6 / max(wall, 1e-9):>9.1f} {kib / 1024:>9.1f}")
print("\nratios ours/peer (wall)")
print(f"split  {rows['ours-split'][0] / rows['peer-split'][0]:.2f}x")
print(f"merge  {rows['ours-merge'][0] / rows['peer-merge'][0]:.2f}x")
print(f"split vs hashing ceiling  {rows['ours-split'][0] / rows['openssl'][0]:.2f}x")
PY
