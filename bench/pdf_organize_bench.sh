#!/usr/bin/env bash
# Compares the page organizer with its peers on generated PDFs (text markers on every page, a
# JPEG on every tenth):
#   - export of 300 pages shuffled (odd pages backwards, then even pages), every tenth
#     duplicated, every third turned +90 and every seventh +270, against
#     qpdf --empty --pages ... --rotate; then whether both give the same page order (markers by
#     pdftotext) and the same /Rotate values (qpdf --json);
#   - page pictures of 300 and 1,000 pages into a full cache (120 x 160 points each) against
#     pdftoppm -scale-to 172 and mutool draw -w 128 (when installed).
# Each row prints time, peak resident memory and output bytes as ratios (ours / peer). One run
# each; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/pdf_organize_bench.sh [--build DIR]
#
# Needs qpdf, pdftotext, pdftoppm, python3 and /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_organize_bench pdf_merge_bench
bench=$build/bin/pdf_organize_bench
export QT_QPA_PLATFORM=offscreen
for tool in qpdf pdftotext pdftoppm python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -p "$XDG_RUNTIME_DIR"; fi
"$build/bin/pdf_merge_bench" body "$work/in-300.pdf" 1 300
"$build/bin/pdf_merge_bench" body "$work/in-1000.pdf" 1 1000

# measure NAME OUTPUT_DIR COMMAND...: seconds and peak KiB, then the bytes of the folder.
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
  printf '%-40s time %s  peak RSS %s  bytes %s\n' "$label" "$(ratio "$ot" "$pt")" "$(ratio "$om" "$pm")" "$(ratio "$ob" "$pb")"
}
markers() { pdftotext "$1" - 2> /dev/null | grep -o 'marker-[0-9]*' | tr '\n' ' '; }
rotations() {
  qpdf --json=2 --json-key=pages --json-key=qpdf "$1" | python3 -c '
import json, sys
d = json.load(sys.stdin); objects = d["qpdf"][1]
print(" ".join(str(objects["obj:" + p["object"]]["value"].get("/Rotate", 0)) for p in d["pages"]))'
}

# The organized list: ours as INDEX:ROTATION (0-based), the peer as pages and rotations.
read -r spec pages plus90 plus270 < <(python3 - <<'PY'
order = list(range(299, -1, -2)) + list(range(1, 300, 2))
items = []
for position, index in enumerate(order):
    items.append(index)
    if position % 10 == 0:
        items.append(index)
spec, pages, plus90, plus270 = [], [], [], []
for position, index in enumerate(items):
    rotation = 270 if position % 7 == 0 else 90 if position % 3 == 0 else 0
    spec.append(f"{index}:{rotation}")
    pages.append(str(index + 1))
    (plus90 if rotation == 90 else plus270 if rotation == 270 else []).append(str(position + 1))
print(",".join(spec), ",".join(pages), ",".join(plus90), ",".join(plus270))
PY
)

echo "export of 300 pages shuffled, duplicated and turned (ours / peer)"
ours=$(measure organize "$work/ours" "$bench" organize "$work/ours" "$work/in-300.pdf" "$spec")
output=$(ls "$work"/ours/organized-pdf-*.pdf)
peer=$(measure qpdf "$work/qpdf" qpdf --empty --pages "$work/in-300.pdf" "$pages" -- \
  "--rotate=+90:$plus90" "--rotate=+270:$plus270" "$work/qpdf/out.pdf")
row "  against qpdf --pages --rotate" "$ours" "$peer"
[ "$(markers "$output")" = "$(markers "$work/qpdf/out.pdf")" ] && echo "  page order: identical" || echo "  page order: differs"
[ "$(rotations "$output")" = "$(rotations "$work/qpdf/out.pdf")" ] && echo "  rotations: identical" || echo "  rotations: differ"
qpdf --check "$output" > /dev/null 2>&1 && echo "  ours: qpdf --check clean" || echo "  ours: qpdf --check problems"

for count in 300 1000; do
  echo "page pictures of $count pages into a full cache (ours / peer)"
  ours=$(measure "thumbs-$count" "$work/thumbs" "$bench" thumbnails "$work/in-$count.pdf")
  peer=$(measure "ppm-$count" "$work/ppm" pdftoppm -png -scale-to 172 "$work/in-$count.pdf" "$work/ppm/page")
  row "  against pdftoppm -scale-to 172" "$ours" "$peer"
  if command -v mutool > /dev/null; then
    peer=$(measure "mutool-$count" "$work/mutool" mutool draw -w 128 -o "$work/mutool/page-%d.png" "$work/in-$count.pdf")
    row "  against mutool draw -w 128" "$ours" "$peer"
  else
    echo "  mutool not installed: no mutool row"
  fi
done
echo "(ours keeps the pictures in memory and writes none: its bytes column reads 0)"
