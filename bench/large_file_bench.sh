#!/usr/bin/env bash
# Times large-file discovery on a generated tree: the warm scan (seconds, files per second of the
# whole tree, time to the first hand-over to the screen, the longest stall of the GUI thread)
# against "find -type f -size +10485759c" (findutils) and fdfind (fd-find), checking that all
# three list the same files; then moving 1,000 files to the trash against "gio trash" and
# trash-put (trash-cli): files per second and the GUI thread's longest stall. Prints a table;
# asserts nothing. Not run by ctest.
#
#   bench/large_file_bench.sh [--folders N] [--files N] [--large N] [--trash N] [--dir PATH] [--build DIR]
#
# Defaults: 20,000 folders, 200,000 files, 3,000 of them sparse and of 10 MiB or more, hidden
# folders and ".app" folders holding large decoys, 1,000 files to trash, in the temporary
# folder. The trash runs use a private data folder ($XDG_DATA_HOME) on the tree's file system.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
folders=20000
files=200000
large=3000
trash_count=1000
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --folders) folders=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --large) large=$2; shift 2 ;;
    --trash) trash_count=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--folders N] [--files N] [--large N] [--trash N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/large_file_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" large_file_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build large_file_bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "$dir/large-file-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree

echo "Generating $files files in $folders folders, $large of them large ..." >&2
python3 - "$tree" "$folders" "$files" "$large" "$work" "$trash_count" <<'PY'
import os, random, sys
tree, folder_count, count, large, work, trash_count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], int(sys.argv[6])
random.seed(20261217)
folders = []
for i in range(folder_count):
    parts = ["p%02d" % (i % 50), "q%03d" % (i % 400), "r%05d" % i]
    if i % 97 == 0:
        parts.insert(1, ".hidden")
    if i % 89 == 0:
        parts.insert(2, "Tool%03d.app" % i)
    folders.append(os.path.join(tree, *parts))
for folder in folders:
    os.makedirs(folder, exist_ok=True)
exts = ["mp4", "mov", "iso", "dmg", "zip", "gz", "pdf", "docx", "flac", "bin", ""]
big = set(random.sample(range(count), large))
for n in range(count):
    ext = random.choice(exts)
    name = "f%06d" % n + ("." + ext if ext else "")
    path = os.path.join(random.choice(folders), name)
    with open(path, "wb") as out:
        if n in big:
            out.truncate(random.randint(10 << 20, 4 << 30))
        else:
            out.write(b"x" * random.randint(0, 2048))
# A separate folder of large sparse files for each trash run.
for run in ("ours", "gio", "trash-put"):
    folder = os.path.join(work, "trash-" + run)
    os.makedirs(folder)
    for n in range(trash_count):
        with open(os.path.join(folder, "t%05d.bin" % n), "wb") as out:
            out.truncate(11 << 20)
PY
sync
find "$tree" -type f -printf '' # warm the metadata cache

run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}
row() { # TOOL SECONDS ITEMS REFERENCE_SECONDS EXTRA
  awk -v t="$1" -v s="$2" -v n="$3" -v o="$4" -v x="$5" 'BEGIN {
    printf "| %-40s | %8.2f | %10.0f | %12s | %s\n", t, s, (s > 0 ? n / s : 0), (o > 0 ? sprintf("%.2fx", s / o) : "-"), x }'
}

echo "Scan of $files files:"
printf '| %-40s | %8s | %10s | %12s | %s\n' tool seconds "files/s" "time vs ours" notes
"$bench" scan "$tree" > /dev/null
LIST=$work/ours.txt run "$bench" scan "$tree"
read -r found first total stall < "$work/out.txt"
ours=$seconds
row "orvanta scan" "$ours" "$files" "$ours" "$found listed; first hand-over ${first} ms; longest GUI stall ${stall} ms"
sort "$work/ours.txt" > "$work/ours.sorted"

# The same rules for the peers: hidden entries and ".app" folders are not entered.
run find "$tree" \( -name '.*' -o -name '*.app' \) -prune -o -type f -size +10485759c -print
sort "$work/out.txt" > "$work/find.sorted"
row "find -type f -size +10485759c" "$seconds" "$files" "$ours" \
  "$(wc -l < "$work/find.sorted") listed; same set: $(cmp -s "$work/ours.sorted" "$work/find.sorted" && echo yes || echo no)"
if command -v fdfind >/dev/null; then
  run fdfind --type f --size +10485760b --no-ignore --exclude '*.app' --absolute-path . "$tree"
  sort "$work/out.txt" > "$work/fd.sorted"
  row "fdfind --type f --size +10485760b" "$seconds" "$files" "$ours" \
    "$(wc -l < "$work/fd.sorted") listed; same set: $(cmp -s "$work/ours.sorted" "$work/fd.sorted" && echo yes || echo no)"
else
  echo "note: fdfind is not installed; left out" >&2
fi

echo
echo "Trash of $trash_count files:"
printf '| %-40s | %8s | %10s | %12s | %s\n' tool seconds "files/s" "time vs ours" notes
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"
run "$bench" trash "$work/trash-ours"
read -r moved failed total stall < "$work/out.txt"
# The moves alone, without the scan that lists them first.
ours=$(awk -v t="$total" 'BEGIN { print t / 1000 }')
row "orvanta trash" "$ours" "$trash_count" "$ours" "$moved moved, $failed failed; longest GUI stall ${stall} ms"
if command -v gio >/dev/null; then
  run find "$work/trash-gio" -type f -exec gio trash {} +
  row "gio trash" "$seconds" "$trash_count" "$ours" "$(find "$work/trash-gio" -type f | wc -l) left"
else
  echo "note: gio is not installed; left out" >&2
fi
if command -v trash-put >/dev/null; then
  run find "$work/trash-trash-put" -type f -exec trash-put {} +
  row "trash-put" "$seconds" "$trash_count" "$ours" "$(find "$work/trash-trash-put" -type f | wc -l) left"
else
  echo "note: trash-put is not installed; left out" >&2
fi
