#!/usr/bin/env bash
# Compares the stamp renderer with qpdf's overlay on 500 generated pages (A4 and Letter in
# turn, each with a line of text and a 1 MP JPEG): a tile watermark of a Chinese preset and a
# 600 x 200 transparent signature on every page. The peer is fed our own overlay (our stamp of
# one blank A4 page): qpdf in.pdf --overlay stamp.pdf --repeat=1 --.
# Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating rounds, each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give the output bytes and image objects (the page JPEGs plus
# the signature once, if nothing was rasterized). Then for ours qpdf --check, the embedded fonts
# (pdffonts) and whether the last page shows the signature (pdftoppm). Asserts nothing. Not run
# by ctest.
#
#   taskset -c 2-7 bench/pdf_stamp_bench.sh [--pages N] [--runs N] [--build DIR]
#
# Needs qpdf, pdffonts, pdftoppm, python3, taskset and /usr/bin/time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=500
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
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_stamp_bench
bench=$build/bin/pdf_stamp_bench
export QT_QPA_PLATFORM=offscreen
for tool in qpdf pdffonts pdftoppm python3 taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -m 700 -p "$XDG_RUNTIME_DIR"; fi
"$bench" body "$work/in.pdf" "$pages"
"$bench" blank "$work/blank.pdf"
mkdir -p "$work/overlay"
"$bench" stamp "$work/overlay" "$work/blank.pdf" > /dev/null
overlay=$(ls "$work"/overlay/signed-watermarked-pdf-*.pdf)

images() { qpdf --qdf --object-streams=disable "$1" - 2> /dev/null | grep -c '/Subtype /Image' || true; }

. "$root/bench/paired.sh"

ours() { "$bench" stamp "$work/ours" "$work/in.pdf" > /dev/null; }
peer_qpdf() { qpdf "$work/in.pdf" --overlay "$overlay" --repeat=1 -- "$work/peer_qpdf/out.pdf"; }
paired_before() { rm -rf "${work:?}/$1"; mkdir "$work/$1"; }
paired_note() {
  local output
  output=$(ls "$work/$1"/*.pdf)
  echo "$(du -sb "$work/$1" | cut -f1) bytes, $(images "$output") image objects (input $(images "$work/in.pdf"))"
}
echo "Stamping, $runs rounds ..." >&2
paired_run "$runs" ours peer_qpdf
paired_head
paired_print "stamp of $pages pages" "ours:orvanta (tile watermark + signature)" "peer_qpdf:qpdf --overlay our stamp --repeat=1"
output=$(ls "$work"/ours/signed-watermarked-pdf-*.pdf)
qpdf --check "$output" > /dev/null 2>&1 && echo "  ours: qpdf --check clean" || echo "  ours: qpdf --check problems"
echo "  ours: fonts $(pdffonts "$output" | awk 'NR > 2 { print $1 " (embedded " $(NF-4) ")" }' | tr '\n' ' ')"
pdftoppm -png -r 36 -f "$pages" -l "$pages" "$output" "$work/last"
pdftoppm -png -r 36 -f "$pages" -l "$pages" "$work/in.pdf" "$work/input"
python3 - "$work"/last-*.png "$work"/input-*.png <<'PY'
import sys, zlib, struct
# The pixels of an 8-bit RGB(A) PNG, row by row, without extra modules.
def pixels(path):
  data = open(path, "rb").read()
  width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
  chunks, pos = b"", 8
  while pos < len(data):
      length = struct.unpack(">I", data[pos:pos + 4])[0]
      if data[pos + 4:pos + 8] == b"IDAT":
          chunks += data[pos + 8:pos + 8 + length]
      pos += 12 + length
  raw = zlib.decompress(chunks)
  bpp = 4 if kind == 6 else 3
  stride = width * bpp
  rows, prev = [], bytearray(stride)
  for y in range(height):
      f = raw[y * (stride + 1)]
      line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
      for i in range(stride):
          a = line[i - bpp] if i >= bpp else 0
          b = prev[i]
          c = prev[i - bpp] if i >= bpp else 0
          if f == 1: line[i] = (line[i] + a) & 255
          elif f == 2: line[i] = (line[i] + b) & 255
          elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
          elif f == 4:
              p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
              line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
      prev = line
      rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
  return rows
# Pixels the stamp turned towards the signature's blue (20, 40, 200).
stamped, before = pixels(sys.argv[1]), pixels(sys.argv[2])
turned = sum(1 for a, b in zip(stamped, before) for p, q in zip(a, b)
             if abs(p[0] - 20) + abs(p[1] - 40) + abs(p[2] - 200) + 60 < abs(q[0] - 20) + abs(q[1] - 40) + abs(q[2] - 200))
print(f"  ours: last page shows the signature: {'yes' if turned > 20 else 'no'} ({turned} pixels turned to its blue at 36 dpi)")
PY
