#!/usr/bin/env bash
# The portrait studio's analysis (reference at 2048 pixels) on generated 4000 x 3000 photos, half
# with one drawn face and half with five: ms per photo, faces found and peak memory, against the
# facedetect program (detection only: the floor) and the retouch analysis of one face (detection
# plus one face's masks: the studio's own cost per face). Paired (bench/paired.sh, --runs rounds,
# at least 5): whole processes in alternating rounds (ours analyses every photo in one process
# that reads the landmark model once; facedetect runs once per photo, a Python start each), each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/other; notes give faces found and ms per photo as ours time it inside
# the process (the first photo, which reads the model, left out). Prints ratios; asserts nothing.
# Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_studio_analysis.sh [--photos N] [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
photos=20
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --photos) photos=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: $0 [--photos N] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_studio_bench
bench=$build/bin/portrait_studio_bench
for tool in facedetect taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" make "$work/photos" "$photos"
files=("$work"/photos/*.jpg)

. "$root/bench/paired.sh"

studio() { "$bench" studio "${files[@]}"; }
retouch() { "$bench" retouch "${files[@]}"; }
peer_facedetect() {
  local f
  for f in "${files[@]}"; do facedetect "$f" | wc -l; done
}
# Mean ms and total faces of a "path faces=N ms=M" listing, the first photo left out (model reading).
paired_note() {
  if [ "$1" = peer_facedetect ]; then
    awk '{ faces += $1 } END { printf "%d faces", faces }' "$paired_dir/$1.out"
  else
    awk '{ split($2, f, "="); split($3, m, "="); faces += f[2]; if (NR > 1) { ms += m[2]; n++ } }
         END { printf "%d faces, %.1f ms per photo inside the process", faces, (n ? ms / n : 0) }' "$paired_dir/$1.out"
  fi
}
echo "Analysing $photos photos, $runs rounds ..." >&2
paired_run "$runs" studio peer_facedetect retouch
paired_head
paired_print "portrait studio analysis, $photos photos" "studio:orvanta studio analysis (2048 px)" \
  "peer_facedetect:facedetect per photo (detection only)" "retouch:orvanta retouch analysis of one face"
echo "Expected faces: $(( (photos + 1) / 2 + photos / 2 * 5 ))."
