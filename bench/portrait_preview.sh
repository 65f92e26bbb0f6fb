#!/usr/bin/env bash
# The portrait studio's preview renders at 1280, 2560 and full size (p50 and p95 over --runs) and
# its full-size export, on generated 12 MP and 24 MP portraits with 1 to 3 faces, with peak RSS
# (GNU time). Then one preview at 2560 pixels as a whole process (portrait_export_bench preview:
# the photo read and analysed, the skin + shape + blur recipe rendered once) beside
# `vipsthumbnail --size 2560` (libvips-tools), the floor of decoding the same photo to the same
# 2560. Paired (bench/paired.sh, --runs rounds, at least 5): alternating rounds, each free on every
# allowed core and pinned to one; the rows print the medians of wall time, one-core wall time,
# processor time (user + system) and peak memory, with the median and spread of the per-round
# ratios ours/peer. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/portrait_preview.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" portrait_preview_bench portrait_export_bench
for tool in vipsthumbnail taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
bench=$build/bin/portrait_preview_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
. "$root/bench/paired.sh"

ours() { "$build/bin/portrait_export_bench" preview "$photo" 2560 1; }
peer_vips() { vipsthumbnail --size 2560 -o "$work/thumb.jpg" "$photo"; }

specs=("4000 3000 1" "4000 3000 3" "6000 4000 1" "6000 4000 3")
for spec in "${specs[@]}"; do
  set -- $spec
  photo=$work/portrait-$1x$2-$3.jpg
  "$bench" generate "$photo" "$1" "$2" "$3"
  echo "== $1 x $2, $3 face(s)"
  /usr/bin/time -f "peak_rss_kb %M" -o "$work/time" "$bench" run "$photo" "$runs"
  cat "$work/time"
done

echo
paired_head
for spec in "${specs[@]}"; do
  set -- $spec
  photo=$work/portrait-$1x$2-$3.jpg
  echo "preview at 2560 of $1 x $2, $3 face(s), $runs rounds ..." >&2
  paired_run "$runs" ours peer_vips
  paired_print "preview 2560 of $1 x $2, $3 face(s)" "ours:orvanta (read, analyse, render)" \
    "peer_vips:vipsthumbnail --size 2560 (floor)"
done
