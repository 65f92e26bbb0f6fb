#!/usr/bin/env bash
# The live preview of the signature screen on a generated 200-page PDF (A4 and Letter in turn,
# a line of text and a 1 MP JPEG each): the first page, then every other page in turn, each
# drawn 500 points wide at two pixels per point off the GUI thread and waited for; then the
# peak resident memory once every page is cached (the cache has no limit). Against pdftoppm
# drawing the same pages at the same 1000 pixels wide (poppler-utils; it writes them as PNG, ours
# keeps them in memory). Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in
# alternating rounds, each free on every allowed core and pinned to one; the rows print the
# medians of wall time, one-core wall time, processor time (user + system) and peak memory, with
# the median and spread of the per-round ratios ours/peer; notes give our first page and mean
# page flip in ms. Prints a table; asserts nothing.
#
#   taskset -c 2-7 bench/pdf_preview_bench.sh [--pages N] [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=200
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--pages N] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_preview_bench pdf_stamp_bench
export QT_QPA_PLATFORM=offscreen
for tool in pdftoppm taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -m 700 -p "$XDG_RUNTIME_DIR"; fi
"$build/bin/pdf_stamp_bench" body "$work/in.pdf" "$pages"

. "$root/bench/paired.sh"

# Ours prints the first page's and the mean page flip's milliseconds.
ours() { "$build/bin/pdf_preview_bench" "$work/in.pdf"; }
peer_pdftoppm() { pdftoppm -png -scale-to-x 1000 -scale-to-y -1 "$work/in.pdf" "$work/peer/page"; }
paired_before() { rm -rf "${work:?}/peer"; mkdir "$work/peer"; }
paired_note() {
  if [ "$1" = ours ]; then
    read -r first flip < "$paired_dir/ours.out"
    echo "first page ${first} ms, page flip ${flip} ms"
  else
    echo "$(find "$work/peer" -name '*.png' | wc -l) PNG pages"
  fi
}
echo "Previewing, $runs rounds ..." >&2
paired_run "$runs" ours peer_pdftoppm
paired_head
paired_print "live preview, $pages pages 1000 px wide" "ours:orvanta (every page cached)" \
  "peer_pdftoppm:pdftoppm -png -scale-to-x 1000"
