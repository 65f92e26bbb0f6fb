#!/usr/bin/env bash
# Compares the scan screen's PDF of its pages with img2pdf on the same page images and with
# ImageMagick (convert -resize 1800x1800 -quality 75, the pages then wrapped by img2pdf), on generated 12 MP page images (JPEG at
# quality 100, as the screen writes its page files). Paired (bench/paired.sh, --runs rounds, at
# least 5): whole processes in alternating rounds, each free on every allowed core and pinned to
# one; the rows print the medians of wall time, one-core wall time, processor time (user +
# system) and peak memory, with the median and spread of the per-round ratios ours/peer; notes
# give MB of PDF per page and the mean SSIM of 150 dpi grey renders (pdftoppm) against the page
# images scaled to the render's size. Prints a table; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/scan_pdf.sh [--pages N] [--runs N] [--build DIR]
#
# Needs img2pdf, ImageMagick's convert, pdftoppm, taskset, /usr/bin/time and Python 3 with NumPy
# (scripts/install-deps --bench installs them) and a build with bench/scan_pdf_bench.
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
ORVANTA_BUILD_DIR=$build "$root/scripts/build" scan_pdf_bench pdf_bench >/dev/null
for tool in img2pdf convert pdftoppm taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import numpy' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "no Python 3 with NumPy: run scripts/install-deps --bench" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/home"

echo "Generating $pages page images of 3000 x 4000 ..." >&2
inputs=()
for i in $(seq 1 "$pages"); do
  # Scanned text and photographed pages alternate.
  kind=scan; [ $((i % 2)) -eq 0 ] && kind=photo
  file=$work/in/page-$(printf '%03d' "$i").jpg
  "$build/bin/pdf_bench" "$kind" "$file" 3000 4000 "$i" 100
  inputs+=("$file")
done

cat > "$work/score.py" <<'PY'
import os, subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
from ssim_measure import page, page_count, read_pgm, ssim

# One page at a time: renders of 12 MP pages are large.
pdf, images = sys.argv[2], sys.argv[3:]
if page_count(pdf) != len(images):
    print("pages?")
    sys.exit()
total = 0.0
with tempfile.TemporaryDirectory() as folder:
    for number, image in enumerate(images, start=1):
        render = page(pdf, number, folder)
        reference = os.path.join(folder, "reference.pgm")
        size = "%dx%d!" % (render.shape[1], render.shape[0])
        subprocess.run(["convert", image, "-colorspace", "Gray", "-resize", size, reference], check=True)
        total += ssim(read_pgm(reference), render)
print("%.4f" % (total / len(images)))
PY

export HOME=$work/home XDG_DATA_HOME=$work/home/data
. "$root/bench/paired.sh"

# Ours prints the PDF's path last.
ours() { "$build/bin/scan_pdf_bench" "${inputs[@]}"; }
peer_img2pdf() { img2pdf -o "$work/img2pdf.pdf" "${inputs[@]}"; }
# The usual ImageMagick policy refuses to write PDF, so convert resizes and img2pdf wraps.
peer_convert() {
  local f
  for f in "${inputs[@]}"; do convert "$f" -resize 1800x1800 -quality 75 "$work/resized/$(basename "$f")"; done
  img2pdf -o "$work/convert.pdf" "$work"/resized/*.jpg
}
paired_before() {
  case $1 in
    peer_img2pdf) rm -f "$work/img2pdf.pdf" ;;
    peer_convert) rm -rf "${work:?}/resized" "$work/convert.pdf"; mkdir "$work/resized" ;;
  esac
}
result_of() { # TOOL: the PDF of its last run
  case $1 in
    ours) tail -n 1 "$paired_dir/ours.out" ;;
    peer_img2pdf) echo "$work/img2pdf.pdf" ;;
    peer_convert) echo "$work/convert.pdf" ;;
  esac
}
paired_note() {
  local pdf
  pdf=$(result_of "$1")
  echo "$(awk -v b="$(stat -c %s "$pdf")" -v p="$pages" 'BEGIN { printf "%.3f", b / p / 1e6 }') MB/page," \
    "SSIM $("$python" "$work/score.py" "$root/bench" "$pdf" "${inputs[@]}")"
}
echo "Writing PDFs, $runs rounds ..." >&2
paired_run "$runs" ours peer_img2pdf peer_convert
paired_head
paired_print "scan PDF, $pages pages of 12 MP" "ours:orvanta scan PDF" \
  "peer_img2pdf:img2pdf $(img2pdf --version 2>&1 | awk '{ print $2 }')" "peer_convert:convert 1800x1800 q75 + img2pdf"
