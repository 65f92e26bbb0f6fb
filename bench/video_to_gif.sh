#!/usr/bin/env bash
# Compares the video-to-GIF export with the ffmpeg command line (one palette per frame, as ours)
# and gifsicle -O3 over ffmpeg's GIF, on testsrc2 H.264 sources made here (GOP 60, and a copy
# marked as turned by 90°): 10 s at 15 fps and 640 px, and 600 frames at 1920 px. Paired
# (bench/paired.sh, --rounds rounds, at least 5): whole processes in alternating rounds, each
# free on every allowed core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median and spread of the
# per-round ratios ours/peer; notes give the GIF's bytes. Prints tables; asserts nothing. Not run
# by ctest.
#
#   taskset -c 2-7 bench/video_to_gif.sh [--rounds N] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
dir=${TMPDIR:-/tmp}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/video_to_gif_bench
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" video_to_gif_bench >/dev/null
work=$(mktemp -d "$dir/video-to-gif-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for tool in ffmpeg taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

echo "generating sources…" >&2
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" \
  -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p "$work/source.mp4"
ffmpeg -loglevel error -y -i "$work/source.mp4" -c copy -metadata:s:v:0 rotate=90 "$work/turned.mp4"

. "$root/bench/paired.sh"

ours() { "$bench" "$source" 0 "$duration" "$fps" "$side"; }
peer_ffmpeg() {
  ffmpeg -loglevel error -y -t "$duration" -i "$source" \
    -filter_complex "$filter,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" "$work/peer.gif"
}
peer_gifsicle() { peer_ffmpeg && gifsicle -O3 "$work/peer.gif" -o "$work/peer-O3.gif"; }
# Ours prints the GIF it wrote last; its size is kept and the file removed.
paired_after() {
  local produced
  case "$1" in
    ours) produced=$(tail -n 1 "$paired_dir/ours.out"); stat -c %s "$produced" > "$work/ours.bytes"; rm -f "$produced" ;;
    peer_ffmpeg) stat -c %s "$work/peer.gif" > "$work/peer_ffmpeg.bytes" ;;
    peer_gifsicle) stat -c %s "$work/peer-O3.gif" > "$work/peer_gifsicle.bytes" ;;
  esac
}
paired_note() { echo "$(cat "$work/$1.bytes") B"; }

tools=(ours peer_ffmpeg)
labels=("ours:orvanta" "peer_ffmpeg:ffmpeg, palette per frame")
if command -v gifsicle >/dev/null; then
  tools+=(peer_gifsicle); labels+=("peer_gifsicle:ffmpeg, then gifsicle -O3")
else
  echo "note: gifsicle is not installed; left out" >&2
fi
paired_head
gif_case() { # label source duration fps maxPixel
  local label=$1
  source=$2 duration=$3 fps=$4 side=$5
  filter="fps=$fps,scale=w='min($side,iw)':h='min($side,ih)':force_original_aspect_ratio=decrease"
  echo "$label, $rounds rounds ..." >&2
  paired_run "$rounds" "${tools[@]}"
  paired_print "$label" "${labels[@]}"
}
gif_case "10 s, 15 fps, 640 px" "$work/source.mp4" 10 15 640
gif_case "10 s, 15 fps, 640 px, turned" "$work/turned.mp4" 10 15 640
gif_case "600 frames, 1920 px" "$work/source.mp4" 20 30 1920
