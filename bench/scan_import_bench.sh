#!/usr/bin/env bash
# Compares the scan import path with its peers: a 50-page PDF (A4, Letter, landscape A4, one
# page turned by /Rotate) against "pdftoppm -scale-to 2400" (poppler-utils), and 12 and 48 MP
# photos as JPEG and HEIC against "vipsthumbnail -s 2400" (libvips-tools). Ours also searches
# every photo for its document and straightens it; the peers only decode and reduce, and they
# write their pictures to files (pdftoppm as PNG at 2400 on the long side, where ours renders
# A4 at twice its point size, 1684). For each: pages or images per second, peak resident memory,
# and ours/peer ratios. Prints a table; asserts nothing. Not run by ctest.
#
#   bench/scan_import_bench.sh [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/scan_import_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" scan_import_bench >/dev/null
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
for tool in /usr/bin/time pdftoppm vipsthumbnail qpdf; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "${TMPDIR:-/tmp}/scan-import-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# run COMMAND...: seconds and peak KiB of one command.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}

echo "Making inputs ..." >&2
"$bench" make-pdf "$work/plain.pdf" 50
qpdf "$work/plain.pdf" --rotate=+90:7 "$work/pages.pdf"
"$bench" make-photo "$work/p12.jpg" 4000 3000
"$bench" make-photo "$work/p48.jpg" 8000 6000
heic=yes
for mp in 12 48; do
  vips copy "$work/p$mp.jpg" "$work/p$mp.heic[Q=85]" 2>/dev/null || heic=no
done

printf '%-22s %10s %10s %10s %10s %8s %8s\n' input ours/s peer/s "ours MiB" "peer MiB" speed memory
row() { # name count ours_s ours_kib peer_s peer_kib
  awk -v n="$1" -v c="$2" -v os="$3" -v ok="$4" -v ps="$5" -v pk="$6" 'BEGIN {
    our = c / (os > 0 ? os : 0.01); peer = c / (ps > 0 ? ps : 0.01)
    printf "%-22s %10.2f %10.2f %10.1f %10.1f %8.2f %8.2f\n", n, our, peer, ok / 1024, pk / 1024, our / peer, ok / pk }'
}

run "$bench" load "$work/pages.pdf"; os=$seconds; ok=$peak
run pdftoppm -scale-to 2400 -png "$work/pages.pdf" "$work/peer"; ps=$seconds; pk=$peak
row "PDF, 50 pages" 50 "$os" "$ok" "$ps" "$pk"
rm -f "$work"/peer*

formats=(jpg); [ "$heic" = yes ] && formats+=(heic) || echo "(no HEIC writer in vips: HEIC rows left out)" >&2
for format in "${formats[@]}"; do
  for mp in 12 48; do
    run "$bench" load "$work/p$mp.$format"; os=$seconds; ok=$peak
    run vipsthumbnail -s 2400 "$work/p$mp.$format" -o "$work/peer.jpg"; ps=$seconds; pk=$peak
    row "$mp MP $format" 1 "$os" "$ok" "$ps" "$pk"
  done
done
