#!/usr/bin/env bash
# Times the junk cleaner's full scan of a generated home folder against "du -sB1", gdu and
# ncdu (seconds and peak resident memory, and the time against ours), and its removal of a
# folder of many files against "rm -rf". As a quality figure it sets the scan's total beside
# the allocated bytes of the same files as find counts them (%b x 512). Prints a table;
# asserts nothing. Not run by ctest.
#
#   bench/junk_bench.sh [--files N] [--clean-files N] [--dir PATH] [--build DIR]
#
# Defaults: 300,000 files in the home (caches, logs, trash, downloads, toolchain caches) and
# 100,000 files to remove, in the temporary folder. A peer that is not installed is left out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=300000
clean_files=100000
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --clean-files) clean_files=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--clean-files N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/junk_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" junk_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build junk_bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "$dir/junk-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home

echo "Generating a home of $files files ..." >&2
# The same tree on every run: a seeded generator picks folders and sizes.
python3 - "$home" "$files" "$work/clean-a" "$work/clean-b" "$clean_files" <<'PY'
import os, random, sys
home, count, clean_a, clean_b, clean_count = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
random.seed(20261216)
places = [(".cache/app-%02d" % i, "bin") for i in range(40)] + \
         [(".local/state/service-%02d" % i, "log") for i in range(10)] + \
         [(".local/share/Trash/files/old-%02d" % i, "dat") for i in range(5)] + \
         [(".npm/_cacache/content-v2", "tgz"), (".cargo/registry/cache/index", "crate"), (".gradle/caches/modules", "jar")]
weights = [6] * 40 + [3] * 10 + [2] * 5 + [4, 4, 4]
blob = random.randbytes(64 * 1024)
def write(folder, name, size):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(blob[:size])
made = set()
for n in range(count):
    place, extension = random.choices(places, weights)[0]
    folder = os.path.join(home, place, "d%03d" % random.randrange(200))
    if folder not in made:
        os.makedirs(folder, exist_ok=True)
        made.add(folder)
    write(folder, "f%06d.%s" % (n, extension), random.randrange(1, 24 * 1024))
os.makedirs(os.path.join(home, "Downloads"), exist_ok=True)
for n in range(20):
    write(os.path.join(home, "Downloads"), "setup-%02d.iso" % n, 64 * 1024)
for target in (clean_a, clean_b):
    for n in range(clean_count):
        folder = os.path.join(target, "d%03d" % (n % 500))
        if n < 500:
            os.makedirs(folder, exist_ok=True)
        write(folder, "f%06d" % n, 512)
PY
sync
du -s "$home" > /dev/null # warm the metadata cache

# run COMMAND...: seconds and peak KiB of one command under /usr/bin/time, its output in $work/out.txt.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}

printf '| %-34s | %8s | %9s | %12s |\n' tool seconds "peak MiB" "time vs ours"
printf '|%s|%s|%s|%s|\n' ------------------------------------ ---------- ----------- --------------
row() { # TOOL SECONDS PEAK_KIB REFERENCE_SECONDS
  awk -v t="$1" -v s="$2" -v k="$3" -v o="$4" 'BEGIN {
    printf "| %-34s | %8.2f | %9.1f | %12s |\n", t, s, k / 1024, (o > 0 ? sprintf("%.2fx", s / o) : "-") }'
}

run "$bench" scan "$home"
read -r total items < "$work/out.txt"
ours=$seconds
row "orvanta full scan" "$ours" "$peak" "$ours"
run du -sB1 "$home"
row "du -sB1" "$seconds" "$peak" "$ours"
if command -v gdu >/dev/null; then
  run gdu -n -p -c "$home"
  row "gdu -n -p -c" "$seconds" "$peak" "$ours"
else
  echo "note: gdu is not installed; left out" >&2
fi
if command -v ncdu >/dev/null; then
  run ncdu -0 -x -o /dev/null "$home"
  row "ncdu -0 -x -o /dev/null" "$seconds" "$peak" "$ours"
else
  echo "note: ncdu is not installed; left out" >&2
fi

run "$bench" clean "$work/clean-a"
cleaned=$seconds
row "orvanta clean ($clean_files files)" "$cleaned" "$peak" "$cleaned"
run rm -rf "$work/clean-b"
row "rm -rf ($clean_files files)" "$seconds" "$peak" "$cleaned"

reference=$(find "$home" -type f -printf '%b\n' | awk '{ s += $1 * 512 } END { printf "%.0f", s }')
echo
awk -v o="$total" -v r="$reference" -v i="$items" 'BEGIN {
  printf "Scan total %.0f bytes in %d items; find -printf %%b x 512 over the same files: %.0f bytes (ours / find = %.4f)\n", o, i, r, (r > 0 ? o / r : 0) }'
