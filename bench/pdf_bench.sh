#!/usr/bin/env bash
# Compares our PDF compression with Ghostscript's pdfwrite presets and with
# qpdf's lossless recompression, and our images-to-PDF with img2pdf, on inputs
# generated here. First, paired runs (--runs rounds, at least 5, bench/paired.sh):
# ours and the peer run as whole processes, alternating which goes first, each
# free on every allowed core and pinned to one; each pair of rows prints the
# medians of wall time, one-core wall time, processor time (user + system) and
# peak memory, with the median and spread of the per-round ratios ours/peer,
# and the output sizes ("copy" for a byte copy of the input) and SSIM:
#   - compression (standard) of 2 pages of 2480 x 3508 JPEG scans at 300 dpi
#     against Ghostscript /ebook told to re-encode JPEGs
#     (-dPassThroughJPEGImages=false; otherwise it copies JPEGs it does not
#     downsample, and the ratio would compare a re-encode with a copy), then
#     against the same brought down to our resolution, then of the same scans
#     as 96 ppi pages;
#   - compression of a page that cannot shrink (one A3 photo of 102 pixels per
#     inch at JPEG quality 35), against the same;
#   - PDF to JPEG at 300 dpi of 50 text pages against pdftoppm -jpeg (quality 92, ours), then
#     of 10 pages of each of three manuals that Debian's packages install (pdfTeX output with
#     embedded subset Type 1 fonts; the Asymptote manual's pages with vector figures), with the
#     mean SSIM of both sides' pages against pdftoppm's lossless render at the same resolution
#     (grey, 8 x 8 windows).
# Then one run each for sizes: output size over input size, peak resident
# memory (/usr/bin/time -v), and the mean SSIM of 150 dpi grey renders
# (pdftoppm) against the reference: the input PDF for compression, img2pdf's
# lossless output for images to PDF. SSIM uses 8 x 8 windows. Prints tables;
# asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/pdf_bench.sh [--pages N] [--images N] [--runs N] [--build DIR] [--bin DIR] [--only paired|render|sizes]
#
# --only render runs the PDF to JPEG rows alone. --bin takes pdf_bench and pdf_tools_bench from another folder (an earlier build, say).
# Needs gs, qpdf, img2pdf, pdftoppm, /usr/bin/time and Python 3 with NumPy
# (scripts/install-deps --bench installs them) and a build with bench/pdf_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=4
images=4
runs=5
bin=
only=
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --images) images=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "usage: $0 [--pages N] [--images N] [--runs N] [--build DIR] [--bin DIR] [--only paired|render|sizes]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }

"$root/scripts/install-deps" --bench
if [ -z "$bin" ]; then
  ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_bench pdf_tools_bench
  bin=$build/bin
fi
bench=$bin/pdf_bench
tools_bench=$bin/pdf_tools_bench
for program in "$bench" "$tools_bench"; do
  [ -x "$program" ] || { echo "no $program: build it with scripts/build pdf_bench pdf_tools_bench" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
for tool in gs qpdf img2pdf pdftoppm djpeg unzip /usr/bin/time; do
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
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -p "$XDG_RUNTIME_DIR"; fi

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


# mean_ssim REFERENCE.pdf CANDIDATE.pdf
mean_ssim() { "$python" "$work/ssim.py" "$1" "$2" "$root/bench"; }

# The size of a result against $input: "copy" for a byte copy.
describe() {
  local path=$1 bytes
  [ -n "$path" ] && [ -e "$path" ] || { echo "-"; return; }
  if [ -f "$path" ] && cmp -s "$path" "$input"; then echo "copy"; return; fi
  bytes=$(du -sb "$path" | cut -f1)
  awk -v o="$bytes" -v i="$(stat -c %s "$input")" 'BEGIN { printf "%.2f MB, %.3f\n", o / 1e6, o / i }'
}

. "$root/bench/paired.sh"
results=$work/results
paired_before() { rm -rf "$results/$1"; mkdir -p "$results/$1"; sync; }

# The size of a tool's result (the path it left in $results/TOOL.path) and, when asked, its SSIM.
with_ssim=no
paired_note() {
  local path
  path=$(cat "$results/$1.path")
  if [ "$with_ssim" = yes ]; then echo "$(describe "$path"), SSIM $(mean_ssim "$input" "$path")"
  else describe "$path"; fi
}

# paired LABEL SSIM(yes|no) PEER_LABEL: ours and peer, $runs rounds.
paired() {
  with_ssim=$2
  paired_run "$runs" ours peer
  paired_print "$1" "ours:orvanta" "peer:$3"
}

gs_reencode() { # PRESET IN OUT [OPTION...]
  local preset=$1 in=$2 out=$3
  shift 3
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite "-dPDFSETTINGS=/$preset" -dPassThroughJPEGImages=false \
    "$@" "-sOutputFile=$out" "$in"
}

# The mean SSIM of the JPEG pages in FOLDER_OR_ZIP against pdftoppm's grey render of PDF at DPI.
cat > "$work/page_ssim.py" <<'PY'
import glob, os, subprocess, sys, tempfile, zipfile
sys.path.insert(0, sys.argv[4])
from ssim_measure import read_pgm, ssim

source, pdf, dpi = sys.argv[1], sys.argv[2], sys.argv[3]
with tempfile.TemporaryDirectory() as folder:
    if zipfile.is_zipfile(source):
        zipfile.ZipFile(source).extractall(os.path.join(folder, "pages"))
        source = os.path.join(folder, "pages")
    jpegs = sorted(glob.glob(os.path.join(source, "*.jpg")))
    subprocess.run(["pdftoppm", "-r", dpi, "-gray", pdf, os.path.join(folder, "ref")], check=True)
    references = sorted(glob.glob(os.path.join(folder, "ref-*.pgm")))
    if len(jpegs) != len(references) or not jpegs:
        print("pages?")
        sys.exit()
    total = 0.0
    for jpeg, reference in zip(jpegs, references):
        grey = os.path.join(folder, "page.pgm")
        with open(grey, "wb") as out:
            subprocess.run(["djpeg", "-grayscale", "-pnm", jpeg], check=True, stdout=out)
        total += ssim(read_pgm(reference), read_pgm(grey))
    print("%.4f" % (total / len(jpegs)))
PY

# Real text documents: manuals installed by Debian's documentation packages (scripts/install-deps
# --bench), 10 pages of each as qpdf takes them out (fonts, figures and page contents unchanged).
real_pdfs=(
  "/usr/share/doc/asymptote/asymptote.pdf:21-30:Asymptote manual, vector figures"
  "/usr/share/doc/libtasn1-doc/libtasn1.pdf:1-10:libtasn1 manual (Texinfo)"
  "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf:1-10:shared-mime-info spec (LaTeX)"
)

# paired_render LABEL DPI: PDF to JPEG of $input, ours against pdftoppm, with both sides' SSIM.
paired_render() {
  local label=$1
  render_dpi=$2
  ours() { "$tools_bench" render jpg "$render_dpi" "$input" "$results/ours" | tail -n 1 > "$results/ours.path"; }
  peer() { pdftoppm -jpeg -jpegopt quality=92 -r "$render_dpi" "$input" "$results/peer/page"
    echo "$results/peer" > "$results/peer.path"; }
  paired_note() {
    local path
    path=$(cat "$results/$1.path")
    echo "$(du -sb "$path" | awk '{ printf "%.2f MB", $1 / 1e6 }'), SSIM $("$python" "$work/page_ssim.py" "$path" "$input" "$render_dpi" "$root/bench")"
  }
  paired_run "$runs" ours peer
  paired_print "$label" "ours:orvanta" "peer:pdftoppm -jpeg, quality 92"
}

# The PDF to JPEG rows: the generated text pages, then the manuals.
render_rows() {
  local entry source range label
  mkdir -p "$work/in/paired"
  "$root/bench/text_pdf.sh" 50 "$work/in/paired/text50.pdf"
  input=$work/in/paired/text50.pdf
  paired_render "PDF to JPEG 300 dpi, 50 text pages" 300
  for entry in "${real_pdfs[@]}"; do
    IFS=: read -r source range label <<< "$entry"
    [ -f "$source" ] || { echo "missing $source: run scripts/install-deps --bench" >&2; exit 1; }
    input=$work/in/paired/real-$(basename "$source")
    qpdf --empty --pages "$source" "$range" -- "$input"
    paired_render "PDF to JPEG 300 dpi, $label" 300
  done
}

if [ "$only" = render ]; then
  printf '\nPDF to JPEG (%s rounds; medians of whole processes)\n\n' "$runs"
  paired_head
  render_rows
  exit 0
fi

if [ -z "$only" ] || [ "$only" = paired ]; then
  echo "Generating inputs for the paired runs ..." >&2
  mkdir -p "$work/in/paired"
  # Two A4 scans at 300 dpi, as a scanner's PDF holds them: one JPEG per page.
  for i in 1 2; do "$bench" scan "$work/in/paired/scan-$i.jpg" 2480 3508 "$i" 92; done
  img2pdf --pagesize A4 -o "$work/in/paired/scans.pdf" "$work"/in/paired/scan-?.jpg
  # The same scans as pages of 96 pixels per inch: 1860 x 2631 points.
  img2pdf --imgsize 1860ptx2631pt -o "$work/in/paired/scans96.pdf" "$work"/in/paired/scan-?.jpg
  # A photo on an A3 page at 102 pixels per inch and JPEG quality 35: coarser and quantized
  # more than twice as coarsely as the standard level's page picture, so it cannot shrink.
  "$bench" photo "$work/in/paired/poster.jpg" 1193 1687 7 35
  img2pdf --pagesize A3 -o "$work/in/paired/poster.pdf" "$work/in/paired/poster.jpg"

  printf '\nPaired runs (%s rounds; medians of whole processes)\n\n' "$runs"
  paired_head

  ours() { "$bench" compress standard "$input" "$results/ours" | tail -n 1 > "$results/ours.path"; }
  peer() { gs_reencode ebook "$input" "$results/peer/gs.pdf"; echo "$results/peer/gs.pdf" > "$results/peer.path"; }
  input=$work/in/paired/scans.pdf
  paired "compress 2 A4 scans, standard" yes "gs /ebook, re-encoding"
  # Ghostscript brought down to the resolution of our standard pictures of A4 (893 pixels
  # across 595 points: 108 dpi), so both outputs hold the same pixels.
  peer() { gs_reencode ebook "$input" "$results/peer/gs.pdf" -dColorImageResolution=108 \
    -dGrayImageResolution=108 -dColorImageDownsampleThreshold=1.0 -dGrayImageDownsampleThreshold=1.0
    echo "$results/peer/gs.pdf" > "$results/peer.path"; }
  paired "  the same, peer at 108 dpi" yes "gs /ebook at 108 dpi, re-encoding"
  peer() { gs_reencode ebook "$input" "$results/peer/gs.pdf"; echo "$results/peer/gs.pdf" > "$results/peer.path"; }
  input=$work/in/paired/scans96.pdf
  paired "compress 2 scans at 96 ppi" yes "gs /ebook, re-encoding"
  input=$work/in/paired/poster.pdf
  paired "compress A3 102 ppi q35 photo (cannot shrink)" yes "gs /ebook, re-encoding"

  render_rows
fi
[ -z "$only" ] || [ "$only" = sizes ] || exit 0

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

row() { # CASE TOOL INPUT_BYTES PAGES REFERENCE (pages unused: kept for the calls)
  local bytes ratio mib score
  bytes=$(stat -c %s "$result")
  ratio=$(awk -v o="$bytes" -v i="$3" 'BEGIN { printf "%.3f", o / i }')
  mib=$(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }')
  score=$(mean_ssim "$5" "$result")
  printf '| %-14s | %-26s | %10s | %7s | %6s | %8s |\n' "$1" "$2" "$bytes" "$ratio" "$mib" "$score"
}

printf '\nSizes (one run each)\n\n'
printf '| %-14s | %-26s | %10s | %7s | %6s | %8s |\n' case tool "out bytes" "out/in" "MiB" "SSIM"
printf '|%s|%s|%s|%s|%s|%s|\n' ---------------- ---------------------------- ------------ --------- -------- ----------

for input in scan photoscan text; do
  pdf=$work/in/$input.pdf
  in_bytes=$(stat -c %s "$pdf")
  n=$(qpdf --show-npages "$pdf")
  printf '| %-14s | %-26s | %10s | %7s | %6s | %8s |\n' "$input.pdf" "(input, $n pages)" "$in_bytes" 1.000 - 1.0000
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
    out=$work/out/$input-gs-$preset-reencoded.pdf
    run "gs $preset re-encoding" "$out" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite "-dPDFSETTINGS=/$preset" \
      -dPassThroughJPEGImages=false "-sOutputFile=$out" "$pdf"
    row "$input.pdf" "gs /$preset, re-encoding" "$in_bytes" "$n" "$pdf"
  done
  out=$work/out/$input-qpdf.pdf
  run "qpdf" "$out" qpdf --recompress-flate --object-streams=generate "$pdf" "$out"
  row "$input.pdf" "qpdf --recompress-flate" "$in_bytes" "$n" "$pdf"
done

photo_bytes=$(cat "${photos[@]}" | wc -c)
reference=$work/out/photos-img2pdf.pdf
# Our A4 is 595 x 842 points; img2pdf's is the exact 210 x 297 mm, so it is told ours.
run "img2pdf" "$reference" img2pdf --pagesize 595ptx842pt -o "$reference" "${photos[@]}"
printf '| %-14s | %-26s | %10s | %7s | %6s | %8s |\n' "photos" "(input, $images JPEG files)" "$photo_bytes" 1.000 - -
row "photos" "img2pdf, A4" "$photo_bytes" "$images" "$reference"
for quality in original balanced sharing; do
  mkdir -p "$work/out/photos-$quality"
  run "ours $quality" - "$bench" images "$quality" a4 "$work/out/photos-$quality" "${photos[@]}"
  row "photos" "orvanta A4 $quality" "$photo_bytes" "$images" "$reference"
done
