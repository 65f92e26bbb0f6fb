#!/usr/bin/env bash
# Compares the merge-and-split engines with their peers on 5 generated PDFs of 200 pages
# each (text markers on every page, a JPEG on every tenth, and in front of each the three
# pages of a document with links, an outline and a form field):
#   - merge of the five against qpdf --empty --pages, pdfunite and mutool merge (when
#     installed);
#   - split of one into single pages against qpdf --split-pages and pdfseparate;
#   - ZIP of the split pages against zip -0.
# Every side runs as a whole process in --rounds alternating rounds (bench/paired.sh), free on
# every allowed core and pinned to one: medians of wall time, one-core wall time, processor time
# (user + system) and peak memory, with the per-round ratios ours/peer; notes give the output
# bytes, qpdf --check of the output (of the first part for splits) and, for merges, whether
# pdftotext finds the markers in order. Asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/pdf_merge_bench.sh [--rounds N] [--build DIR]
#
# Needs qpdf, pdfunite, pdfseparate, pdftotext, zip and /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--build DIR]" >&2; exit 2 ;;
  esac
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_merge_bench
bench=$build/bin/pdf_merge_bench
export QT_QPA_PLATFORM=offscreen
for tool in qpdf pdfunite pdfseparate pdftotext zip taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -p "$XDG_RUNTIME_DIR"; fi

"$bench" rich "$work/rich.pdf"
inputs=()
for n in 1 2 3 4 5; do
  "$bench" body "$work/body-$n.pdf" $(( (n - 1) * 197 + 1 )) 197
  qpdf --empty --pages "$work/rich.pdf" "$work/body-$n.pdf" -- "$work/in/doc-$n.pdf"
  inputs+=("$work/in/doc-$n.pdf")
done

. "$root/bench/paired.sh"
paired_before() { rm -rf "$work/out/$1"; mkdir -p "$work/out/$1"; }

check() { qpdf --check "$1" > /dev/null 2>&1 && echo clean || echo "problems"; }

in_order() {
  pdftotext "$1" - 2> /dev/null | grep -o 'marker-[0-9]*' | sed 's/marker-//' | awk 'NR > 1 && $1 != prev + 1 { bad = 1 } { prev = $1 } END { print (bad || NR == 0) ? "out of order" : "in order (" NR ")" }'
}
bytes_of() { du -sb "$work/out/$1" | cut -f1; }
first_pdf() { find "$work/out/$1" -name '*.pdf' | sort -V | head -n 1; }

ours_merge() { "$bench" merge "$work/out/ours_merge" "${inputs[@]}"; }
peer_qpdf() { qpdf --empty --pages "${inputs[@]}" -- "$work/out/peer_qpdf/out.pdf"; }
peer_pdfunite() { pdfunite "${inputs[@]}" "$work/out/peer_pdfunite/out.pdf"; }
peer_mutool() { mutool merge -o "$work/out/peer_mutool/out.pdf" "${inputs[@]}"; }
paired_note() {
  echo "$(bytes_of "$1") bytes, qpdf --check $(check "$(first_pdf "$1")"), markers $(in_order "$(first_pdf "$1")")"
}
merges=(ours_merge peer_qpdf peer_pdfunite)
labels=("ours_merge:orvanta" "peer_qpdf:qpdf --empty --pages" "peer_pdfunite:pdfunite")
if command -v mutool > /dev/null; then
  merges+=(peer_mutool); labels+=("peer_mutool:mutool merge")
else
  echo "mutool not installed: no mutool row" >&2
fi
echo "Merging, $rounds rounds ..." >&2
paired_run "$rounds" "${merges[@]}"
paired_head
paired_print "merge of 5 x 200 pages" "${labels[@]}"

ours_split() { "$bench" split "$work/out/ours_split" "${inputs[0]}"; }
peer_qsplit() { qpdf --split-pages "${inputs[0]}" "$work/out/peer_qsplit/page-%d.pdf"; }
peer_pdfseparate() { pdfseparate "${inputs[0]}" "$work/out/peer_pdfseparate/page-%d.pdf"; }
paired_note() { echo "$(bytes_of "$1") bytes, first part qpdf --check $(check "$(first_pdf "$1")")"; }
echo "Splitting, $rounds rounds ..." >&2
paired_run "$rounds" ours_split peer_qsplit peer_pdfseparate
paired_print "split of 200 pages into single pages" "ours_split:orvanta" "peer_qsplit:qpdf --split-pages" \
  "peer_pdfseparate:pdfseparate"

mv "$work/out/ours_split" "$work/parts"
ours_zip() { "$bench" zip "$work/out/ours_zip" "$work"/parts/*.pdf; }
peer_zip0() { zip -0 -j -q "$work/out/peer_zip0/out.zip" "$work"/parts/*.pdf; }
paired_note() { echo "$(bytes_of "$1") bytes"; }
echo "Zipping, $rounds rounds ..." >&2
paired_run "$rounds" ours_zip peer_zip0
paired_print "ZIP of the 200 parts" "ours_zip:orvanta" "peer_zip0:zip -0"
