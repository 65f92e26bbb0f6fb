#!/usr/bin/env bash
# The live preview of the signature screen on a generated 200-page PDF (A4 and Letter in turn,
# a line of text and a 1 MP JPEG each): the first page, then every other page in turn, each
# drawn 500 points wide at two pixels per point off the GUI thread and waited for; then the
# peak resident memory once every page is cached (the cache has no limit). Against
# pdftoppm -scale-to 1000 of one page (poppler-utils). Prints ratios; asserts nothing.
#
#   taskset -c 2-7 bench/pdf_preview_bench.sh [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_preview_bench pdf_stamp_bench
export QT_QPA_PLATFORM=offscreen
for tool in pdftoppm /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -m 700 -p "$XDG_RUNTIME_DIR"; fi
"$build/bin/pdf_stamp_bench" body "$work/in.pdf" 200

/usr/bin/time -f '%M' -o "$work/ours.m" "$build/bin/pdf_preview_bench" "$work/in.pdf" > "$work/ours.out"
read -r first flip < "$work/ours.out"
start=$(date +%s%N)
/usr/bin/time -f '%M' -o "$work/peer.m" pdftoppm -png -scale-to 1000 -f 1 -l 1 "$work/in.pdf" "$work/peer" 2> /dev/null
peer=$(awk -v n="$(( $(date +%s%N) - start ))" 'BEGIN { printf "%.1f", n / 1e6 }')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
echo "live preview of 200 pages (ours / pdftoppm of one page)"
echo "  first page: ${first} ms, ratio $(ratio "$first" "$peer")"
echo "  page flip: ${flip} ms on average, ratio $(ratio "$flip" "$peer")"
echo "  peak RSS with every page cached: $(cat "$work/ours.m") KiB, ratio $(ratio "$(cat "$work/ours.m")" "$(cat "$work/peer.m")")"
