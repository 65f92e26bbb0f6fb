#!/usr/bin/env bash
# Compares audio extraction, GIF and still export with the ffmpeg command line (and gifsicle
# -O3 over ffmpeg's GIF) on clips generated here, the same clip, span, frame rate and size on
# both sides. Paired (bench/paired.sh, --runs rounds, at least 5): whole processes in alternating
# rounds, each free on every allowed core and pinned to one; the rows print the medians of wall
# time, one-core wall time, processor time (user + system) and peak memory, with the median and
# spread of the per-round ratios ours/peer; notes give output bytes and, for audio, times real
# time. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/video_media_bench.sh [--minutes N] [--runs N] [--dir PATH] [--build DIR]
#
# Defaults: a 30-minute 1080p source with stereo sound in the temporary folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
minutes=30
dir=${TMPDIR:-/tmp}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--minutes N] [--runs N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/video_media_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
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

. "$root/bench/paired.sh"

# Each tool writes into $work/TOOL: ours under a name it prints, a peer as out.EXT.
paired_before() { rm -rf "${work:?}/$1"; mkdir "$work/$1"; }
output_of() { # TOOL
  if [ "$1" = ours ]; then tail -n 1 "$paired_dir/ours.out"; else ls "$work/$1"/out.*; fi
}
length=
paired_note() {
  local bytes
  bytes=$(stat -c %s "$(output_of "$1")")
  if [ -n "$length" ]; then
    awk -v b="$bytes" -v l="$length" -v w="$(paired_median < "$paired_dir/$1.wall")" \
      'BEGIN { printf "%d bytes, %.0fx real time", b, (w > 0 ? l / w : 0) }'
  else
    echo "$bytes bytes"
  fi
}

paired_head
length=$seconds
for format in m4a wav; do
  codec=aac; [ "$format" = wav ] && codec=pcm_s16le
  ours() { "$bench" audio "$work/long.mp4" "$format" "$work/ours"; }
  peer() { ffmpeg -loglevel error -y -i "$work/long.mp4" -vn -c:a "$codec" "$work/peer/out.$format"; }
  echo "audio $format, $runs rounds ..." >&2
  paired_run "$runs" ours peer
  paired_print "audio $format ($minutes min)" "ours:orvanta" "peer:ffmpeg -vn -c:a $codec"
done
length=

gif_case() { # label start duration fps maxPixel
  label=$1 start=$2 duration=$3 fps=$4 side=$5
  filter="fps=$fps,scale=w='min($side,iw)':h='min($side,ih)':force_original_aspect_ratio=decrease"
  ours() { "$bench" gif "$work/picture.mp4" "$start" "$duration" "$fps" "$side" "$work/ours"; }
  peer() {
    ffmpeg -loglevel error -y -ss "$start" -t "$duration" -i "$work/picture.mp4" -filter_complex \
      "$filter,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" "$work/peer/out.gif"
  }
  peer_gifsicle() {
    ffmpeg -loglevel error -y -ss "$start" -t "$duration" -i "$work/picture.mp4" -filter_complex \
      "$filter,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" "$work/peer_gifsicle/ffmpeg.gif"
    gifsicle -O3 "$work/peer_gifsicle/ffmpeg.gif" -o "$work/peer_gifsicle/out.gif"
  }
  local tools=(ours peer) labels=("ours:orvanta" "peer:ffmpeg palettegen + paletteuse")
  if command -v gifsicle >/dev/null; then
    tools+=(peer_gifsicle); labels+=("peer_gifsicle:the same + gifsicle -O3")
  else
    echo "(gifsicle not installed: left out)" >&2
  fi
  echo "gif $label, $runs rounds ..." >&2
  paired_run "$runs" "${tools[@]}"
  paired_print "gif $label" "${labels[@]}"
}
gif_case "3 s 8 fps 640 px" 0 3 8 640
gif_case "300 frames 1080 px" 0 10 30 1080

ours() { "$bench" still "$work/picture.mp4" 7.5 "$work/ours"; }
peer() { ffmpeg -loglevel error -y -ss 7.5 -i "$work/picture.mp4" -frames:v 1 -q:v 2 "$work/peer/out.jpg"; }
echo "still, $runs rounds ..." >&2
paired_run "$runs" ours peer
paired_print "still at 7.5 s" "ours:orvanta" "peer:ffmpeg -ss 7.5 -frames:v 1 -q:v 2"
