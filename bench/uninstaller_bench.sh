#!/usr/bin/env bash
# Times the app uninstaller's scan of a generated home (200 desktop entries and AppImages,
# 200,000 leftover files in the XDG data, cache, state and config folders) against
# "du -sb --apparent-size" over the same folders, paired (bench/paired.sh, --rounds rounds, at
# least 5): whole processes on a warm cache in alternating rounds, each free on every allowed
# core and pinned to one; the rows print the medians of wall time, one-core wall time, processor
# time (user + system) and peak memory, with the median and spread of the per-round ratios
# ours/peer; then the bytes each counts. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/uninstaller_bench.sh [--apps N] [--files N] [--rounds N] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
apps=200
files=200000
dir=${TMPDIR:-/tmp}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --apps) apps=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--apps N] [--files N] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/uninstaller_bench
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" uninstaller_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build uninstaller_bench" >&2; exit 1; }
for tool in taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "$dir/uninstaller-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home

echo "Generating a home of $apps applications and $files leftover files ..." >&2
# The same tree on every run: a seeded generator picks folders and sizes.
python3 - "$home" "$apps" "$files" <<'PY'
import os, random, sys
home, apps, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(20261217)
blob = random.randbytes(32 * 1024)
entries = os.path.join(home, ".local/share/applications")
images = os.path.join(home, "Applications")
os.makedirs(entries, exist_ok=True)
os.makedirs(images, exist_ok=True)
names = []
for n in range(apps):
    name = "app%03d" % n
    names.append(name)
    if n % 4 == 0:
        with open(os.path.join(images, name + ".AppImage"), "wb") as out:
            out.write(blob[: random.randrange(1024, 32 * 1024)])
        program = os.path.join(images, name + ".AppImage")
    else:
        program = "/usr/bin/" + name
    with open(os.path.join(entries, "org.bench.%s.desktop" % name), "w") as out:
        out.write("[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%U\nStartupWMClass=%s\n" % (name.title(), program, name))
places = [".local/share", ".cache", ".local/state", ".config"]
made = set()
for n in range(count):
    name = random.choice(names)
    folder = os.path.join(home, random.choice(places), random.choice([name, "org.bench." + name]), "d%02d" % random.randrange(20))
    if folder not in made:
        os.makedirs(folder, exist_ok=True)
        made.add(folder)
    with open(os.path.join(folder, "f%06d" % n), "wb") as out:
        out.write(blob[: random.randrange(1, 8 * 1024)])
PY
sync
du -s "$home" > /dev/null # warm the metadata cache

. "$root/bench/paired.sh"

ours() { "$bench" "$home"; }
peer_du() { du -sb --apparent-size "$home"; }
echo "Scanning, $rounds rounds ..." >&2
paired_run "$rounds" ours peer_du
read -r found total leftovers < "$paired_dir/ours.out"
reference=$(awk '{ print $1 }' "$paired_dir/peer_du.out")
paired_head
paired_print "scan of $apps apps, $files leftovers" "ours:orvanta uninstaller scan" "peer_du:du -sb --apparent-size"
echo
# du also counts the folders' own sizes and the entries themselves; the scan counts file bytes.
files_only=$(find "$home" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s }')
awk -v f="$found" -v o="$total" -v l="$leftovers" -v r="$reference" -v p="$files_only" 'BEGIN {
  printf "Found %d applications with %d leftovers, %.0f bytes; du --apparent-size %.0f bytes; file bytes (find %%s) %.0f (ours / find = %.4f)\n", f, l, o, r, p, (p > 0 ? o / p : 0) }'
