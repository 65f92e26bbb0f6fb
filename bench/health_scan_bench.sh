#!/usr/bin/env bash
# Times the health check's file scan on a generated home: entries per second over the whole
# home (warm; cold too with --cold, which drops the page cache and so needs root), whether the
# scan with the real budget (4,000 entries, 5 s) ends far below 5 s, and whether the candidates
# of the caches folder equal what "find -type f -links 1 -mtime +7 -size +1k" lists there
# (findutils, with the same exclusions). Then two paired jobs (bench/paired.sh, --runs rounds, at
# least 5: whole processes in alternating rounds, each free on every allowed core and pinned to
# one; the rows print the medians of wall time, one-core wall time, processor time (user +
# system) and peak memory, with the median and spread of the per-round ratios ours/peer): the
# full scan of the home against that find over the same home, and the cleanup of 1,000 files
# (made afresh before every run, the trash emptied) against "gio trash" and trash-put
# (trash-cli). Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/health_scan_bench.sh [--files N] [--trash N] [--runs N] [--cold] [--dir PATH] [--build DIR]
#
# Defaults: 50,000 cache files (ages by touch -d, sparse files, hard links, a .Trash folder and a
# protected application's folder), 1,000 files to clean, in the temporary folder. The trash runs
# use a private data folder ($XDG_DATA_HOME) on the tree's file system.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=50000
trash_count=1000
cold=
runs=5
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --trash) trash_count=$2; shift 2 ;;
    --cold) cold=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--trash N] [--runs N] [--cold] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/health_scan_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" health_scan_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build health_scan_bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "$dir/health-scan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home

echo "Generating a home of $files cache files ..." >&2
python3 - "$home" "$files" "$work" "$trash_count" <<'PY'
import os, random, sys, time
home, count, work, trash_count = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
random.seed(20261217)
now = time.time()
def put(path, size, days, sparse=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        if sparse:
            out.truncate(size)
        else:
            out.write(b"c" * size)
    when = now - days * 86400
    os.utime(path, (when, when))
folders = ["app-%03d" % i for i in range(200)] + ["protected.app", "protected.app.savedState", ".Trash", "org.example/.thumbnails"]
for n in range(count):
    folder = random.choice(folders)
    size = random.choice([512, 4096, 20000, 1 << 20])
    days = random.choice([2, 3, 30, 400])
    ext = random.choice(["bin", "db", "json", "part", "tmp", ""])
    put(os.path.join(home, ".cache", folder, "f%06d%s" % (n, "." + ext if ext else "")), size, days, sparse=size >= (1 << 20))
    if n % 97 == 0:
        os.link(os.path.join(home, ".cache", folder, "f%06d%s" % (n, "." + ext if ext else "")),
                os.path.join(home, ".cache", folder, "hard%06d" % n))
for n in range(500):
    put(os.path.join(home, ".local/state", "svc-%02d" % (n % 20), "run%03d.log" % n), 4096, random.choice([3, 30]))
for n in range(50):
    put(os.path.join(home, "Downloads", "setup-%02d.iso" % n), 4096, random.choice([3, 30]))
PY
sync
find "$home" -printf '' # warm the metadata cache

printf '| %-36s | %10s | %10s | %s\n' run "entries" "per second" notes
row() { # NAME ENTRIES MILLISECONDS NOTES
  awk -v t="$1" -v e="$2" -v m="$3" -v x="$4" 'BEGIN {
    printf "| %-36s | %10d | %10.0f | %s\n", t, e, (m > 0 ? e * 1000 / m : 0), x }'
}

"$bench" scan "$home" > /dev/null
read -r entries candidates ms budget < <(LIST=$work/ours.txt "$bench" scan "$home")
row "full scan, warm" "$entries" "$ms" "$candidates candidates in ${ms} ms"
if [ -n "$cold" ]; then
  if sync && echo 3 > /proc/sys/vm/drop_caches 2>/dev/null; then
    read -r entries candidates ms budget < <("$bench" scan "$home")
    row "full scan, cold" "$entries" "$ms" "$candidates candidates in ${ms} ms"
  else
    echo "note: the page cache cannot be dropped here; no cold run" >&2
  fi
fi
read -r entries candidates ms budget < <("$bench" scan "$home" 4000)
row "budgeted scan (4,000 entries, 5 s)" "$entries" "$ms" \
  "budget exceeded: $budget; ${ms} ms, far below 5 s: $(awk -v m="$ms" 'BEGIN { print (m < 1000 ? "yes" : "no") }')"

# The caches folder alone, where every old enough file of 1 KiB and more is proposed.
grep "^$home/.cache/" "$work/ours.txt" | sort > "$work/ours.sorted"
find "$home/.cache" \( -name 'protected.app' -o -name 'protected.app.*' -o -iname '.trash' -o -iname '.trash-*' \) -prune \
  -o -type f -links 1 -mtime +7 -size +1k ! -name '*.part' ! -name '*.tmp' -print | sort > "$work/find.sorted"
echo
echo "Caches candidates: ours $(wc -l < "$work/ours.sorted"), find $(wc -l < "$work/find.sorted"); same set: $(cmp -s "$work/ours.sorted" "$work/find.sorted" && echo yes || echo no)"

echo
. "$root/bench/paired.sh"

# The full scan against find over the same home, with the same rules.
ours_scan() { "$bench" scan "$home"; }
peer_find() {
  find "$home" \( -name 'protected.app' -o -name 'protected.app.*' -o -iname '.trash' -o -iname '.trash-*' \) -prune \
    -o -type f -links 1 -mtime +7 -size +1k ! -name '*.part' ! -name '*.tmp' -print | wc -l
}
paired_note() {
  if [ "$1" = ours_scan ]; then
    read -r entries candidates _ < "$paired_dir/ours_scan.out"
    echo "$entries entries, $candidates candidates"
  else
    echo "$(cat "$paired_dir/$1.out") listed"
  fi
}
echo "Scanning, $runs rounds ..." >&2
paired_run "$runs" ours_scan peer_find
paired_head
paired_print "health scan of $files cache files" "ours_scan:orvanta (every rule)" "peer_find:find -links 1 -mtime +7 -size +1k"

# The cleanup: $trash_count old files in ten folders, made afresh (untimed) before every run.
export XDG_DATA_HOME=$work/data
make_clean() {
  rm -rf "${work:?}/clean" "$XDG_DATA_HOME"
  mkdir -p "$XDG_DATA_HOME"
  python3 - "$work/clean" "$trash_count" <<'PY'
import os, sys, time
folder, count = sys.argv[1], int(sys.argv[2])
when = time.time() - 30 * 86400
for n in range(count):
    path = os.path.join(folder, "d%02d" % (n % 10), "old%05d.bin" % n)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"c" * 4096)
    os.utime(path, (when, when))
PY
}
ours_clean() { "$bench" clean "$work/clean"; }
peer_gio() { find "$work/clean" -type f -exec gio trash {} +; }
peer_trash_put() { find "$work/clean" -type f -exec trash-put {} +; }
paired_before() { make_clean; }
paired_after() { find "$work/clean" -type f | wc -l > "$work/$1.left"; }
paired_note() {
  if [ "$1" = ours_clean ]; then
    read -r moved skipped failed _ < "$paired_dir/ours_clean.out"
    echo "$moved moved, $skipped skipped, $failed failed, $(cat "$work/$1.left") left"
  else
    echo "$(cat "$work/$1.left") left"
  fi
}
tools=(ours_clean) labels=("ours_clean:orvanta cleanup")
if command -v gio >/dev/null; then tools+=(peer_gio); labels+=("peer_gio:gio trash"); else echo "note: gio is not installed; left out" >&2; fi
if command -v trash-put >/dev/null; then tools+=(peer_trash_put); labels+=("peer_trash_put:trash-put"); else echo "note: trash-put is not installed; left out" >&2; fi
echo "Cleaning up, $runs rounds ..." >&2
paired_run "$runs" "${tools[@]}"
paired_print "cleanup of $trash_count files to the trash" "${labels[@]}"
