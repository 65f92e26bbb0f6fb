#!/usr/bin/env bash
# Compares the scan screen's PDF of its pages with img2pdf on the same page images and with
# ImageMagick (convert -resize 1800x1800 -quality 75, the pages then wrapped by img2pdf), on generated 12 MP page images (JPEG at
# quality 100, as the screen writes its page files). For each tool: wall-clock seconds per
# page, MB of PDF per page, both as ratios ours/peer, and the mean SSIM of 150 dpi grey renders
# (pdftoppm) against the page images scaled to the render's size. Prints a table; asserts
# nothing. Not run by ctest.
#
#   bench/scan_pdf.sh [--pages N] [--build DIR]
#
# Needs img2pdf, ImageMagick's convert, pdftoppm, /usr/bin/time and Python 3 with NumPy
# (scripts/install-deps --bench installs them) and a build with bench/scan_pdf_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=50
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--pages N] [--build DIR]" >&2; exit 2 ;;
  esac
done

ORVANTA_BUILD_DIR=$build "$root/scripts/build" scan_pdf_bench pdf_bench >/dev/null
for tool in img2pdf convert pdftoppm /usr/bin/time; do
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

# run OUTPUT COMMAND...: the command under /usr/bin/time; seconds in $seconds, the PDF in
# $result (OUTPUT "-" takes the path the command prints last).
run() {
  local output=$1
  shift
  HOME=$work/home XDG_DATA_HOME=$work/home/data /usr/bin/time -v -o "$work/time.txt" "$@" \
    > "$work/stdout.txt" 2> "$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  if [ "$output" = "-" ]; then output=$(tail -n 1 "$work/stdout.txt"); fi
  result=$output
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$work/time.txt")
}

declare -A spp mbpp ssim
measure() { # NAME
  spp[$1]=$(awk -v s="$seconds" -v p="$pages" 'BEGIN { printf "%.3f", s / p }')
  mbpp[$1]=$(awk -v b="$(stat -c %s "$result")" -v p="$pages" 'BEGIN { printf "%.3f", b / p / 1e6 }')
  ssim[$1]=$("$python" "$work/score.py" "$root/bench" "$result" "${inputs[@]}")
}

run - "$build/bin/scan_pdf_bench" "${inputs[@]}"
measure ours
run "$work/img2pdf.pdf" img2pdf -o "$work/img2pdf.pdf" "${inputs[@]}"
measure img2pdf
# The usual ImageMagick policy refuses to write PDF, so convert resizes and img2pdf wraps.
mkdir -p "$work/resized"
run "$work/convert.pdf" bash -c 'out=$1; shift; for f; do
  convert "$f" -resize 1800x1800 -quality 75 "$out/resized/$(basename "$f")" || exit 1; done
  img2pdf -o "$out/convert.pdf" "$out"/resized/*.jpg' - "$work" "${inputs[@]}"
measure convert

printf '| %-34s | %7s | %8s | %9s | %9s | %6s |\n' tool s/page MB/page "s ours/it" "MB ours/it" SSIM
printf '|%s|%s|%s|%s|%s|%s|\n' ------------------------------------ --------- ---------- ----------- ----------- --------
for name in ours img2pdf convert; do
  case $name in
    ours) label="orvanta scan PDF" ;;
    img2pdf) label="img2pdf $(img2pdf --version 2>&1 | awk '{ print $2 }')" ;;
    convert) label="convert 1800x1800 q75 + img2pdf" ;;
  esac
  rs=$(awk -v a="${spp[ours]}" -v b="${spp[$name]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  rmb=$(awk -v a="${mbpp[ours]}" -v b="${mbpp[$name]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '| %-34s | %7s | %8s | %9s | %9s | %6s |\n' "$label" "${spp[$name]}" "${mbpp[$name]}" "$rs" "$rmb" "${ssim[$name]}"
done
