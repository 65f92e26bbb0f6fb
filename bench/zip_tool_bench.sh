#!/usr/bin/env bash
# Compares the ZIP tool's runs with the usual programs on a generated folder of 5,000 files of
# 1 to 256 KiB plus one 1 GiB file.
#
# Packing: the tool copies the chosen folder into its output folder (as the screen imports it),
# then the archive service stages and writes it with stored entries; against "zip -0 -r -q" and
# "7z a -tzip -mx=0". Unpacking: the tool copies the archive in and extracts it with every
# checksum verified; against "unzip -q". For each: wall seconds, peak resident memory, bytes
# written to disk (the kernel's write accounting, /usr/bin/time's file system outputs), and both
# against the first peer. Prints a table; asserts nothing. Not run by ctest.
#
#   bench/zip_tool_bench.sh [--files N] [--big-mib N] [--dir PATH] [--build DIR]
#
# A peer that is not installed is left out with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=5000
big_mib=1024
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --big-mib) big_mib=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--big-mib N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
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

# run COMMAND...: wall seconds, peak KiB and bytes written of one command; output in $work/out.txt.
run() {
  /usr/bin/time -f '%e %M %O' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak blocks < "$work/time.txt"
  written=$((blocks * 512))
}

printf '| %-8s | %-36s | %8s | %9s | %10s | %10s | %10s |\n' run tool seconds "peak MiB" "GB written" "time/peer" "bytes/peer"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ---------- -------------------------------------- ---------- ----------- ------------ ------------ ------------
row() { # RUN TOOL SECONDS PEAK WRITTEN BASE_SECONDS BASE_WRITTEN
  awk -v r="$1" -v t="$2" -v s="$3" -v k="$4" -v w="$5" -v bs="$6" -v bw="$7" 'BEGIN {
    printf "| %-8s | %-36s | %8.2f | %9.1f | %10.2f | %10s | %10s |\n", r, t, s, k / 1024, w / 1e9,
      (bs > 0 ? sprintf("%.2fx", s / bs) : "-"), (bw > 0 ? sprintf("%.2fx", w / bw) : "-") }'
}

cd "$work/in"
run zip -0 -r -q "$work/out/info-zip.zip" data
zip_seconds=$seconds zip_written=$written
row pack "zip -0 -r -q" "$seconds" "$peak" "$written" 0 0
if command -v 7z >/dev/null; then
  run 7z a -tzip -mx=0 "$work/out/7z.zip" data
  row pack "7z a -tzip -mx=0" "$seconds" "$peak" "$written" "$zip_seconds" "$zip_written"
else
  echo "note: 7z (p7zip-full) is not installed; left out" >&2
fi
mkdir -p "$work/out/ours-pack"
sync
run "$bench" zip "$work/out/ours-pack" "$work/in/data"
archive=$(tail -n 1 "$work/out.txt")
row pack "orvanta (copy in, stage, store)" "$seconds" "$peak" "$written" "$zip_seconds" "$zip_written"
echo "input: $(awk -v b="$input_bytes" 'BEGIN { printf "%.2f GB", b / 1e9 }'), archive: $(stat -c %s "$archive" | awk '{ printf "%.2f GB", $1 / 1e9 }')" >&2
cp "$archive" "$work/out/ours.zip"
rm -rf "$work/out/ours-pack"

sync
run unzip -q "$work/out/info-zip.zip" -d "$work/out/unzip"
unzip_seconds=$seconds unzip_written=$written
row unpack "unzip -q" "$seconds" "$peak" "$written" 0 0
rm -rf "$work/out/unzip"
mkdir -p "$work/out/ours-unpack"
sync
run "$bench" unzip "$work/out/ours-unpack" "$work/out/ours.zip"
row unpack "orvanta (copy in, verified extract)" "$seconds" "$peak" "$written" "$unzip_seconds" "$unzip_written"
