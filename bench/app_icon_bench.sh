#!/usr/bin/env bash
# App icon packages from a 4096 x 4096 RGBA source: our generator (app_icon_bench) against
# ImageMagick 6.9 `convert` writing the same 33 sizes, plus `icotool -c` for the favicon and
# `png2icns` for the macOS set. Wall time (median of --runs) and package bytes; the generation
# time alone is how long the screen would stall if it ran on the GUI thread. Then the real-program
# checks of our package: `icotool -l` lists three PNG entries of 16, 32 and 48, `png2icns`
# accepts the iconset, `python3 -m json.tool` parses Contents.json. Prints ratios; asserts nothing.
#
#   taskset -c 2-7 bench/app_icon_bench.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" app_icon_bench
bench=$build/bin/app_icon_bench
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
for tool in icotool png2icns python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A soft-edged disc on transparency with a gradient, 4096 x 4096.
"$convert" -size 4096x4096 radial-gradient:'#5ad1ff'-'#1f5fd6' \
  \( -size 4096x4096 xc:black -fill white -draw 'circle 2048,2048 2048,200' -blur 0x40 \) \
  -alpha off -compose CopyOpacity -composite "$work/source.png"

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

peer() { # folder
  local out=$1 s
  mkdir -p "$out/AppIcon.appiconset" "$out/AppIcon.iconset"
  for s in 16 32 48; do "$convert" "$work/source.png" -resize "${s}x${s}!" "$out/fav-$s.png"; done
  icotool -c -o "$out/favicon.ico" "$out"/fav-16.png "$out"/fav-32.png "$out"/fav-48.png
  rm -f "$out"/fav-*.png
  for s in 180 192 512 40 60 58 87 80 120 120 180 76 152 167 1024 16 32 32 64 128 256 256 512 512 1024 48 72 96 144 192; do
    "$convert" "$work/source.png" -resize "${s}x${s}!" "$out/icon-$RANDOM-$s.png"
  done
  for s in 16 32 128 256 512; do "$convert" "$work/source.png" -resize "${s}x${s}!" "$out/AppIcon.iconset/icon_${s}x${s}.png"; done
  png2icns "$out/AppIcon.icns" "$out"/AppIcon.iconset/*.png >/dev/null
}

: > "$work/ours.walls"; : > "$work/peer.walls"; : > "$work/stall"
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/ours" "$work/peer"; mkdir "$work/ours" "$work/peer"
  /usr/bin/time -f '%e' -o "$work/t" "$bench" "$work/source.png" "$work/ours" > "$work/out"
  cat "$work/t" >> "$work/ours.walls"
  awk '{ print $2 }' "$work/out" >> "$work/stall"
  /usr/bin/time -f '%e' -o "$work/t" bash -c "$(declare -f peer); convert=$convert work=$work; peer $work/peer"
  cat "$work/t" >> "$work/peer.walls"
done
ours=$(median < "$work/ours.walls"); theirs=$(median < "$work/peer.walls"); stall=$(median < "$work/stall")
package=$(awk '{ print $1 }' "$work/out")
printf '\n%-28s %10s %12s %12s\n' program "wall s" "bytes" "wall vs ours"
printf '%-28s %10.2f %12d %12.2f\n' "ours" "$ours" "$(du -sb "$package" | cut -f1)" 1
printf '%-28s %10.2f %12d %12.2f\n' "convert + icotool + png2icns" "$theirs" "$(du -sb "$work/peer" | cut -f1)" \
  "$(awk -v a="$theirs" -v b="$ours" 'BEGIN { print (b > 0) ? a / b : 0 }')"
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
