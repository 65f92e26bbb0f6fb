#!/usr/bin/env bash
# Compares the page organizer with its peers on generated PDFs (text markers on every page, a
# JPEG on every tenth):
#   - export of 300 pages shuffled (odd pages backwards, then even pages), every tenth
#     duplicated, every third turned +90 and every seventh +270, against
#     qpdf --empty --pages ... --rotate; then whether both give the same page order (markers by
#     pdftotext) and the same /Rotate values (qpdf --json);
#   - page pictures of 300 and 1,000 pages into a full cache (120 x 160 points each) against
#     pdftoppm -scale-to 172 and mutool draw -w 128 (when installed).
# Paired (bench/paired.sh, --rounds rounds, at least 5): whole processes in alternating rounds,
# each free on every allowed core and pinned to one; the rows print the medians of wall time,
# one-core wall time, processor time (user + system) and peak memory, with the median and spread
# of the per-round ratios ours/peer; notes give the output's bytes. Prints tables; asserts
# nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/pdf_organize_bench.sh [--rounds N] [--build DIR]
#
# Needs qpdf, pdftotext, pdftoppm, python3, taskset and /usr/bin/time.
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
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_organize_bench pdf_merge_bench
bench=$build/bin/pdf_organize_bench
export QT_QPA_PLATFORM=offscreen
for tool in qpdf pdftotext pdftoppm python3 taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -p "$XDG_RUNTIME_DIR"; fi
"$build/bin/pdf_merge_bench" body "$work/in-300.pdf" 1 300
"$build/bin/pdf_merge_bench" body "$work/in-1000.pdf" 1 1000

. "$root/bench/paired.sh"

paired_before() { rm -rf "${work:?}/$1"; mkdir -p "$work/$1"; }
paired_note() { find "$work/$1" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d B out", s }'; }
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

ours() { "$bench" organize "$work/ours" "$work/in-300.pdf" "$spec"; }
peer_qpdf() {
  qpdf --empty --pages "$work/in-300.pdf" "$pages" -- "--rotate=+90:$plus90" "--rotate=+270:$plus270" "$work/peer_qpdf/out.pdf"
}
echo "Export, $rounds rounds ..." >&2
paired_run "$rounds" ours peer_qpdf
paired_head
paired_print "export of 300 pages, reordered" "ours:orvanta" "peer_qpdf:qpdf --empty --pages --rotate"
output=$(ls "$work"/ours/organized-pdf-*.pdf)
[ "$(markers "$output")" = "$(markers "$work/peer_qpdf/out.pdf")" ] && echo "  page order: identical" || echo "  page order: differs"
[ "$(rotations "$output")" = "$(rotations "$work/peer_qpdf/out.pdf")" ] && echo "  rotations: identical" || echo "  rotations: differ"
qpdf --check "$output" > /dev/null 2>&1 && echo "  ours: qpdf --check clean" || echo "  ours: qpdf --check problems"

ours_thumbnails() { "$bench" thumbnails "$work/in-$npages.pdf"; }
peer_pdftoppm() { pdftoppm -png -scale-to 172 "$work/in-$npages.pdf" "$work/peer_pdftoppm/page"; }
peer_mutool() { mutool draw -w 128 -o "$work/peer_mutool/page-%d.png" "$work/in-$npages.pdf"; }
tools=(ours_thumbnails peer_pdftoppm)
labels=("ours_thumbnails:orvanta, into the cache" "peer_pdftoppm:pdftoppm -scale-to 172")
if command -v mutool > /dev/null; then
  tools+=(peer_mutool); labels+=("peer_mutool:mutool draw -w 128")
else
  echo "mutool not installed: no mutool row" >&2
fi
echo
paired_head
# Not "count": paired_run keeps a variable of that name.
for npages in 300 1000; do
  echo "Page pictures of $npages pages, $rounds rounds ..." >&2
  paired_run "$rounds" "${tools[@]}"
  paired_print "page pictures of $npages pages" "${labels[@]}"
done
echo "(ours keeps the pictures in memory and writes none: its bytes read 0)"
