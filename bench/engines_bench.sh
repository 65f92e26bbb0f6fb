#!/usr/bin/env bash
# Times the built engines against the programs a user would pick instead, on
# inputs generated here, in paired runs: each round runs ours, then the peer
# (the order alternates between rounds), so load from elsewhere falls on both.
# Each row prints both medians, the ratio of the medians (ours / peer, below 1
# is better) and the spread of the per-round ratios (lowest-highest), with the
# output sizes. A result that is a byte copy of its input prints "copy".
#
#   taskset -c 2-7 bench/engines_bench.sh [--runs N] [--only ROW] [--build DIR] [--keep DIR]
#
# Rows (for --only): compress-scan, compress-poster, images-png, images-jpeg,
# image-compress, zip. The times are wall clock, except for image compression,
# which compares processor time (user + system) as single-threaded peers do.
#
# Inputs: ten A4 pages of 300 dpi noisy colour photographs of paper (one JPEG
# each); an A0 poster page holding one 200 dpi photo;
# a 50-page mixed document (text set by Ghostscript, vector drawings with a
# photo, 300 dpi scans); 16 camera-size JPEGs (4032 x 3024, quality 95), half
# of them with an EXIF orientation that turns them; a folder of 2,000 small
# files (1-64 KiB) and 8 large ones (64 MiB).
#
# Peers: gs (pdfwrite /ebook and /screen), pdftoppm (-png, -jpeg at quality
# 92, our JPEG quality), jpegoptim (-m at our level's quality, --strip-all),
# zip -0 -r and unzip. Asserts nothing; not run by ctest.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
only=
keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--only ROW] [--build DIR] [--keep DIR]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 1 ] || { echo "--runs must be at least 1" >&2; exit 2; }

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_bench pdf_tools_bench image_bench archive_bench
for tool in gs qpdf img2pdf pdftoppm jpegoptim zip unzip python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
for program in pdf_bench pdf_tools_bench image_bench archive_bench; do
  [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build it with scripts/build $program" >&2; exit 1; }
done
pdf_bench=$build/bin/pdf_bench
tools_bench=$build/bin/pdf_tools_bench
image_bench=$build/bin/image_bench
archive_bench=$build/bin/archive_bench

if [ -n "$keep" ]; then
  work=$keep
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/engines-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/in"

export QT_QPA_PLATFORM=offscreen

want() { [ -z "$only" ] || [ "$only" = "$1" ]; }

# measure METRIC COMMAND...: runs the command with its output discarded and
# prints wall seconds (METRIC wall) or user + system seconds (METRIC cpu).
TIMEFORMAT='%R %U %S'
exec 3>&2
measure() {
  local metric=$1
  shift
  { time "$@" > "$work/stdout.txt" 2> "$work/stderr.txt" || {
    echo "failed: $*" >&3; cat "$work/stderr.txt" >&3; exit 1; }; } 2> "$work/time.txt"
  if [ "$metric" = cpu ]; then
    awk '{ printf "%.3f\n", $2 + $3 }' "$work/time.txt"
  else
    awk '{ printf "%.3f\n", $1 }' "$work/time.txt"
  fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired LABEL METRIC: calls prepare (untimed), then ours or peer, alternating
# which goes first, $runs times; prints a table row. Each of ours and peer
# leaves the path of its result in $work/result-ours and $work/result-peer.
paired() {
  local label=$1 metric=$2 i a b
  : > "$work/ours.txt"; : > "$work/peer.txt"; : > "$work/ratios.txt"
  for i in $(seq 1 "$runs"); do
    prepare; sync
    if [ $((i % 2)) -eq 1 ]; then
      a=$(measure "$metric" ours); sync; b=$(measure "$metric" peer)
    else
      b=$(measure "$metric" peer); sync; a=$(measure "$metric" ours)
    fi
    echo "$a" >> "$work/ours.txt"; echo "$b" >> "$work/peer.txt"
    awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.3f\n", a / b }' >> "$work/ratios.txt"
  done
  local mo mp lo hi
  mo=$(median < "$work/ours.txt"); mp=$(median < "$work/peer.txt")
  lo=$(sort -g "$work/ratios.txt" | head -n 1); hi=$(sort -g "$work/ratios.txt" | tail -n 1)
  printf '| %-44s | %8.3f | %8.3f | %6.2f | %5.2f-%-5.2f | %-16s | %-16s |\n' "$label" "$mo" "$mp" \
    "$(awk -v a="$mo" -v b="$mp" 'BEGIN { print (b > 0 ? a / b : 0) }')" "$lo" "$hi" \
    "$(describe "$(cat "$work/result-ours" 2>/dev/null || true)")" \
    "$(describe "$(cat "$work/result-peer" 2>/dev/null || true)")"
}

# The size of a result against the input ($input): "copy" for a byte copy.
describe() {
  local path=$1 bytes
  if [ -z "$path" ] || [ ! -e "$path" ]; then echo "-"; return; fi
  if [ -f "$path" ] && [ -n "${input:-}" ] && [ -f "$input" ] && cmp -s "$path" "$input"; then echo "copy"; return; fi
  bytes=$(du -sb "$path" | cut -f1)
  if [ -n "${input:-}" ] && [ -e "$input" ]; then
    awk -v o="$bytes" -v i="$(du -sb "$input" | cut -f1)" 'BEGIN { printf "%.1f MB, %.3f\n", o / 1e6, o / i }'
  else
    awk -v o="$bytes" 'BEGIN { printf "%.1f MB\n", o / 1e6 }'
  fi
}

prepare() { rm -rf "$work/out"; mkdir -p "$work/out/ours" "$work/out/peer"; rm -f "$work/result-ours" "$work/result-peer"; }

echo "Generating inputs in $work ..." >&2

# Ten pages of 300 dpi colour photographs of paper.
scan_pdf() {
  [ -f "$work/in/scan.pdf" ] && return
  local i
  for i in $(seq 1 10); do
    "$pdf_bench" scan "$work/in/scan-$i.jpg" 2480 3508 "$i" 98
  done
  img2pdf --pagesize A4 -o "$work/in/scan.pdf" "$work"/in/scan-?.jpg "$work"/in/scan-10.jpg
}

# An A0 poster page (841 x 1189 mm) holding one 200 dpi photo.
poster_pdf() {
  [ -f "$work/in/poster.pdf" ] && return
  "$pdf_bench" photo "$work/in/poster.jpg" 6622 9362 7 92
  img2pdf --pagesize A0 -o "$work/in/poster.pdf" "$work/in/poster.jpg"
}

text_pdf() { "$root/bench/text_pdf.sh" "$@"; }

# 50 pages: 20 of text, 20 of vector drawing with a photo, 10 scans, interleaved.
mixed_pdf() {
  [ -f "$work/in/mixed.pdf" ] && return
  scan_pdf
  text_pdf 20 "$work/in/text20.pdf"
  "$tools_bench" document "$work/in/drawn.pdf" 20 > /dev/null
  local args=() i
  for i in $(seq 1 10); do
    args+=("$work/in/text20.pdf" "$((2 * i - 1))-$((2 * i))" "$work/in/drawn.pdf" "$((2 * i - 1))-$((2 * i))"
      "$work/in/scan.pdf" "$i")
  done
  qpdf --empty --pages "${args[@]}" -- "$work/in/mixed.pdf"
}

header() {
  printf '\n%s (%s paired runs each)\n\n' "$1" "$runs"
  printf '| %-44s | %8s | %8s | %6s | %-11s | %-16s | %-16s |\n' job "ours (s)" "peer (s)" ratio spread \
    "ours: out, /in" "peer: out, /in"
  printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' $(seq 46))" ---------- ---------- -------- ------------- \
    ------------------ ------------------
}

# compress_rows PRESET...: our level against Ghostscript's preset, for $input.
compress_rows() {
  local pair level preset
  for pair in "$@"; do
    level=${pair%%:*}; preset=${pair##*:}
    ours() { "$pdf_bench" compress "$level" "$input" "$work/out/ours" | tail -n 1 > "$work/result-ours"; }
    peer() { gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite "-dPDFSETTINGS=/$preset" \
      -sOutputFile="$work/out/peer/gs.pdf" "$input"; echo "$work/out/peer/gs.pdf" > "$work/result-peer"; }
    paired "$level vs gs /$preset" wall
  done
}

if want compress-scan; then
  scan_pdf
  input=$work/in/scan.pdf
  header "PDF compression, 10 pages of 300 dpi scans, $(du -m "$input" | cut -f1) MB"
  compress_rows standard:ebook strong:screen
fi

if want compress-poster; then
  poster_pdf
  input=$work/in/poster.pdf
  header "PDF compression, A0 poster page, $(du -m "$input" | cut -f1) MB"
  compress_rows standard:ebook
fi

if want images-png; then
  mixed_pdf
  input=$work/in/mixed.pdf
  header "PDF to images, 50 mixed pages (text, vector and photo, scans)"
  ours() { "$tools_bench" render png 300 "$input" "$work/out/ours" | tail -n 1 > "$work/result-ours"; }
  peer() { pdftoppm -png -r 300 "$input" "$work/out/peer/page"; echo "$work/out/peer" > "$work/result-peer"; }
  paired "PNG 300 dpi vs pdftoppm -png -r 300" wall
fi

if want images-jpeg; then
  [ -f "$work/in/text.pdf" ] || text_pdf 20 "$work/in/text.pdf"
  input=$work/in/text.pdf
  header "PDF to images, 20 text pages"
  for dpi in 150 300; do
    ours() { "$tools_bench" render jpg "$dpi" "$input" "$work/out/ours" | tail -n 1 > "$work/result-ours"; }
    peer() { pdftoppm -jpeg -jpegopt quality=92 -r "$dpi" "$input" "$work/out/peer/page"
      echo "$work/out/peer" > "$work/result-peer"; }
    paired "JPEG $dpi dpi vs pdftoppm -jpeg -r $dpi" wall
  done
fi

if want image-compress; then
  photos=()
  for i in $(seq 1 16); do
    photo=$work/in/camera-$i.jpg
    if [ ! -f "$photo" ]; then
      "$image_bench" photo "$work/in/plain-$i.jpg" 4032 3024 "$i"
      # Every other photo carries EXIF orientation 6 (turn a quarter clockwise to show).
      python3 - "$work/in/plain-$i.jpg" "$photo" "$(( i % 2 ? 6 : 1 ))" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
tiff = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, int(sys.argv[3]), 0) + struct.pack("<I", 0)
app1 = b"Exif\x00\x00" + tiff
open(sys.argv[2], "wb").write(data[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + data[2:])
PY
      rm -f "$work/in/plain-$i.jpg"
    fi
    photos+=("$photo")
  done
  input=
  header "Image compression, 16 camera photos 4032 x 3024 (processor time)"
  for level in light:85 standard:65 high:42; do
    name=${level%%:*}; quality=${level##*:}
    ours() { "$image_bench" level "$name" "$work/out/ours" "${photos[@]}" > /dev/null; echo "$work/out/ours" > "$work/result-ours"; }
    peer() { jpegoptim -q -f --strip-all -m"$quality" -d "$work/out/peer" "${photos[@]}" > /dev/null
      echo "$work/out/peer" > "$work/result-peer"; }
    paired "$name vs jpegoptim -m$quality" cpu
  done
fi

if want zip; then
  folder=$work/in/folder
  if [ ! -d "$folder" ]; then
    python3 - "$folder" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(2024)
block = os.urandom(64 << 20)
for i in range(2000):
    folder = os.path.join(root, "part-%02d" % (i % 20))
    os.makedirs(folder, exist_ok=True)
    size = random.randint(1 << 10, 64 << 10)
    start = random.randint(0, len(block) - size)
    with open(os.path.join(folder, "file-%04d.bin" % i), "wb") as f:
        f.write(block[start:start + size])
for i in range(8):
    with open(os.path.join(root, "large-%d.bin" % i), "wb") as f:
        f.write(block[i:] + block[:i])
PY
  fi
  input=$folder
  header "ZIP, 2,008 files ($(du -sm "$folder" | cut -f1) MB): 2,000 of 1-64 KiB, 8 of 64 MiB"
  ours() { "$archive_bench" zip "$work/out/ours" bench "$folder" | tail -n 1 > "$work/result-ours"; }
  peer() { (cd "$work/in" && zip -0 -r -q "$work/out/peer/folder.zip" folder); echo "$work/out/peer/folder.zip" > "$work/result-peer"; }
  paired "stored ZIP vs zip -0 -r" wall
  # Both unpack the same archive, made once by zip.
  rm -rf "$work/in/folder.zip"; (cd "$work/in" && zip -0 -r -q "$work/in/folder.zip" folder)
  input=$work/in/folder.zip
  ours() { "$archive_bench" extract "$work/out/ours" "$input" | tail -n 1 > "$work/result-ours"; }
  peer() { unzip -q "$input" -d "$work/out/peer/x"; echo "$work/out/peer/x" > "$work/result-peer"; }
  paired "extraction vs unzip" wall
fi
