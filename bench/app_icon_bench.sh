#!/usr/bin/env bash
# App icon packages from a 4096 x 4096 RGBA source: our generator (app_icon_bench) against
# ImageMagick 6.9 `convert` writing the same 33 sizes, plus `icotool -c` for the favicon and
# `png2icns` for the macOS set, the same sizes from the same source on both sides. Paired
# (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating rounds, each free
# on every allowed core and pinned to one; the rows print the medians of wall time, one-core wall
# time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give the package bytes. The generation time alone is how long
# the screen would stall if it ran on the GUI thread. Then the real-program
# checks of our package: `icotool -l` lists three PNG entries of 16, 32 and 48, `png2icns`
# accepts the iconset, `python3 -m json.tool` parses Contents.json. Prints ratios; asserts nothing.
#
#   taskset -c 2-7 bench/app_icon_bench.sh [--runs N] [--side PIXELS] [--build DIR]
#
# Defaults: 5 rounds, a 4096-pixel source.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
side=4096
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --side) side=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--side PIXELS] [--build DIR]" >&2; exit 2 ;;
  esac
done

[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" app_icon_bench
bench=$build/bin/app_icon_bench
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
for tool in icotool png2icns python3 taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A soft-edged disc on transparency with a gradient.
half=$((side / 2))
"$convert" -size "${side}x${side}" radial-gradient:'#5ad1ff'-'#1f5fd6' \
  \( -size "${side}x${side}" xc:black -fill white -draw "circle $half,$half $half,$((side * 200 / 4096))" \
  -blur "0x$((side * 40 / 4096))" \) \
  -alpha off -compose CopyOpacity -composite "$work/source.png"

. "$root/bench/paired.sh"

peer() {
  local out=$work/peer s
  mkdir -p "$out/AppIcon.appiconset" "$out/AppIcon.iconset"
  for s in 16 32 48; do "$convert" "$work/source.png" -resize "${s}x${s}!" "$out/fav-$s.png"; done
  icotool -c -o "$out/favicon.ico" "$out"/fav-16.png "$out"/fav-32.png "$out"/fav-48.png
  rm -f "$out"/fav-*.png
  local i=0
  for s in 180 192 512 40 60 58 87 80 120 120 180 76 152 167 1024 16 32 32 64 128 256 256 512 512 1024 48 72 96 144 192; do
    "$convert" "$work/source.png" -resize "${s}x${s}!" "$out/icon-$i-$s.png"
    i=$((i + 1))
  done
  for s in 16 32 128 256 512; do "$convert" "$work/source.png" -resize "${s}x${s}!" "$out/AppIcon.iconset/icon_${s}x${s}.png"; done
  png2icns "$out/AppIcon.icns" "$out"/AppIcon.iconset/*.png >/dev/null
}
ours() { "$bench" "$work/source.png" "$work/ours"; }
paired_before() { rm -rf "${work:?}/$1"; mkdir "$work/$1"; }
# Our run prints the package folder and the generation's milliseconds.
paired_after() { [ "$1" != ours ] || awk '{ print $2 }' "$paired_dir/ours.out" >> "$work/stall"; }
paired_note() {
  local folder=$work/peer
  [ "$1" = ours ] && folder=$(awk '{ print $1 }' "$paired_dir/ours.out")
  echo "$(du -sb "$folder" | cut -f1) bytes, $(find "$folder" -name '*.png' | wc -l) PNG"
}
: > "$work/stall"
echo "Generating, $runs rounds ..." >&2
paired_run "$runs" ours peer
paired_head
paired_print "app icons, 33 sizes of $side px RGBA" "ours:orvanta" "peer:convert + icotool + png2icns"
stall=$(paired_median < "$work/stall")
package=$(awk '{ print $1 }' "$paired_dir/ours.out")
echo "GUI stall if the generation ran on the GUI thread: ${stall} ms (median)"

echo
echo "icotool -l on our favicon.ico:"
icotool -l "$package/favicon.ico"
if png2icns "$work/check.icns" "$package"/AppIcon.iconset/icon_16x16.png "$package"/AppIcon.iconset/icon_32x32.png \
  "$package"/AppIcon.iconset/icon_128x128.png "$package"/AppIcon.iconset/icon_256x256.png \
  "$package"/AppIcon.iconset/icon_512x512.png >/dev/null; then
  echo "png2icns accepts the iconset ($(stat -c %s "$work/check.icns") bytes)"
else
  echo "png2icns refused the iconset"
fi
if python3 -m json.tool "$package/AppIcon.appiconset/Contents.json" >/dev/null; then
  echo "python3 -m json.tool parses Contents.json ($(stat -c %s "$package/AppIcon.appiconset/Contents.json") bytes)"
else
  echo "Contents.json does not parse"
fi
