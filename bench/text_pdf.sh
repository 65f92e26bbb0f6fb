#!/usr/bin/env bash
# Writes a PDF of text pages set by Ghostscript: Helvetica at 11 points, 55
# lines a page. Used by the benchmark scripts.
#
#   bench/text_pdf.sh PAGES OUT.pdf
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PAGES OUT.pdf" >&2; exit 2; }
pages=$1
out=$2
{
  echo '%!PS'
  for p in $(seq 1 "$pages"); do
    echo '/Helvetica findfont 11 scalefont setfont'
    for line in $(seq 1 55); do
      echo "72 $((780 - line * 13)) moveto (Page $p, line $line: the quick brown fox jumps over the lazy dog 0123456789.) show"
    done
    echo 'showpage'
  done
} | gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile="$out" -
