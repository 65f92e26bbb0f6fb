#!/usr/bin/env bash
# Times the duplicate finder's scan of a generated tree against fdupes, jdupes and rdfind, sets
# the rate it hashes the candidate files at beside sha256sum over the same files, and compares its
# groups with fdupes' (hidden paths and files under 1,024 bytes taken out of fdupes' list, as the
# finder never looks at them). Like the peers, the finder compares the first block of same-size
# files first; then it compares the rest byte for byte and hashes one file of each set of copies,
# where the peers hash every such file, so the decoys that differ only in their last byte are
# still read whole by every side. sha256sum runs over every file that shares its size with
# another (the files an unfiltered scan would hash). Every side runs as a whole process on the warm tree in --rounds
# alternating rounds (bench/paired.sh), free on every allowed core and pinned to one: medians of
# wall time, one-core wall time, processor time (user + system) and peak memory, with the
# per-round ratios ours/peer; notes give files (or MB) per second. Prints tables; asserts
# nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/duplicate_finder.sh [--files N] [--folders N] [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: 50,000 files in 1,000 folders, sizes log-normal between 1 KiB and 50 MiB (median
# 16 KiB), 10 % of them copied 2-4 times, 5 % with a same-size decoy that differs in its last
# byte, some hard links and hidden folders, in the temporary folder. A peer that is not
# installed is left out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=50000
folders=1000
rounds=5
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--folders N] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/duplicate_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" duplicate_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build duplicate_bench" >&2; exit 1; }
for tool in taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "$dir/duplicate-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree

echo "Generating $files files in $folders folders ..." >&2
# The same tree on every run: a seeded generator picks folders, sizes, copies and decoys.
python3 - "$tree" "$files" "$folders" <<'PY'
import math, os, random, shutil, sys
tree, count, folder_count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(20261217)
blob = random.randbytes(1 << 20)
folders = []
for i in range(folder_count):
    parts = ["d%02d" % (i % 37), "e%03d" % i]
    if i % 50 == 0:
        parts.insert(1, ".hidden")
    folders.append(os.path.join(tree, *parts))
for folder in folders:
    os.makedirs(folder, exist_ok=True)
def size():
    return int(min(50 << 20, max(1024, math.exp(random.gauss(math.log(16 << 10), 1.6)))))
def write(path, length, tag, last=None):
    head = ("%012d" % tag).encode()
    with open(path, "wb") as out:
        out.write(head[:length])
        left = length - min(length, len(head))
        while left > 0:
            piece = blob[:min(left, len(blob))]
            out.write(piece)
            left -= len(piece)
        if last is not None:
            out.seek(length - 1)
            out.write(bytes([last]))
n = 0
tag = 0
while n < count:
    folder = random.choice(folders)
    path = os.path.join(folder, "f%06d.bin" % n)
    length = size()
    tag += 1
    write(path, length, tag)
    n += 1
    roll = random.random()
    if roll < 0.10:
        for _ in range(random.randint(2, 4)):
            if n >= count:
                break
            shutil.copyfile(path, os.path.join(random.choice(folders), "copy%06d.bin" % n))
            n += 1
    elif roll < 0.15 and n < count:
        write(os.path.join(random.choice(folders), "decoy%06d.bin" % n), length, tag, last=(blob[(length - 1) % len(blob)] ^ 0xFF) if length > 12 else 0x55)
        n += 1
    elif roll < 0.17 and n < count:
        os.link(path, os.path.join(random.choice(folders), "link%06d.bin" % n))
        n += 1
PY
sync
find "$tree" -type f -printf '' # warm the metadata cache

. "$root/bench/paired.sh"

ours() { "$bench" "$tree"; }
peer_fdupes() { fdupes -r "$tree"; }
peer_jdupes() { jdupes -r "$tree"; }
peer_rdfind() { cd "$work" && rdfind -checksum sha256 -dryrun true -minsize 1024 "$tree"; }
peer_sha256sum() { xargs -0 -a "$work/candidates" sha256sum; }
tools=(ours)
labels=("ours:orvanta duplicate scan")
for peer in fdupes jdupes rdfind; do
  if command -v "$peer" >/dev/null; then
    tools+=("peer_$peer")
  else
    echo "note: $peer is not installed; left out" >&2
  fi
done
labels+=("peer_fdupes:fdupes -r" "peer_jdupes:jdupes -r" "peer_rdfind:rdfind sha256, dry run, minsize 1024")

# A warm-up scan, then the candidates sha256sum hashes.
"$bench" "$tree" > /dev/null 2>&1
read -r hashed_files hashed_bytes groups < <("$bench" "$tree" "$work/candidates" 2>&1 >/dev/null)
paired_note() {
  local seconds
  seconds=$(paired_median < "$paired_dir/$1.wall")
  if [ "$1" = peer_sha256sum ]; then
    awk -v b="$hashed_bytes" -v s="$seconds" 'BEGIN { printf "%.1f MB/s", (s > 0 ? b / 1e6 / s : 0) }'
  else
    awk -v f="$files" -v b="$hashed_bytes" -v s="$seconds" -v o="$1" 'BEGIN {
      printf "%.0f files/s", (s > 0 ? f / s : 0); if (o == "ours") printf ", candidates %.1f MB/s", (s > 0 ? b / 1e6 / s : 0) }'
  fi
}
echo "Scanning, $rounds rounds ..." >&2
paired_run "$rounds" "${tools[@]}" peer_sha256sum

echo "$files files in $folders folders; files sharing their size: $hashed_files files, $(awk -v b="$hashed_bytes" 'BEGIN { printf "%.1f MB", b / 1e6 }')"
echo
paired_head
printed=()
for label in "${labels[@]}"; do
  [[ " ${tools[*]} " == *" ${label%%:*} "* ]] && printed+=("$label")
done
paired_print "duplicate scan of $files files" "${printed[@]}"
paired_print "hashing the candidates" "ours:orvanta duplicate scan (whole run)" "peer_sha256sum:sha256sum over the candidates"
echo

cp "$paired_dir/ours.out" "$work/ours.txt"
[ -f "$paired_dir/peer_fdupes.out" ] && cp "$paired_dir/peer_fdupes.out" "$work/fdupes.txt"
if [ -f "$work/fdupes.txt" ]; then
  # fdupes' groups without hidden paths or small files, each sorted, then the groups sorted.
  python3 - "$work/fdupes.txt" "$work/ours.txt" <<'PY'
import os, sys
def groups(path, filtered):
    found, current = [], []
    for line in open(path, encoding="utf-8", errors="surrogateescape").read().split("\n") + [""]:
        if line:
            current.append(line)
            continue
        if filtered:
            current = [p for p in current
                       if not any(part.startswith(".") for part in p.split("/")[1:]) and os.path.getsize(p) >= 1024]
        if len(current) >= 2:
            found.append(tuple(sorted(current)))
        current = []
    return set(found)
theirs, ours = groups(sys.argv[1], True), groups(sys.argv[2], False)
print("Groups: ours %d, fdupes %d (after the same filters); equal: %s; only ours %d, only fdupes %d"
      % (len(ours), len(theirs), "yes" if ours == theirs else "no", len(ours - theirs), len(theirs - ours)))
PY
fi
echo "Groups reported by ours: $groups"
