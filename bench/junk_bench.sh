#!/usr/bin/env bash
# Times the junk cleaner's full scan of a generated home folder against "du -sB1", gdu and
# ncdu, and its removal of a folder of many files (made afresh before every run) against
# "rm -rf". Paired (bench/paired.sh, --rounds rounds, at least 5): whole processes in
# alternating rounds, each free on every allowed core and pinned to one; the rows print the
# medians of wall time, one-core wall time, processor time (user + system) and peak memory, with
# the median and spread of the per-round ratios ours/peer. As a quality figure it sets the
# scan's total beside the allocated bytes of the same files as find counts them (%b x 512).
# Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/junk_bench.sh [--files N] [--clean-files N] [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: 300,000 files in the home (caches, logs, trash, downloads, toolchain caches) and
# 100,000 files to remove, in the temporary folder. A peer that is not installed is left out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=300000
clean_files=100000
dir=${TMPDIR:-/tmp}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --clean-files) clean_files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--clean-files N] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/junk_bench
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" junk_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build junk_bench" >&2; exit 1; }
for tool in taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "$dir/junk-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home

echo "Generating a home of $files files ..." >&2
# The same tree on every run: a seeded generator picks folders and sizes.
python3 - "$home" "$files" <<'PY'
import os, random, sys
home, count = sys.argv[1], int(sys.argv[2])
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
PY
sync
du -s "$home" > /dev/null # warm the metadata cache

. "$root/bench/paired.sh"

ours_scan() { "$bench" scan "$home"; }
peer_du() { du -sB1 "$home"; }
peer_gdu() { gdu -n -p -c "$home"; }
peer_ncdu() { ncdu -0 -x -o /dev/null "$home"; }
scanners=(ours_scan peer_du)
labels=("ours_scan:orvanta full scan" "peer_du:du -sB1")
for peer in "gdu:gdu -n -p -c" "ncdu:ncdu -0 -x -o /dev/null"; do
  if command -v "${peer%%:*}" >/dev/null; then
    scanners+=("peer_${peer%%:*}"); labels+=("peer_$peer")
  else
    echo "note: ${peer%%:*} is not installed; left out" >&2
  fi
done
echo "Scanning, $rounds rounds ..." >&2
paired_run "$rounds" "${scanners[@]}"
read -r total items < "$paired_dir/ours_scan.out"

ours_clean() { "$bench" clean "$work/ours_clean"; }
peer_rm() { rm -rf "$work/peer_rm"; }
# A fresh folder of $clean_files small files in 500 folders before every run.
paired_before() {
  rm -rf "${work:?}/$1"
  python3 -c 'import os, sys
target, count = sys.argv[1], int(sys.argv[2])
for n in range(count):
    folder = os.path.join(target, "d%03d" % (n % 500))
    if n < 500:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%06d" % n), "wb") as out:
        out.write(b"x" * 512)' "$work/$1" "$clean_files"
  sync
}
echo "Cleaning, $rounds rounds ..." >&2
paired_run "$rounds" ours_clean peer_rm

paired_head
paired_print "full scan of $files files" "${labels[@]}"
paired_print "removal of $clean_files files" "ours_clean:orvanta clean" "peer_rm:rm -rf"

reference=$(find "$home" -type f -printf '%b\n' | awk '{ s += $1 * 512 } END { printf "%.0f", s }')
echo
awk -v o="$total" -v r="$reference" -v i="$items" 'BEGIN {
  printf "Scan total %.0f bytes in %d items; find -printf %%b x 512 over the same files: %.0f bytes (ours / find = %.4f)\n", o, i, r, (r > 0 ? o / r : 0) }'
