#!/usr/bin/env bash
# The similar-photo scan of a generated library of 5,000 JPEGs (3000 × 2000, EXIF capture dates,
# 150 runs of two look-alike frames 1 s apart, that is 300 near-duplicates, then single scenes
# a minute apart) against findimagedupes -t 90% over the same files. Paired (bench/paired.sh,
# --rounds rounds, at least 5): whole processes (ours builds its index, then scans) in alternating
# rounds, each free on every allowed core and pinned to one; the row prints the medians of wall
# time, one-core wall time, processor time (user + system) and peak memory, with the median and
# spread of the per-round ratios ours/peer; notes give images per second and the recall and
# false pairs of each inside the 300 s window. Then the bytes the scan writes per page and what
# one page adds besides reading images (merge, JSON, store write, regrouping) when 50,000
# candidates are saved. Prints figures and ratios; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/similar_photos.sh [--build DIR] [--images N] [--size WxH] [--rounds N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
images=5000
size=3000x2000
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --images) images=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--images N] [--size WxH] [--rounds N]" >&2; exit 2 ;;
  esac
done
runs=150
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" similar_photos_bench photo_library_seed >/dev/null
for tool in findimagedupes taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
run() { env OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OPENCV_FOR_THREADS_NUM=1 "$@"; }

# The library is kept between runs.
library=$build/bench-data/similar-photos-$images-$size
if [ ! -f "$library/.complete" ]; then
  rm -rf "$library"
  spec=$(printf 'r2,%.0s' $(seq $runs))
  run "$build/bin/photo_library_seed" "$library" "$images" --size "$size" --max-sigma 1 --bursts "${spec%,}" --alike \
    >/dev/null 2>&1
  touch "$library/.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
private() {
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run \
    QT_QPA_PLATFORM=offscreen run "$@"
}
value() { sed -n "s/^$1=//p" "$2"; }

. "$root/bench/paired.sh"

ours() { private "$build/bin/similar_photos_bench" scan "$library" "$work/ours.pairs" 2>/dev/null; }
peer_findimagedupes() { run findimagedupes -q -t 90% -R "$library" 2>/dev/null || true; }
# A fresh settings and data folder for ours on every run, so no run reuses an earlier index.
paired_before() {
  [ "$1" = ours ] || return 0
  rm -rf "$work/config" "$work/data" "$work/cache"; mkdir -p "$work/config" "$work/data" "$work/cache"
}
echo "Scanning, $rounds rounds ..." >&2
paired_run "$rounds" ours peer_findimagedupes
cp "$paired_dir/ours.out" "$work/ours.txt"
cp "$paired_dir/peer_findimagedupes.out" "$work/peer.groups"
# Every pair inside a printed group.
awk '{ for (i = 1; i <= NF; i++) for (j = i + 1; j <= NF; j++) { n = split($i, a, "/"); m = split($j, b, "/"); print a[n], b[m] } }' \
  "$work/peer.groups" >"$work/peer.pairs"

private "$build/bin/similar_photos_bench" overhead 50000 >"$work/overhead.txt" 2>/dev/null

# Truth: image 2k+1 and 2k+2 (k < runs) are one scene 1 s apart. Capture times follow the seed's
# timeline: run k at k × 62 s, then single photos a minute apart.
cat >"$work/score.py" <<'PY'
import re, sys
runs = int(sys.argv[1])
def moment(name):
    i = int(re.search(r"(\d+)", name).group(1)) - 1
    if i < 2 * runs:
        return (i // 2) * 62.0 + (i % 2)
    return runs * 62.0 + (i - 2 * runs) * 60.0
truth = {(2 * k + 1, 2 * k + 2) for k in range(runs)}
def score(path):
    found = set()
    for line in open(path):
        a, b = line.split()
        ia, ib = sorted((int(re.search(r"(\d+)", a).group(1)), int(re.search(r"(\d+)", b).group(1))))
        if abs(moment("%d" % ia) - moment("%d" % ib)) <= 300:
            found.add((ia, ib))
    hits = len(found & truth)
    return hits, len(found - truth)
for label, path in (("ours", sys.argv[2]), ("peer", sys.argv[3])):
    hits, false = score(path)
    print("%s_recall=%.4f" % (label, hits / len(truth)))
    print("%s_false=%d" % (label, false))
PY
python3 "$work/score.py" "$runs" "$work/ours.pairs" "$work/peer.pairs" >"$work/score.txt"

[ "$(value images "$work/ours.txt")" -gt 0 ] || { echo "the scan read no images" >&2; exit 1; }
paired_note() {
  local who=ours
  [ "$1" = ours ] || who=peer
  awk -v n="$(value images "$work/ours.txt")" -v w="$(paired_median < "$paired_dir/$1.wall")" -v r="$(value ${who}_recall "$work/score.txt")" \
    -v f="$(value ${who}_false "$work/score.txt")" \
    'BEGIN { printf "%.1f images/s, recall %.3f, %d false pairs in 300 s", (w > 0 ? n / w : 0), r, f }'
}
echo "similar-photo scan of $(value images "$work/ours.txt") images of $size (300 near-duplicates)"
paired_head
paired_print "similar photos, $images images" "ours:orvanta (index and scan)" "peer_findimagedupes:findimagedupes -t 90% -R"
echo
awk -v n="$(value images "$work/ours.txt")" -v scan="$(value scan_seconds "$work/ours.txt")" \
    -v indexing="$(value index_seconds "$work/ours.txt")" \
    -v pages="$(value pages "$work/ours.txt")" -v written="$(value bytes_written "$work/ours.txt")" \
    -v oc="$(value candidates "$work/overhead.txt")" -v merge="$(value merge_ms "$work/overhead.txt")" \
    -v save="$(value save_ms "$work/overhead.txt")" -v group="$(value group_ms "$work/overhead.txt")" \
    -v rbytes="$(value result_bytes "$work/overhead.txt")" 'BEGIN {
  printf "ours in its last paired run (pinned to one core): index %.1f s, scan %.1f s\n", indexing, scan
  printf "  bytes written per page                  %8.0f  (%d pages)\n", written / pages, pages
  printf "one page at %d saved candidates\n", oc
  printf "  merge %.1f ms, saves %.1f ms (%.1f MB), regrouping %.1f ms: %.1f ms a page\n", merge, save, rbytes / 1e6, group, merge + save + group
  printf "  ratio of that overhead to reading the 500 images of a page  %6.3f\n", (merge + save + group) / 1000 / (500 * scan / n)
}'
