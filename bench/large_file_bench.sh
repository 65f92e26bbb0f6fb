#!/usr/bin/env bash
# Times large-file discovery on a generated tree: the warm scan (seconds, files per second of the
# whole tree, time to the first hand-over to the screen, the longest stall of the GUI thread)
# against "find -type f -size +10485759c" (findutils) and fdfind (fd-find), checking that all
# three list the same files; then moving 1,000 files to the trash against "gio trash" and
# trash-put (trash-cli), the folder made afresh before every run. Paired (bench/paired.sh,
# --rounds rounds, at least 5): whole processes in alternating rounds, each free on every
# allowed core and pinned to one; the rows print the medians of wall time, one-core wall time,
# processor time (user + system) and peak memory, with the median and spread of the per-round
# ratios ours/peer; notes give files per second and what ours measures inside (first hand-over,
# the GUI thread's longest stall, the moves alone). The timed runs of ours leave out the 1 ms
# timer that measures the stall (its wake-ups cost processor time no screen spends); one more
# run with it, untimed, gives the stall. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/large_file_bench.sh [--folders N] [--files N] [--large N] [--trash N] [--rounds N] [--dir PATH] [--build DIR] [--bin DIR]
#
# --bin takes large_file_bench from another folder (an earlier build, say) without building.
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
rounds=5
bin=
while [ $# -gt 0 ]; do
  case "$1" in
    --folders) folders=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --large) large=$2; shift 2 ;;
    --trash) trash_count=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) echo "usage: $0 [--folders N] [--files N] [--large N] [--trash N] [--rounds N] [--dir PATH] [--build DIR] [--bin DIR]" >&2; exit 2 ;;
  esac
done

[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
if [ -z "$bin" ]; then
  ORVANTA_BUILD_DIR=$build "$root/scripts/build" large_file_bench
  bin=$build/bin
fi
bench=$bin/large_file_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build large_file_bench" >&2; exit 1; }
for tool in taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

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
PY
sync
find "$tree" -type f -printf '' # warm the metadata cache

. "$root/bench/paired.sh"

files_per_second() { # TOOL ITEMS
  awk -v n="$2" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.0f files/s", (w > 0 ? n / w : 0) }'
}
same_set() { # TOOL: how many it listed, and whether the set is ours
  sort "$paired_dir/$1.out" > "$work/$1.sorted"
  echo "$(wc -l < "$work/$1.sorted") listed; same set: $(cmp -s "$work/ours_scan.sorted" "$work/$1.sorted" && echo yes || echo no)"
}

# The same rules for the peers: hidden entries and ".app" folders are not entered.
ours_scan() { LIST=$work/ours.txt "$bench" --no-stall-meter scan "$tree"; }
peer_find() { find "$tree" \( -name '.*' -o -name '*.app' \) -prune -o -type f -size +10485759c -print; }
peer_fdfind() { fdfind --type f --size +10485760b --no-ignore --exclude '*.app' --absolute-path . "$tree"; }
paired_note() {
  local found first total stall
  if [ "$1" = ours_scan ]; then
    read -r found first total stall < "$paired_dir/ours_scan.out"
    read -r _ _ _ stall < "$work/ours_scan.stall"
    echo "$(files_per_second "$1" "$files"); $found listed; first hand-over ${first} ms; longest GUI stall ${stall} ms"
  else
    echo "$(files_per_second "$1" "$files"); $(same_set "$1")"
  fi
}
scanners=(ours_scan peer_find)
labels=("ours_scan:orvanta scan" "peer_find:find -type f -size +10485759c")
if command -v fdfind >/dev/null; then
  scanners+=(peer_fdfind); labels+=("peer_fdfind:fdfind --type f --size +10485760b")
else
  echo "note: fdfind is not installed; left out" >&2
fi
"$bench" scan "$tree" > /dev/null
echo "Scanning, $rounds rounds ..." >&2
paired_run "$rounds" "${scanners[@]}"
"$bench" scan "$tree" > "$work/ours_scan.stall"
sort "$work/ours.txt" > "$work/ours_scan.sorted"
echo "Scan of $files files:"
paired_head
paired_print "scan of $files files" "${labels[@]}"

export XDG_DATA_HOME=$work/data
ours_trash() { "$bench" --no-stall-meter trash "$work/ours_trash"; }
peer_gio() { find "$work/peer_gio" -type f -exec gio trash {} +; }
peer_trash_put() { find "$work/peer_trash_put" -type f -exec trash-put {} +; }
# A fresh folder of large sparse files and an empty trash before every run.
paired_before() {
  rm -rf "${work:?}/$1" "$XDG_DATA_HOME"
  mkdir -p "$work/$1" "$XDG_DATA_HOME"
  python3 -c 'import os, sys
for n in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], "t%05d.bin" % n), "wb") as out:
        out.truncate(11 << 20)' "$work/$1" "$trash_count"
  sync
}
paired_note() {
  local moved failed total stall
  if [ "$1" = ours_trash ]; then
    read -r moved failed total stall < "$paired_dir/ours_trash.out"
    read -r _ _ _ stall < "$work/ours_trash.stall"
    echo "$(files_per_second "$1" "$trash_count"); $moved moved, $failed failed; the moves alone ${total} ms; longest GUI stall ${stall} ms"
  else
    echo "$(files_per_second "$1" "$trash_count"); $(find "$work/$1" -type f | wc -l) left"
  fi
}
trashers=(ours_trash)
labels=("ours_trash:orvanta trash")
if command -v gio >/dev/null; then trashers+=(peer_gio); labels+=("peer_gio:gio trash"); else echo "note: gio is not installed; left out" >&2; fi
if command -v trash-put >/dev/null; then
  trashers+=(peer_trash_put); labels+=("peer_trash_put:trash-put")
else
  echo "note: trash-put is not installed; left out" >&2
fi
echo "Trashing, $rounds rounds ..." >&2
paired_run "$rounds" "${trashers[@]}"
paired_before ours_trash
"$bench" trash "$work/ours_trash" > "$work/ours_trash.stall"
echo
echo "Trash of $trash_count files:"
paired_head
paired_print "trash of $trash_count files" "${labels[@]}"
