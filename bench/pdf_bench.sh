#!/usr/bin/env bash
# Compares our PDF compression with Ghostscript's pdfwrite presets and with
# qpdf's lossless recompression, and our images-to-PDF with img2pdf, on inputs
# generated here. For each run: output size over input size, wall-clock
# seconds per page, peak resident memory (/usr/bin/time -v), and the mean SSIM
# of 150 dpi grey renders (pdftoppm) against the reference: the input PDF for
# compression, img2pdf's lossless output for images to PDF. SSIM uses 8 x 8
# windows. Prints a table; asserts nothing. Not run by ctest.
#
#   bench/pdf_bench.sh [--pages N] [--images N] [--build DIR]
#
# Needs gs, qpdf, img2pdf, pdftoppm, /usr/bin/time and Python 3 with NumPy
# (scripts/install-deps --bench installs them) and a build with bench/pdf_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=4
images=4
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --images) images=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--pages N] [--images N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/pdf_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build pdf_bench" >&2; exit 1; }
for tool in gs qpdf img2pdf pdftoppm /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import numpy' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "no Python 3 with NumPy: run scripts/install-deps --bench" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"

cat > "$work/ssim.py" <<'PY'
import sys, tempfile
sys.path.insert(0, sys.argv[3])
from ssim_measure import pages, ssim

with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    reference, candidate = pages(sys.argv[1], a), pages(sys.argv[2], b)
    if len(reference) != len(candidate) or not reference:
        print("pages?")
    else:
        print("%.4f" % (sum(ssim(r, c) for r, c in zip(reference, candidate)) / len(reference)))
PY

echo "Generating inputs: $pages scanned text pages, $pages scanned photo pages, $pages text pages, $images photos ..." >&2
# Scans at 200 dpi on A4, as a scanner's own PDF holds them: one JPEG per page.
for i in $(seq 1 "$pages"); do
  "$bench" scan "$work/in/scan-$i.jpg" 1654 2339 "$i" 90
  "$bench" photo "$work/in/photoscan-$i.jpg" 1654 2339 "$i" 92
done
img2pdf --pagesize A4 -o "$work/in/scan.pdf" "$work"/in/scan-*.jpg
img2pdf --pagesize A4 -o "$work/in/photoscan.pdf" "$work"/in/photoscan-*.jpg

"$root/bench/text_pdf.sh" "$pages" "$work/in/text.pdf"

photos=()
for i in $(seq 1 "$images"); do
  "$bench" photo "$work/in/photo-$i.jpg" 4032 3024 "$((100 + i))" 90
  photos+=("$work/in/photo-$i.jpg")
done

# run NAME OUTPUT_FILE COMMAND...: runs the command under /usr/bin/time and
# leaves seconds and peak KiB in $seconds and $peak. OUTPUT_FILE "-" takes the
# path the command prints.
run() {
  local name=$1 output=$2
  shift 2
  /usr/bin/time -v -o "$work/time.txt" "$@" > "$work/stdout.txt" 2> "$work/stderr.txt" || {
    echo "$name failed:" >&2; cat "$work/stderr.txt" >&2; return 1; }
  if [ "$output" = "-" ]; then output=$(tail -n 1 "$work/stdout.txt"); fi
  result=$output
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$work/time.txt")
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
}

row() { # CASE TOOL INPUT_BYTES PAGES REFERENCE
  local bytes ratio per mib score
  bytes=$(stat -c %s "$result")
  ratio=$(awk -v o="$bytes" -v i="$3" 'BEGIN { printf "%.3f", o / i }')
  per=$(awk -v s="$seconds" -v p="$4" 'BEGIN { printf "%.3f", s / p }')
  mib=$(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }')
  score=$("$python" "$work/ssim.py" "$5" "$result" "$root/bench")
  printf '| %-14s | %-26s | %10s | %7s | %7s | %6s | %8s |\n' "$1" "$2" "$bytes" "$ratio" "$per" "$mib" "$score"
}

printf '| %-14s | %-26s | %10s | %7s | %7s | %6s | %8s |\n' case tool "out bytes" "out/in" "s/page" "MiB" "SSIM"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ---------------- ---------------------------- ------------ --------- --------- -------- ----------

for input in scan photoscan text; do
  pdf=$work/in/$input.pdf
  in_bytes=$(stat -c %s "$pdf")
  n=$(qpdf --show-npages "$pdf")
  printf '| %-14s | %-26s | %10s | %7s | %7s | %6s | %8s |\n' "$input.pdf" "(input, $n pages)" "$in_bytes" 1.000 - - 1.0000
  for level in light standard strong; do
    mkdir -p "$work/out/$input-$level"
    run "ours $level" - "$bench" compress "$level" "$pdf" "$work/out/$input-$level"
    row "$input.pdf" "orvanta $level" "$in_bytes" "$n" "$pdf"
  done
  for preset in screen ebook printer; do
    out=$work/out/$input-gs-$preset.pdf
    run "gs $preset" "$out" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite "-dPDFSETTINGS=/$preset" \
      "-sOutputFile=$out" "$pdf"
    row "$input.pdf" "gs /$preset" "$in_bytes" "$n" "$pdf"
  done
  out=$work/out/$input-qpdf.pdf
  run "qpdf" "$out" qpdf --recompress-flate --object-streams=generate "$pdf" "$out"
  row "$input.pdf" "qpdf --recompress-flate" "$in_bytes" "$n" "$pdf"
done

photo_bytes=$(cat "${photos[@]}" | wc -c)
reference=$work/out/photos-img2pdf.pdf
# Our A4 is 595 x 842 points; img2pdf's is the exact 210 x 297 mm, so it is told ours.
run "img2pdf" "$reference" img2pdf --pagesize 595ptx842pt -o "$reference" "${photos[@]}"
printf '| %-14s | %-26s | %10s | %7s | %7s | %6s | %8s |\n' "photos" "(input, $images JPEG files)" "$photo_bytes" 1.000 - - -
row "photos" "img2pdf, A4" "$photo_bytes" "$images" "$reference"
for quality in original balanced sharing; do
  mkdir -p "$work/out/photos-$quality"
  run "ours $quality" - "$bench" images "$quality" a4 "$work/out/photos-$quality" "${photos[@]}"
  row "photos" "orvanta A4 $quality" "$photo_bytes" "$images" "$reference"
done
