#!/usr/bin/env bash
# Compares the video batch (video_slimming_bench, the batch engine and the slimming export the
# video task model uses) at 1, 2 and 4 lanes with the ffmpeg command line under the same
# libx264 and AAC settings, one file after another and four at once, and with HandBrakeCLI,
# on generated 1080p30 clips (testsrc2 with light noise and a 440 Hz tone).
# For each run: wall seconds and output bytes, as ratios ours/peer against our run of the same
# parallelism (1 lane for peers that take one file at a time, 4 lanes for four at once), and
# the mean SSIM of the outputs against their sources. Prints a table; asserts nothing.
# Not run by ctest.
#
#   bench/video_slimming.sh [--clips N] [--seconds S] [--quality compact|standard|high]
#                           [--dir PATH] [--build DIR]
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
while [ $# -gt 0 ]; do
  case "$1" in
    --clips) clips=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --quality) quality=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--clips N] [--seconds S] [--quality LEVEL] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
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
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" video_slimming_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build video_slimming_bench" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "missing ffmpeg: run scripts/install-deps --bench" >&2; exit 1; }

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

now() { date +%s.%N; }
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

declare -A wall size quality_of
ours() { # LANES
  local out=$work/ours$1
  mkdir -p "$out"
  "$bench" --lanes "$1" --quality "$quality" --out "$out" "${sources[@]}" > "$work/ours.txt"
  if grep -q '^failed' "$work/ours.txt"; then echo "our run failed:" >&2; cat "$work/ours.txt" >&2; exit 1; fi
  # Outputs are named by UUID: number them in source order for the SSIM pass.
  local n=0
  while read -r kind path; do
    [ "$kind" = output ] || continue
    n=$((n + 1))
    mv "$path" "$out/$(printf '%03d' "$n").mp4"
  done < "$work/ours.txt"
  wall[ours$1]=$(awk '/^seconds/ { print $2 }' "$work/ours.txt")
  size[ours$1]=$(bytes "$out")
  quality_of[ours$1]=$(ssim "$out")
}

scale=
[ -n "$box" ] && scale="scale=w=${box%x*}:h=${box#*x}:force_original_aspect_ratio=decrease:force_divisible_by=2,"
ffmpeg_one() { # SOURCE OUTPUT THREADS
  ffmpeg -v error -y -i "$1" -map 0:v:0 -map 0:a:0? -vf "${scale}format=yuv420p,setsar=1" \
    -c:v libx264 -crf "$crf" -preset medium -threads "$3" -c:a aac -b:a "${audio}k" \
    -map_metadata -1 -movflags +faststart "$2"
}
export -f ffmpeg_one
export scale crf audio

peer() { # NAME PARALLEL COMMAND-FOR-ONE-FILE (gets SOURCE OUTPUT)
  local name=$1 parallel=$2 out=$work/$1 start
  shift 2
  mkdir -p "$out"
  start=$(now)
  local n=0
  for src in "${sources[@]}"; do
    n=$((n + 1))
    printf '%s\0%s\0' "$src" "$out/$(printf '%03d' "$n").mp4"
  done | xargs -0 -n 2 -P "$parallel" "$@"
  wall[$name]=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
  size[$name]=$(bytes "$out")
  quality_of[$name]=$(ssim "$out")
}

for lanes in 1 2 4; do
  echo "Ours at $lanes lanes ..." >&2
  ours "$lanes"
done
echo "ffmpeg, one after another ..." >&2
peer ffmpeg1 1 bash -c 'ffmpeg_one "$1" "$2" 0' _
echo "ffmpeg, four at once ..." >&2
peer ffmpeg4 4 bash -c "ffmpeg_one \"\$1\" \"\$2\" $((cores / 4 > 0 ? cores / 4 : 1))" _
handbrake=no
if command -v HandBrakeCLI >/dev/null; then
  handbrake=yes
  hb_size=
  [ -n "$box" ] && hb_size="--maxWidth ${box%x*} --maxHeight ${box#*x}"
  echo "HandBrakeCLI, one after another ..." >&2
  # shellcheck disable=SC2086 # the size options split on purpose
  hb() { HandBrakeCLI -i "$1" -o "$2" -e x264 -q "$crf" --encoder-preset medium $hb_size \
    -E av_aac -B "$audio" -O > /dev/null 2>&1; }
  export -f hb
  export hb_size
  peer handbrake 1 bash -c 'hb "$1" "$2"' _
else
  echo "note: HandBrakeCLI is not installed; left out" >&2
fi

echo
echo "$clips clips of $seconds s, 1080p30, quality $quality (crf $crf, ${box:-source size}, AAC ${audio}k), $cores cores"
printf '| %-34s | %8s | %10s | %10s | %10s | %6s |\n' run "wall s" "ours/peer" "output MB" "ours/peer" SSIM
printf '|%s|%s|%s|%s|%s|%s|\n' ------------------------------------ ---------- ------------ ------------ ------------ --------
row() { # LABEL KEY [OURS-KEY]
  local ow= os=
  if [ -n "${3:-}" ]; then ow=${wall[$3]}; os=${size[$3]}; fi
  awk -v l="$1" -v w="${wall[$2]}" -v s="${size[$2]}" -v q="${quality_of[$2]}" \
      -v ow="$ow" -v os="$os" 'BEGIN {
    rw = (ow == "" ? "-" : sprintf("%.2f", ow / w)); rs = (os == "" ? "-" : sprintf("%.2f", os / s))
    printf "| %-34s | %8.1f | %10s | %10.1f | %10s | %6s |\n", l, w, rw, s / 1e6, rs, q }'
}
row "ours, 1 lane" ours1
row "ours, 2 lanes" ours2
row "ours, 4 lanes" ours4
row "ffmpeg, one after another" ffmpeg1 ours1
row "ffmpeg, four at once" ffmpeg4 ours4
[ "$handbrake" = yes ] && row "HandBrakeCLI 1.6.1, one at a time" handbrake ours1
exit 0
