#!/usr/bin/env bash
# Compares the merge-and-split engines with their peers on 5 generated PDFs of 200 pages
# each (text markers on every page, a JPEG on every tenth, and in front of each the three
# pages of a document with links, an outline and a form field):
#   - merge of the five against qpdf --empty --pages, pdfunite and mutool merge (when
#     installed);
#   - split of one into single pages against qpdf --split-pages and pdfseparate;
#   - ZIP of the split pages against zip -0.
# Each row prints time, peak resident memory and output bytes, ours and the peer's, as
# ratios (ours / peer), then qpdf --check of each output and whether pdftotext finds the
# markers in order. One run each; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/pdf_merge_bench.sh [--build DIR]
#
# Needs qpdf, pdfunite, pdfseparate, pdftotext, zip and /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_merge_bench
bench=$build/bin/pdf_merge_bench
export QT_QPA_PLATFORM=offscreen
for tool in qpdf pdfunite pdfseparate pdftotext zip /usr/bin/time; do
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

# measure NAME OUTPUT_DIR COMMAND...: seconds and peak KiB into $work/NAME.m, bytes of the folder.
measure() {
  local name=$1 dir=$2; shift 2
  rm -rf "$dir"; mkdir -p "$dir"
  /usr/bin/time -f '%e %M' -o "$work/$name.m" "$@" > /dev/null 2> "$work/$name.err" || echo "$name failed: $(cat "$work/$name.err")" >&2
  echo "$(cat "$work/$name.m") $(du -sb "$dir" | cut -f1)"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

row() {
  local label=$1 ours=$2 peer=$3
  read -r ot om ob <<< "$ours"; read -r pt pm pb <<< "$peer"
  printf '%-34s time %s  peak RSS %s  bytes %s\n' "$label" "$(ratio "$ot" "$pt")" "$(ratio "$om" "$pm")" "$(ratio "$ob" "$pb")"
}

check() { qpdf --check "$1" > /dev/null 2>&1 && echo clean || echo "problems"; }

in_order() {
  pdftotext "$1" - 2> /dev/null | grep -o 'marker-[0-9]*' | sed 's/marker-//' | awk 'NR > 1 && $1 != prev + 1 { bad = 1 } { prev = $1 } END { print (bad || NR == 0) ? "out of order" : "in order (" NR ")" }'
}

echo "merge of 5 x 200 pages (ours / peer)"
ours=$(measure ours "$work/ours" "$bench" merge "$work/ours" "${inputs[@]}")
merged=$(ls "$work"/ours/merged-document-*.pdf)
echo "  ours: qpdf --check $(check "$merged"), markers $(in_order "$merged")"
peer=$(measure qpdf "$work/qpdf" qpdf --empty --pages "${inputs[@]}" -- "$work/qpdf/out.pdf")
row "  against qpdf --empty --pages" "$ours" "$peer"
peer=$(measure pdfunite "$work/pdfunite" pdfunite "${inputs[@]}" "$work/pdfunite/out.pdf")
row "  against pdfunite" "$ours" "$peer"
echo "  pdfunite: qpdf --check $(check "$work/pdfunite/out.pdf"), markers $(in_order "$work/pdfunite/out.pdf")"
if command -v mutool > /dev/null; then
  peer=$(measure mutool "$work/mutool" mutool merge -o "$work/mutool/out.pdf" "${inputs[@]}")
  row "  against mutool merge" "$ours" "$peer"
else
  echo "  mutool not installed: no mutool row"
fi

echo "split of 200 pages into single pages (ours / peer)"
ours=$(measure split "$work/split" "$bench" split "$work/split" "${inputs[0]}")
echo "  ours: first part qpdf --check $(check "$(ls "$work"/split/split-pages-1-*.pdf)")"
peer=$(measure qsplit "$work/qsplit" qpdf --split-pages "${inputs[0]}" "$work/qsplit/page-%d.pdf")
row "  against qpdf --split-pages" "$ours" "$peer"
peer=$(measure pdfseparate "$work/pdfseparate" pdfseparate "${inputs[0]}" "$work/pdfseparate/page-%d.pdf")
row "  against pdfseparate" "$ours" "$peer"

echo "ZIP of the 200 parts (ours / peer)"
ours=$(measure zip "$work/zip" "$bench" zip "$work/zip" "$work"/split/*.pdf)
peer=$(measure zip0 "$work/zip0" zip -0 -j -q "$work/zip0/out.zip" "$work"/split/*.pdf)
row "  against zip -0" "$ours" "$peer"
