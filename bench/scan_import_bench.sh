#!/usr/bin/env bash
# Compares the scan import path with its peers: a 50-page PDF (A4, Letter, landscape A4, one
# page turned by /Rotate) against "pdftoppm -scale-to 2400" (poppler-utils), and 12 and 48 MP
# photos as JPEG and HEIC against "vipsthumbnail -s 2400" (libvips-tools). Ours also searches
# every photo for its document and straightens it; the peers only decode and reduce, and they
# write their pictures to files (pdftoppm as PNG at 2400 on the long side, where ours renders
# A4 at twice its point size, 1684). Paired (bench/paired.sh, --runs rounds, at least 5): whole
# processes in alternating rounds, each free on every allowed core and pinned to one; the rows
# print the medians of wall time, one-core wall time, processor time (user + system) and peak
# memory, with the median and spread of the per-round ratios ours/peer; notes give pages or
# images per second. Prints a table; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/scan_import_bench.sh [--pages N] [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=50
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

bench=$build/bin/scan_import_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" scan_import_bench >/dev/null
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
for tool in /usr/bin/time taskset pdftoppm vipsthumbnail qpdf; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "${TMPDIR:-/tmp}/scan-import-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "Making inputs ..." >&2
"$bench" make-pdf "$work/plain.pdf" "$pages"
qpdf "$work/plain.pdf" --rotate=+90:$(( pages < 7 ? pages : 7 )) "$work/pages.pdf"
"$bench" make-photo "$work/p12.jpg" 4000 3000
"$bench" make-photo "$work/p48.jpg" 8000 6000
heic=yes
for mp in 12 48; do
  vips copy "$work/p$mp.jpg" "$work/p$mp.heic[Q=85]" 2>/dev/null || heic=no
done

. "$root/bench/paired.sh"

# $input and $count name the job's file and how many pages or images it holds.
ours() { "$bench" load "$input" > /dev/null; }
peer_pdftoppm() { pdftoppm -scale-to 2400 -png "$input" "$work/peer/page"; }
peer_vips() { vipsthumbnail -s 2400 "$input" -o "$work/peer/out.jpg"; }
paired_before() { rm -rf "${work:?}/peer"; mkdir "$work/peer"; }
paired_note() {
  awk -v n="$count" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.2f per second", (w > 0 ? n / w : 0) }'
}

paired_head
input=$work/pages.pdf count=$pages
echo "PDF, $runs rounds ..." >&2
paired_run "$runs" ours peer_pdftoppm
paired_print "PDF, $pages pages" "ours:orvanta (A4 at 1684)" "peer_pdftoppm:pdftoppm -scale-to 2400 -png"

formats=(jpg); [ "$heic" = yes ] && formats+=(heic) || echo "(no HEIC writer in vips: HEIC rows left out)" >&2
for format in "${formats[@]}"; do
  for mp in 12 48; do
    input=$work/p$mp.$format count=1
    echo "$mp MP $format, $runs rounds ..." >&2
    paired_run "$runs" ours peer_vips
    paired_print "$mp MP $format" "ours:orvanta (found and straightened)" "peer_vips:vipsthumbnail -s 2400"
  done
done
