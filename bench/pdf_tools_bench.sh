#!/usr/bin/env bash
# Compares our PDF-to-images engine with pdftoppm, and our PDF protect and
# unlock with the qpdf program, on inputs generated here. Every comparison is
# paired (bench/paired.sh, --rounds rounds, at least 5): ours and the peer run
# as whole processes, alternating which goes first, each free on every allowed
# core and pinned to one; the rows print the medians of wall time, one-core
# wall time, processor time (user + system) and peak memory, with the median
# and spread of the per-round ratios ours/peer.
#
# Rendering: a document of text, vector drawing and a photo per page, at 150
# and 300 dpi, as JPEG (quality 92, against pdftoppm -jpeg at the same quality)
# and PNG (against pdftoppm -png). Notes: pages per second of the median wall
# time and the mean PSNR of every page image against pdftoppm's PNG render at
# the same resolution, taken at the best alignment within one pixel since
# renderers place pages up to a pixel apart; the rest of the difference is
# mostly anti-aliased text.
#
# Passwords: a document of full-page photos of about --megabytes MB, protected
# with AES-256 and unlocked again, by us and by "qpdf --encrypt ... --" and
# "qpdf --decrypt" (notes: MB per second). The password never appears on a
# command line: our program and qpdf read it from a file on standard input
# ("--password-file=-"), and qpdf's --encrypt arguments come from an argument
# file ("@file"); both are mode 0600 in a private folder, removed on exit.
#
# Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/pdf_tools_bench.sh [--pages N] [--megabytes N] [--rounds N] [--build DIR]
#
# Needs qpdf, pdftoppm, unzip and /usr/bin/time (scripts/install-deps --bench installs
# them) and a build with bench/pdf_tools_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=10
megabytes=100
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--pages N] [--megabytes N] [--rounds N] [--build DIR]" >&2; exit 2 ;;
  esac
done
if [ "$pages" -gt 50 ]; then echo "at most 50 pages: the engine refuses more" >&2; exit 2; fi
[ "$rounds" -ge 5 ] || { echo "--rounds must be at least 5" >&2; exit 2; }

bench=$build/bin/pdf_tools_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_tools_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build pdf_tools_bench" >&2; exit 1; }
for tool in qpdf pdftoppm unzip taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out" "$work/secret"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -p "$XDG_RUNTIME_DIR"; fi

# A fresh password for this run, with non-ASCII text as users type it; only its file holds it, so
# that it stays out of the timed shells' copy of this script's variables.
secret=$work/secret/password
printf '%s\n' "密码-$(head -c 9 /dev/urandom | base64 | tr '+/' '-_')-🔑" > "$secret"

# mean_psnr REFERENCE_FOLDER FOLDER: mean PSNR of same-numbered page images.
mean_psnr() {
  local reference=$1 folder=$2 total=0 count=0 value ref image number
  for image in $(ls "$folder" | sort); do
    number=$(echo "$image" | sed -E 's/.*-0*([0-9]+)\.[a-z]+$/\1/')
    ref=$(ls "$reference" | sed -n "${number}p")
    value=$("$bench" psnr "$reference/$ref" "$folder/$image")
    [ "$value" = inf ] && value=99
    total=$(awk -v t="$total" -v v="$value" 'BEGIN { print t + v }')
    count=$((count + 1))
  done
  awk -v t="$total" -v c="$count" 'BEGIN { if (c) printf "%.2f", t / c; else print "-" }'
}

. "$root/bench/paired.sh"
results=$work/results
paired_before() { rm -rf "${results:?}/$1"; mkdir -p "$results/$1"; }

# AMOUNT UNIT per second of a tool's median wall time.
per_second() { # TOOL AMOUNT UNIT
  awk -v a="$2" -v u="$3" -v s="$(paired_median < "$paired_dir/$1.wall")" \
    'BEGIN { if (s > 0) printf "%.2f %s/s", a / s, u; else print "-" }'
}

echo "Generating a $pages-page document ..." >&2
document=$work/in/document.pdf
"$bench" document "$document" "$pages"

printf '\nPaired runs (%s rounds; medians of whole processes)\n\n' "$rounds"
paired_head

# Our render leaves a ZIP of the pages and prints its path; pdftoppm writes the pages.
ours_render() { "$bench" render "$format" "$dpi" "$document" "$results/ours_render"; }
peer_render() { pdftoppm -r "$dpi" "-$peer_format" -jpegopt quality=92 "$document" "$results/peer_render/page"; }
paired_note() {
  local pages_folder=$results/$1
  if [ "$1" = ours_render ]; then
    pages_folder=$results/ours_render/pages
    mkdir -p "$pages_folder"
    unzip -q -o "$(tail -n 1 "$paired_dir/ours_render.out")" -d "$pages_folder"
  fi
  echo "$(per_second "$1" "$pages" pages), PSNR $(mean_psnr "$reference" "$pages_folder") dB"
}
for dpi in 150 300; do
  reference=$work/out/ref-$dpi
  mkdir -p "$reference"
  pdftoppm -r "$dpi" -png "$document" "$reference/page"
  for format in png jpg; do
    peer_format=$format
    [ "$format" = jpg ] && peer_format=jpeg
    echo "Rendering $pages pages at $dpi dpi as $format, $rounds rounds ..." >&2
    paired_run "$rounds" ours_render peer_render
    paired_print "render $dpi dpi, $format" "ours_render:orvanta $format" \
      "peer_render:pdftoppm -r $dpi -$peer_format$([ "$format" = jpg ] && echo ' quality=92')"
  done
done

echo "Generating a document of about $megabytes MB ..." >&2
large=$work/in/large.pdf
"$bench" large "$large" "$megabytes"
large_pages=$(qpdf --show-npages "$large")
large_mb=$(stat -c %s "$large" | awk '{ printf "%.1f", $1 / 1e6 }')
label="$large_mb MB, $large_pages pages"
paired_note() { per_second "$1" "$large_mb" MB; }

# qpdf's --encrypt takes the passwords as arguments: they go into an argument file that lives
# only while qpdf runs.
args=$work/secret/encrypt.args
ours_protect() { "$bench" protect "$large" "$results/ours_protect" < "$secret"; }
peer_protect() { qpdf "@$args"; }
paired_before() {
  rm -rf "${results:?}/$1"; mkdir -p "$results/$1"
  [ "$1" = peer_protect ] || return 0
  printf '%s\n' --encrypt "$(head -n 1 "$secret")" "own-bench" 256 -- "$large" "$results/peer_protect/protected.pdf" > "$args"
}
paired_after() { rm -f "$args"; }
echo "Protecting, $rounds rounds ..." >&2
paired_run "$rounds" ours_protect peer_protect
paired_print "protect $label" "ours_protect:orvanta (AES-256, checked)" "peer_protect:qpdf --encrypt U O 256 -- (@file)"
ours_protected=$work/in/ours-protected.pdf
qpdf_protected=$work/in/qpdf-protected.pdf
mv "$(tail -n 1 "$paired_dir/ours_protect.out")" "$ours_protected"
mv "$results/peer_protect/protected.pdf" "$qpdf_protected"

paired_before() { rm -rf "${results:?}/$1"; mkdir -p "$results/$1"; }
unset -f paired_after
ours_unlock() { "$bench" unlock "$ours_protected" "$results/ours_unlock" < "$secret"; }
peer_unlock() { qpdf --password-file=- --decrypt "$qpdf_protected" "$results/peer_unlock/unlocked.pdf" < "$secret"; }
echo "Unlocking, $rounds rounds ..." >&2
paired_run "$rounds" ours_unlock peer_unlock
paired_print "unlock $label" "ours_unlock:orvanta (checked)" "peer_unlock:qpdf --password-file=- --decrypt"
