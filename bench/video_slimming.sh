#!/usr/bin/env bash
# Compares the video batch (video_slimming_bench, the batch engine and the slimming export the
# video task model uses) at 1, 2 and 4 lanes with the ffmpeg command line under the same
# libx264 and AAC settings, one file after another and four at once, and with HandBrakeCLI,
# on generated 1080p30 clips (testsrc2 with light noise and a 440 Hz tone).
# Paired (bench/paired.sh, --rounds rounds, at least 5): whole processes in alternating rounds,
# each free on every allowed core and pinned to one, against our run of the same parallelism (1
# lane for peers that take one file at a time, 4 lanes for four at once); the rows print the
# medians of wall time, one-core wall time, processor time (user + system) and peak memory, with
# the median and spread of the per-round ratios ours/peer; notes give the output MB and the mean
# SSIM of the outputs against their sources. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/video_slimming.sh [--clips N] [--seconds S] [--quality compact|standard|high]
#                           [--rounds N] [--dir PATH] [--build DIR]
#
# Defaults: eight 60 s clips, quality standard. A peer that is not installed is left out
# with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
clips=8
seconds=60
quality=standard
dir=${TMPDIR:-/tmp}
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --clips) clips=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --quality) quality=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--clips N] [--seconds S] [--quality LEVEL] [--rounds N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

# The levels as the slimming export sets them (VideoSlimmingQualities::preset).
case "$quality" in
  compact) box=640x480; crf=28; audio=96 ;;
  standard) box=960x540; crf=25; audio=128 ;;
  high) box=; crf=21; audio=160 ;;
  *) echo "unknown quality $quality" >&2; exit 2 ;;
esac

bench=$build/bin/video_slimming_bench
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" video_slimming_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build video_slimming_bench" >&2; exit 1; }
for tool in ffmpeg taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "$dir/video-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
cores=$(nproc)

echo "Writing $clips clips of $seconds s at 1080p30 ..." >&2
sources=()
for i in $(seq 1 "$clips"); do
  src=$work/in/clip$i.mp4
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:duration=$seconds" \
    -vf "hue=h=$((i * 40)),noise=alls=4:allf=t" -c:v libx264 -crf 18 -preset veryfast -pix_fmt yuv420p \
    -c:a aac -b:a 192k -shortest "$src"
  sources+=("$src")
done

# bytes FOLDER: the size of every file in the folder.
bytes() { find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
# ssim FOLDER: the mean SSIM of the outputs (in source order) against their sources.
ssim() {
  local total=0 i=0 out value
  for src in "${sources[@]}"; do
    i=$((i + 1))
    out=$(ls "$1"/* | sed -n "${i}p")
    value=$(ffmpeg -v info -i "$out" -i "$src" \
      -lavfi "[0:v]scale=1920:1080:flags=bicubic[a];[a][1:v]ssim" -f null - 2>&1 |
      grep -o 'All:[0-9.]*' | tail -1 | cut -d: -f2)
    total=$(awk -v t="$total" -v v="${value:-0}" 'BEGIN { print t + v }')
  done
  awk -v t="$total" -v n="$i" 'BEGIN { printf "%.4f", t / n }'
}

. "$root/bench/paired.sh"

ours_lanes() { # LANES
  "$bench" --lanes "$1" --quality "$quality" --out "$work/ours$1" "${sources[@]}"
}
ours1() { ours_lanes 1; }
ours2() { ours_lanes 2; }
ours4() { ours_lanes 4; }

scale=
[ -n "$box" ] && scale="scale=w=${box%x*}:h=${box#*x}:force_original_aspect_ratio=decrease:force_divisible_by=2,"
ffmpeg_one() { # SOURCE OUTPUT THREADS
  ffmpeg -v error -y -i "$1" -map 0:v:0 -map 0:a:0? -vf "${scale}format=yuv420p,setsar=1" \
    -c:v libx264 -crf "$crf" -preset medium -threads "$3" -c:a aac -b:a "${audio}k" \
    -map_metadata -1 -movflags +faststart "$2"
}
export -f ffmpeg_one
export scale crf audio

peer_files() { # NAME PARALLEL COMMAND-FOR-ONE-FILE (gets SOURCE OUTPUT)
  local out=$work/$1 parallel=$2 n=0
  shift 2
  for src in "${sources[@]}"; do
    n=$((n + 1))
    printf '%s\0%s\0' "$src" "$out/$(printf '%03d' "$n").mp4"
  done | xargs -0 -n 2 -P "$parallel" "$@"
}
peer_ffmpeg1() { peer_files peer_ffmpeg1 1 bash -c 'ffmpeg_one "$1" "$2" 0' _; }
peer_ffmpeg4() { peer_files peer_ffmpeg4 4 bash -c "ffmpeg_one \"\$1\" \"\$2\" $((cores / 4 > 0 ? cores / 4 : 1))" _; }
hb_size=
[ -n "$box" ] && hb_size="--maxWidth ${box%x*} --maxHeight ${box#*x}"
# shellcheck disable=SC2086 # the size options split on purpose
hb() { HandBrakeCLI -i "$1" -o "$2" -e x264 -q "$crf" --encoder-preset medium $hb_size \
  -E av_aac -B "$audio" -O > /dev/null 2>&1; }
export -f hb
export hb_size
peer_handbrake() { peer_files peer_handbrake 1 bash -c 'hb "$1" "$2"' _; }

paired_before() { rm -rf "${work:?}/$1"; mkdir -p "$work/$1"; }
paired_after() {
  [[ "$1" == ours* ]] || return 0
  if grep -q '^failed' "$paired_dir/$1.out"; then echo "our run failed:" >&2; cat "$paired_dir/$1.out" >&2; exit 1; fi
  # Outputs are named by UUID: number them in source order for the SSIM pass.
  local n=0 kind path
  while read -r kind path; do
    [ "$kind" = output ] || continue
    n=$((n + 1))
    mv "$path" "$work/$1/$(printf '%03d' "$n").mp4"
  done < "$paired_dir/$1.out"
}
paired_note() { echo "$(bytes "$work/$1" | awk '{ printf "%.1f", $1 / 1e6 }') MB out, SSIM $(ssim "$work/$1")"; }

peers1=(peer_ffmpeg1)
labels1=("peer_ffmpeg1:ffmpeg, one after another")
if command -v HandBrakeCLI >/dev/null; then
  peers1+=(peer_handbrake); labels1+=("peer_handbrake:HandBrakeCLI, one at a time")
else
  echo "note: HandBrakeCLI is not installed; left out" >&2
fi
echo "One file at a time, $rounds rounds ..." >&2
paired_run "$rounds" ours1 "${peers1[@]}"
echo "Two lanes, $rounds rounds ..." >&2
paired_run "$rounds" ours2
echo "Four at once, $rounds rounds ..." >&2
paired_run "$rounds" ours4 peer_ffmpeg4

echo
echo "$clips clips of $seconds s, 1080p30, quality $quality (crf $crf, ${box:-source size}, AAC ${audio}k), $cores cores"
paired_head
paired_print "one file at a time" "ours1:orvanta, 1 lane" "${labels1[@]}"
paired_print "two lanes" "ours2:orvanta, 2 lanes"
paired_print "four at once" "ours4:orvanta, 4 lanes" "peer_ffmpeg4:ffmpeg, four at once"
