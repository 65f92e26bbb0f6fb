#!/usr/bin/env bash
# Compares our PDF-to-images engine with pdftoppm, and our PDF protect and
# unlock with the qpdf program, on inputs generated here.
#
# Rendering: a document of text, vector drawing and a photo per page, at 150
# and 300 dpi, as JPEG (quality 92) and PNG. For each run: pages per second
# (wall clock of the whole program), peak resident memory, and the mean PSNR
# of every page image against pdftoppm's PNG render at the same resolution
# (pdftoppm's own JPEG is listed too, against the same reference), taken at
# the best alignment within one pixel since renderers place pages up to a
# pixel apart; the rest of the difference is mostly anti-aliased text.
#
# Passwords: a document of full-page photos of about --megabytes MB, protected
# with AES-256 and unlocked again, by us and by "qpdf --encrypt ... --" and
# "qpdf --decrypt". The password never appears on a command line: our program
# and qpdf read it from standard input ("--password-file=-"), and qpdf's
# --encrypt arguments come from an argument file ("@file", mode 0600 in a
# private folder, removed on exit).
#
# Prints a table; asserts nothing. Not run by ctest.
#
#   bench/pdf_tools_bench.sh [--pages N] [--megabytes N] [--build DIR]
#
# Needs qpdf, pdftoppm, unzip and /usr/bin/time (scripts/install-deps --bench installs
# them) and a build with bench/pdf_tools_bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
pages=10
megabytes=100
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--pages N] [--megabytes N] [--build DIR]" >&2; exit 2 ;;
  esac
done
if [ "$pages" -gt 50 ]; then echo "at most 50 pages: the engine refuses more" >&2; exit 2; fi

bench=$build/bin/pdf_tools_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" pdf_tools_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build pdf_tools_bench" >&2; exit 1; }
for tool in qpdf pdftoppm unzip /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$work/runtime; mkdir -p "$XDG_RUNTIME_DIR"; fi

# A fresh password for this run, with non-ASCII text as users type it.
password="密码-$(head -c 9 /dev/urandom | base64 | tr '+/' '-_')-🔑"

# run NAME STDIN_TEXT COMMAND...: runs the command under /usr/bin/time with
# STDIN_TEXT on its standard input; leaves seconds, peak KiB and the last line
# it printed in $seconds, $peak and $printed.
run() {
  local name=$1 input=$2
  shift 2
  printf '%s\n' "$input" | /usr/bin/time -v -o "$work/time.txt" "$@" > "$work/stdout.txt" 2> "$work/stderr.txt" || {
    echo "$name failed:" >&2; cat "$work/stderr.txt" >&2; return 1; }
  printed=$(tail -n 1 "$work/stdout.txt")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$work/time.txt")
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$work/time.txt")
}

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

row() { # CASE TOOL PAGES PSNR
  local rate
  rate=$(awk -v p="$3" -v s="$seconds" 'BEGIN { if (s > 0) printf "%.2f", p / s; else print "-" }')
  printf '| %-26s | %-34s | %8s | %9s | %6s | %9s |\n' "$1" "$2" "$seconds" "$rate" "$peak" "$4"
}

printf '| %-26s | %-34s | %8s | %9s | %6s | %9s |\n' case tool seconds "pages/s" MiB "PSNR dB"
printf '|%s|%s|%s|%s|%s|%s|\n' ---------------------------- ------------------------------------ ---------- ----------- -------- -----------

echo "Generating a $pages-page document ..." >&2
document=$work/in/document.pdf
"$bench" document "$document" "$pages"

for dpi in 150 300; do
  reference=$work/out/ref-$dpi
  mkdir -p "$reference"
  run "pdftoppm png" "" pdftoppm -r "$dpi" -png "$document" "$reference/page"
  row "render $dpi dpi" "pdftoppm -r $dpi -png (reference)" "$pages" "-"

  mkdir -p "$work/out/ppm-jpeg-$dpi"
  run "pdftoppm jpeg" "" pdftoppm -r "$dpi" -jpeg -jpegopt quality=92 "$document" "$work/out/ppm-jpeg-$dpi/page"
  row "render $dpi dpi" "pdftoppm -r $dpi -jpeg quality=92" "$pages" "$(mean_psnr "$reference" "$work/out/ppm-jpeg-$dpi")"

  for format in png jpg; do
    out=$work/out/ours-$format-$dpi
    mkdir -p "$out"
    run "ours $format $dpi" "" "$bench" render "$format" "$dpi" "$document" "$out"
    mkdir -p "$out/pages"
    unzip -q "$printed" -d "$out/pages"
    row "render $dpi dpi" "orvanta $format" "$pages" "$(mean_psnr "$reference" "$out/pages")"
  done
done

echo "Generating a document of about $megabytes MB ..." >&2
large=$work/in/large.pdf
"$bench" large "$large" "$megabytes"
large_pages=$(qpdf --show-npages "$large")
large_mb=$(stat -c %s "$large" | awk '{ printf "%.1f", $1 / 1e6 }')
label="$large_mb MB, $large_pages pages"

mb_row() { # CASE TOOL
  local rate
  rate=$(awk -v m="$large_mb" -v s="$seconds" 'BEGIN { if (s > 0) printf "%.1f MB/s", m / s; else print "-" }')
  printf '| %-26s | %-34s | %8s | %9s | %6s | %9s |\n' "$1" "$2" "$seconds" "$rate" "$peak" "-"
}

run "ours protect" "$password" "$bench" protect "$large" "$work/out"
ours_protected=$printed
mb_row "protect $label" "orvanta (AES-256, checked)"

# qpdf's --encrypt takes the passwords as arguments: they go into an argument file.
qpdf_protected=$work/out/qpdf-protected.pdf
args=$work/encrypt.args
printf '%s\n' --encrypt "$password" "own-bench" 256 -- "$large" "$qpdf_protected" > "$args"
run "qpdf protect" "" qpdf "@$args"
rm -f "$args"
mb_row "protect $label" "qpdf --encrypt U O 256 -- (@file)"

run "ours unlock" "$password" "$bench" unlock "$ours_protected" "$work/out"
mb_row "unlock $label" "orvanta (checked)"

run "qpdf unlock" "$password" qpdf --password-file=- --decrypt "$qpdf_protected" "$work/out/qpdf-unlocked.pdf"
mb_row "unlock $label" "qpdf --password-file=- --decrypt"
