#!/usr/bin/env bash
# Compares audio extraction, GIF and still export with the ffmpeg command line (and gifsicle
# -O3 over ffmpeg's GIF) on clips generated here. For each: seconds, output bytes, peak
# resident memory and, for audio, times real time; the ratio is ours over the peer.
# Prints tables; asserts nothing. Not run by ctest.
#
#   bench/video_media_bench.sh [--minutes N] [--dir PATH] [--build DIR]
#
# Defaults: a 30-minute 1080p source with stereo sound in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
minutes=30
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--minutes N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/video_media_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" video_media_bench >/dev/null
work=$(mktemp -d "$dir/video-media-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
seconds=$((minutes * 60))

echo "generating sources ($minutes min of sound, 12 s of 1080p picture)…" >&2
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=10:duration=$seconds" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -ac 2 \
  -c:v libx264 -preset ultrafast -c:a aac -b:a 192k "$work/long.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=12" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/picture.mp4"

# measure LABEL COMMAND...: prints "seconds bytes peakKiB" of the run, the output being the
# last line the command prints or $out.
measure() {
  local stats
  stats=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$stats" "$@" >"$work/stdout" 2>/dev/null
  read -r elapsed peak <"$stats"
  rm -f "$stats"
  local produced=${out:-$(tail -n1 "$work/stdout")}
  echo "$elapsed $(stat -c %s "$produced") $peak"
}

row() { # label ours(s b k) peer(s b k) [realtime seconds]
  local label=$1 os=$2 ob=$3 ok=$4 ps=$5 pb=$6 pk=$7 length=${8:-}
  local ratio speed=""
  ratio=$(awk -v a="$os" -v b="$ps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  [ -z "$length" ] || speed=$(awk -v l="$length" -v a="$os" -v b="$ps" \
    'BEGIN { printf "%.0fx / %.0fx", (a > 0 ? l / a : 0), (b > 0 ? l / b : 0) }')
  printf "%-34s %8s %8s %7s %12s %12s %9s %9s  %s\n" "$label" "$os" "$ps" "$ratio" "$ob" "$pb" "$ok" "$pk" "$speed"
}

printf "%-34s %8s %8s %7s %12s %12s %9s %9s  %s\n" case "ours s" "peer s" ratio "ours B" "peer B" \
  "ours KiB" "peer KiB" "real time ours / peer"
mkdir -p "$work/out"
for format in m4a wav; do
  codec=aac; [ "$format" = wav ] && codec=pcm_s16le
  read -r os ob ok < <(out="" measure "$bench" audio "$work/long.mp4" "$format" "$work/out")
  read -r ps pb pk < <(out="$work/peer.$format" measure ffmpeg -loglevel error -y -i "$work/long.mp4" -vn \
    -c:a "$codec" "$work/peer.$format")
  row "audio $format ($minutes min) vs ffmpeg" "$os" "$ob" "$ok" "$ps" "$pb" "$pk" "$seconds"
done

gif_case() { # label start duration fps maxPixel
  local label=$1 start=$2 duration=$3 fps=$4 side=$5
  read -r os ob ok < <(out="" measure "$bench" gif "$work/picture.mp4" "$start" "$duration" "$fps" "$side" "$work/out")
  local filter="fps=$fps,scale=w='min($side,iw)':h='min($side,ih)':force_original_aspect_ratio=decrease"
  read -r ps pb pk < <(out="$work/peer.gif" measure ffmpeg -loglevel error -y -ss "$start" -t "$duration" \
    -i "$work/picture.mp4" -filter_complex \
    "$filter,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" "$work/peer.gif")
  row "gif $label vs ffmpeg" "$os" "$ob" "$ok" "$ps" "$pb" "$pk"
  if command -v gifsicle >/dev/null; then
    read -r gs gb gk < <(out="$work/peer-O3.gif" measure gifsicle -O3 "$work/peer.gif" -o "$work/peer-O3.gif")
    row "gif $label vs ffmpeg + gifsicle -O3" "$os" "$ob" "$ok" \
      "$(awk -v a="$ps" -v b="$gs" 'BEGIN { print a + b }')" "$gb" "$(( pk > gk ? pk : gk ))"
  else
    echo "(gifsicle not installed: left out)"
  fi
}
gif_case "3 s 8 fps 640 px" 0 3 8 640
gif_case "300 frames 1080 px" 0 10 30 1080

read -r os ob ok < <(out="" measure "$bench" still "$work/picture.mp4" 7.5 "$work/out")
read -r ps pb pk < <(out="$work/peer.jpg" measure ffmpeg -loglevel error -y -ss 7.5 -i "$work/picture.mp4" \
  -frames:v 1 -q:v 2 "$work/peer.jpg")
row "still at 7.5 s vs ffmpeg -ss" "$os" "$ob" "$ok" "$ps" "$pb" "$pk"
