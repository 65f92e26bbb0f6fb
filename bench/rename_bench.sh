#!/usr/bin/env bash
# Compares the batch rename engine with peers on a folder of generated files:
#   preview: p50 and p95 milliseconds of an in-place preview (names, checks, folder listing);
#   in place: files per second of an all-or-nothing run (IMG_ -> photo_) against Debian's
#     `rename 's/^IMG_/photo_/'` (file-rename 2.01) and a shell loop of `mv -n`;
#   copies: MB/s of a copy run (every file synced to disk, then mode, owner, times and
#     attributes carried) against `cp --preserve=all`, alone and followed by `sync`.
# Every timed run starts from a fresh copy of the same files in a warm page cache. Prints a
# table with the ratios against ours; asserts nothing. Not run by ctest.
#
#   bench/rename_bench.sh [--files N] [--kib K] [--repeats R] [--dir PATH] [--build DIR]
#
# Defaults: 10,000 files of 16 KiB, 20 previews, in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=10000
kib=16
repeats=20
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --kib) kib=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--kib K] [--repeats R] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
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

fresh() { rm -rf "$work/run"; cp -a "$work/src" "$work/run"; sync; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
renamed_ok() { # every file now starts with photo_
  [ "$(find "$work/run" -maxdepth 1 -name 'photo_*' | wc -l)" = "$files" ] || echo "note: $1 did not rename every file" >&2
}

read -r p50 p95 < <("$bench" preview "$work/src" "$repeats")

fresh
ours_move=$("$bench" inplace "$work/run")
renamed_ok orvanta

fresh
start=$(now)
(cd "$work/run" && rename 's/^IMG_/photo_/' IMG_*)
peer_rename=$(since "$start")
renamed_ok rename

fresh
start=$(now)
(cd "$work/run" && for f in IMG_*; do mv -n -- "$f" "photo_${f#IMG_}"; done)
peer_mv=$(since "$start")
renamed_ok "mv loop"

mkdir "$work/export"
read -r ours_copy copied < <("$bench" copy "$work/src" "$work/export")
[ "$copied" = "$(( files * kib * 1024 ))" ] || echo "note: the copy run wrote $copied bytes" >&2

mkdir "$work/cp"
start=$(now)
cp --preserve=all -- "$work/src"/* "$work/cp/"
peer_cp=$(since "$start")
rm -rf "$work/cp" && mkdir "$work/cp" && sync
start=$(now)
cp --preserve=all -- "$work/src"/* "$work/cp/" && sync
peer_cp_sync=$(since "$start")

echo "$files files of $kib KiB ($bytes bytes)"
echo "preview of $files names in place, $repeats runs: p50 $p50 ms, p95 $p95 ms"
printf '| %-40s | %8s | %12s | %14s |\n' run seconds rate "time vs ours"
printf '|%s|%s|%s|%s|\n' ------------------------------------------ ---------- -------------- ----------------
row() { # NAME SECONDS OURS UNIT AMOUNT
  awk -v n="$1" -v s="$2" -v o="$3" -v u="$4" -v a="$5" 'BEGIN {
    printf "| %-40s | %8.3f | %7.1f %-4s | %14s |\n", n, s, (s > 0 ? a / s : 0), u, (o > 0 ? sprintf("%.2fx", s / o) : "-") }'
}
row "orvanta in place (all or nothing)" "$ours_move" "$ours_move" "f/s" "$files"
row "rename 's/^IMG_/photo_/'" "$peer_rename" "$ours_move" "f/s" "$files"
row "shell loop of mv -n" "$peer_mv" "$ours_move" "f/s" "$files"
mb=$(awk -v b="$(( files * kib * 1024 ))" 'BEGIN { print b / 1e6 }')
row "orvanta copies (synced, attributes kept)" "$ours_copy" "$ours_copy" "MB/s" "$mb"
row "cp --preserve=all" "$peer_cp" "$ours_copy" "MB/s" "$mb"
row "cp --preserve=all, then sync" "$peer_cp_sync" "$ours_copy" "MB/s" "$mb"
