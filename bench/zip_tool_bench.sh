#!/usr/bin/env bash
# Compares the ZIP tool's runs with the usual programs on a generated folder of 5,000 files of
# 1 to 256 KiB plus one 1 GiB file.
#
# Packing: the tool copies the chosen folder into its output folder (as the screen imports it),
# then the archive service stages and writes it with stored entries; against "zip -0 -r -q" and
# "7z a -tzip -mx=0". Unpacking: the tool copies the archive in and extracts it with every
# checksum verified; against "unzip -q". Every side runs as a whole process in --rounds
# alternating rounds (bench/paired.sh), each from an emptied output folder after a sync: medians
# of wall-clock and processor seconds, the spread of the ratios ours/peer, and the peak resident
# memory and bytes written to disk (the kernel's write accounting, /usr/bin/time's file system
# outputs) of the last round. Prints a table; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/zip_tool_bench.sh [--files N] [--big-mib N] [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: 5 rounds, in the temporary folder. A peer that is not installed is left out with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=5000
big_mib=1024
rounds=5
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --big-mib) big_mib=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--big-mib N] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/zip_tool_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" zip_tool_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build zip_tool_bench" >&2; exit 1; }
for tool in zip unzip /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "$dir/zip-tool-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in/data" "$work/out"

echo "Writing $files files of 1-256 KiB and one $big_mib MiB file ..." >&2
python3 - "$work/in/data" "$files" "$big_mib" <<'PY'
import os, random, sys
folder, count, big = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(43)
pool = random.randbytes(256 << 10)
for i in range(count):
    sub = os.path.join(folder, "part-%02d" % (i % 50))
    os.makedirs(sub, exist_ok=True)
    size = random.randint(1 << 10, 256 << 10)
    start = random.randint(0, len(pool) - size)
    with open(os.path.join(sub, "file-%05d.bin" % i), "wb") as out:
        out.write(pool[start:start + size])
block = random.randbytes(1 << 20)
with open(os.path.join(folder, "big.img"), "wb") as out:
    for _ in range(big):
        out.write(block)
PY
input_bytes=$(du -sb "$work/in/data" | cut -f1)
sync

. "$root/bench/paired.sh"

paired_note() {
  awk -v k="$(cut -d' ' -f1 "$work/paired/$1.usage")" -v b="$(cut -d' ' -f2 "$work/paired/$1.usage")" 'BEGIN {
    printf "peak %.1f MiB, %.2f GB written", k / 1024, b * 512 / 1e9 }'
}
paired_before() { rm -rf "$work/out/run"; mkdir -p "$work/out/run"; sync; }

ours_pack() { paired_usage ours_pack "$bench" zip "$work/out/run" "$work/in/data"; }
zip_pack() { cd "$work/in" && paired_usage zip_pack zip -0 -r -q "$work/out/run/info-zip.zip" data; }
sevenzip_pack() { cd "$work/in" && paired_usage sevenzip_pack 7z a -tzip -mx=0 "$work/out/run/7z.zip" data; }
pack=(ours_pack zip_pack)
labels=("ours_pack:orvanta (copy in, stage, store)" "zip_pack:zip -0 -r -q")
if command -v 7z >/dev/null; then
  pack+=(sevenzip_pack)
  labels+=("sevenzip_pack:7z a -tzip -mx=0")
else
  echo "note: 7z (p7zip-full) is not installed; left out" >&2
fi
paired_after() {
  if [ "$1" = ours_pack ]; then cp "$(tail -n 1 "$work/paired/ours_pack.out")" "$work/out/ours.zip"; fi
}
echo "Packing, $rounds rounds ..." >&2
paired_run "$rounds" "${pack[@]}"
echo "input: $(awk -v b="$input_bytes" 'BEGIN { printf "%.2f GB", b / 1e9 }'), archive: $(stat -c %s "$work/out/ours.zip" | awk '{ printf "%.2f GB", $1 / 1e9 }')" >&2
paired_head
paired_print "pack $(awk -v b="$input_bytes" 'BEGIN { printf "%.2f GB", b / 1e9 }'), stored" "${labels[@]}"

ours_unpack() { paired_usage ours_unpack "$bench" unzip "$work/out/run" "$work/out/ours.zip"; }
unzip_unpack() { paired_usage unzip_unpack unzip -q "$work/out/ours.zip" -d "$work/out/run"; }
paired_after() { :; }
echo "Unpacking, $rounds rounds ..." >&2
paired_run "$rounds" ours_unpack unzip_unpack
paired_print "unpack the same archive" "ours_unpack:orvanta (copy in, verified extract)" "unzip_unpack:unzip -q"
