#!/usr/bin/env bash
# Compares the batch rename engine with peers on a folder of generated files:
#   preview: p50 and p95 milliseconds of an in-place preview (names, checks, folder listing),
#     timed inside the engine's own process (no peer);
#   in place: an all-or-nothing run (IMG_ -> photo_) against Debian's
#     `rename 's/^IMG_/photo_/'` (file-rename 2.01) and a shell loop of `mv -n`;
#   copies: a copy run (every file synced to disk, then mode, owner, times and attributes
#     carried) against `cp --preserve=all`, alone and followed by `sync`.
# Every side runs as a whole process from a fresh copy of the same files in a warm page cache,
# in --rounds alternating rounds (bench/paired.sh): medians and the spread of the ratios.
# Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/rename_bench.sh [--files N] [--kib K] [--repeats R] [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: 10,000 files of 16 KiB, 20 previews, 5 rounds, in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=10000
kib=16
repeats=20
rounds=5
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --kib) kib=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--kib K] [--repeats R] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/batch_rename_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" batch_rename_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build batch_rename_bench" >&2; exit 1; }
command -v rename >/dev/null || { echo "missing rename: run scripts/install-deps --bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "$dir/rename-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Writing $files files of $kib KiB ..." >&2
mkdir "$work/src"
python3 - "$work/src" "$files" "$kib" <<'PY'
import os, random, sys
folder, count, kib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(20261216)
block = random.randbytes(kib * 1024)
for i in range(count):
    with open(os.path.join(folder, f"IMG_{i:05d}.jpg"), "wb") as out:
        out.write(block)
PY
bytes=$(du -sb "$work/src" | cut -f1)

. "$root/bench/paired.sh"

fresh() { rm -rf "$work/run"; cp -a "$work/src" "$work/run"; sync; }
empty() { rm -rf "$work/$1"; mkdir "$work/$1"; sync; }
renamed_ok() { # every file now starts with photo_
  [ "$(find "$work/run" -maxdepth 1 -name 'photo_*' | wc -l)" = "$files" ] || echo "note: $1 did not rename every file" >&2
}
copied_ok() { # FOLDER: every file copied whole
  [ "$(find "$work/$1" -type f -printf '%s\n' | awk '{ t += $1 } END { print t + 0 }')" = $(( files * kib * 1024 )) ] ||
    echo "note: $1 is missing bytes" >&2
}

read -r p50 p95 < <("$bench" preview "$work/src" "$repeats")

ours_move() { "$bench" inplace "$work/run"; }
peer_rename() { cd "$work/run" && rename 's/^IMG_/photo_/' IMG_*; }
peer_mv() { cd "$work/run" && for f in IMG_*; do mv -n -- "$f" "photo_${f#IMG_}"; done; }
paired_before() { fresh; }
paired_after() { renamed_ok "$1"; }
echo "Renaming in place, $rounds rounds ..." >&2
paired_run "$rounds" ours_move peer_rename peer_mv

echo "$files files of $kib KiB ($bytes bytes)"
echo "preview of $files names in place, $repeats runs: p50 $p50 ms, p95 $p95 ms"
echo
paired_head
paired_print "rename $files files in place" "ours_move:orvanta (all or nothing)" \
  "peer_rename:rename 's/^IMG_/photo_/'" "peer_mv:shell loop of mv -n"

ours_copy() { "$bench" copy "$work/src" "$work/export"; }
peer_cp() { cp --preserve=all -- "$work/src"/* "$work/export/"; }
peer_cp_sync() { cp --preserve=all -- "$work/src"/* "$work/export/" && sync; }
paired_before() { empty export; }
paired_after() { copied_ok export; }
echo "Copying, $rounds rounds ..." >&2
paired_run "$rounds" ours_copy peer_cp peer_cp_sync
paired_print "copy $(awk -v b="$bytes" 'BEGIN { printf "%.0f MB", b / 1e6 }') (ours synced)" \
  "ours_copy:orvanta (synced, attributes kept)" "peer_cp:cp --preserve=all" "peer_cp_sync:cp --preserve=all, then sync"
