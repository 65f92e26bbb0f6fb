#!/usr/bin/env bash
# Compares the video-to-GIF export with the ffmpeg command line (one palette per frame, as ours)
# and gifsicle -O3 over ffmpeg's GIF, on testsrc2 H.264 sources made here (GOP 60, and a copy
# marked as turned by 90°): 10 s at 15 fps and 640 px, and 600 frames at 1920 px. For each:
# seconds, bytes and peak resident memory; the ratio is ours over the peer.
# Prints a table; asserts nothing. Not run by ctest.
#
#   bench/video_to_gif.sh [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/video_to_gif_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" video_to_gif_bench >/dev/null
work=$(mktemp -d "$dir/video-to-gif-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "generating sources…" >&2
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" \
  -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p "$work/source.mp4"
ffmpeg -loglevel error -y -i "$work/source.mp4" -c copy -metadata:s:v:0 rotate=90 "$work/turned.mp4"

# measure COMMAND...: prints "seconds bytes peakKiB"; the output is $out, or the last line the
# command prints (then removed afterwards).
measure() {
  local stats produced
  stats=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$stats" "$@" >"$work/stdout" 2>/dev/null
  read -r elapsed peak <"$stats"
  rm -f "$stats"
  produced=${out:-$(tail -n1 "$work/stdout")}
  echo "$elapsed $(stat -c %s "$produced") $peak"
  [ -n "${out:-}" ] || rm -f "$produced"
}

row() { # label ours(s b k) peer(s b k)
  local ratio bytes memory
  ratio=$(awk -v a="$2" -v b="$5" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  bytes=$(awk -v a="$3" -v b="$6" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  memory=$(awk -v a="$4" -v b="$7" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf "%-44s %8s %8s %6s %11s %11s %6s %9s %9s %6s\n" "$1" "$2" "$5" "$ratio" "$3" "$6" "$bytes" "$4" "$7" "$memory"
}

printf "%-44s %8s %8s %6s %11s %11s %6s %9s %9s %6s\n" case "ours s" "peer s" ratio "ours B" "peer B" ratio \
  "ours KiB" "peer KiB" ratio

gif_case() { # label source duration fps maxPixel
  local label=$1 source=$2 duration=$3 fps=$4 side=$5
  read -r os ob ok < <(out="" measure "$bench" "$source" 0 "$duration" "$fps" "$side")
  local filter="fps=$fps,scale=w='min($side,iw)':h='min($side,ih)':force_original_aspect_ratio=decrease"
  read -r ps pb pk < <(out="$work/peer.gif" measure ffmpeg -loglevel error -y -t "$duration" -i "$source" \
    -filter_complex "$filter,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" "$work/peer.gif")
  row "$label vs ffmpeg" "$os" "$ob" "$ok" "$ps" "$pb" "$pk"
  if command -v gifsicle >/dev/null; then
    read -r gs gb gk < <(out="$work/peer-O3.gif" measure gifsicle -O3 "$work/peer.gif" -o "$work/peer-O3.gif")
    row "$label vs ffmpeg + gifsicle -O3" "$os" "$ob" "$ok" \
      "$(awk -v a="$ps" -v b="$gs" 'BEGIN { print a + b }')" "$gb" "$((pk > gk ? pk : gk))"
  else
    echo "(gifsicle not installed: left out)"
  fi
}
gif_case "10 s, 15 fps, 640 px" "$work/source.mp4" 10 15 640
gif_case "10 s, 15 fps, 640 px, turned" "$work/turned.mp4" 10 15 640
gif_case "600 frames, 1920 px" "$work/source.mp4" 20 30 1920
