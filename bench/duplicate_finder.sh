#!/usr/bin/env bash
# Times the duplicate finder's scan of a generated tree against fdupes, jdupes and rdfind (warm
# wall time, files per second, peak resident memory, and the time against ours), sets the rate
# it hashes the candidate files at beside sha256sum over the same files, and compares its groups
# with fdupes' (hidden paths and files under 1,024 bytes taken out of fdupes' list, as the finder
# never looks at them). Like the peers, the finder compares the first block of same-size files
# before hashing them whole, so the decoys that differ only in their last byte are still read
# whole by every side. Prints a table; asserts
# nothing. Not run by ctest.
#
#   bench/duplicate_finder.sh [--files N] [--folders N] [--dir PATH] [--build DIR]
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
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--folders N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/duplicate_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" duplicate_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build duplicate_bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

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

# run COMMAND...: seconds and peak KiB of one command under /usr/bin/time, its output in $work/out.txt.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}

printf '| %-50s | %8s | %9s | %9s | %12s |\n' tool seconds files/s "peak MiB" "time vs ours"
printf '|%s|%s|%s|%s|%s|\n' ---------------------------------------------------- ---------- ----------- ----------- --------------
row() { # TOOL SECONDS PEAK_KIB REFERENCE_SECONDS
  awk -v t="$1" -v s="$2" -v k="$3" -v o="$4" -v f="$files" 'BEGIN {
    printf "| %-50s | %8.2f | %9.0f | %9.1f | %12s |\n", t, s, (s > 0 ? f / s : 0), k / 1024, (o > 0 ? sprintf("%.2fx", s / o) : "-") }'
}

# A warm-up scan, then the timed one.
"$bench" "$tree" > /dev/null 2>&1
run "$bench" "$tree" "$work/candidates"
ours=$seconds
cp "$work/out.txt" "$work/ours.txt"
read -r hashed_files hashed_bytes groups < "$work/err.txt"
row "orvanta duplicate scan" "$ours" "$peak" "$ours"

if command -v fdupes >/dev/null; then
  fdupes -r "$tree" > /dev/null 2>&1 || true
  run fdupes -r "$tree"
  cp "$work/out.txt" "$work/fdupes.txt"
  row "fdupes -r" "$seconds" "$peak" "$ours"
else
  echo "note: fdupes is not installed; left out" >&2
fi
if command -v jdupes >/dev/null; then
  run jdupes -r "$tree"
  row "jdupes -r" "$seconds" "$peak" "$ours"
else
  echo "note: jdupes is not installed; left out" >&2
fi
if command -v rdfind >/dev/null; then
  (cd "$work" && run rdfind -checksum sha256 -dryrun true -minsize 1024 "$tree")
  read -r seconds peak < "$work/time.txt"
  row "rdfind -checksum sha256 -dryrun true -minsize 1024" "$seconds" "$peak" "$ours"
else
  echo "note: rdfind is not installed; left out" >&2
fi

run xargs -0 -a "$work/candidates" sha256sum
sums=$seconds
echo
awk -v f="$hashed_files" -v b="$hashed_bytes" -v o="$ours" -v s="$sums" 'BEGIN {
  printf "Candidates hashed: %d files, %.1f MB; scan %.1f MB/s over its whole run; sha256sum over the same files %.2f s, %.1f MB/s (ours / sha256sum time = %.2fx)\n",
    f, b / 1e6, (o > 0 ? b / 1e6 / o : 0), s, (s > 0 ? b / 1e6 / s : 0), (s > 0 ? o / s : 0) }'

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
