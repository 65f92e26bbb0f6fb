#!/usr/bin/env bash
# Takes screenshots under Xvfb into docs/screenshots/ of the stamp tool's live preview with a long
# watermark wrapped inside the page, in the middle and in the bottom-right corner, as the export
# draws it.
# Usage: tools/tool_screen_demo/stamp_preview_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
cleanup() {
  kill ${xvfb_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
mkdir -p "$home/config/orvanta" "$home/Documents"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
# A blank A4 page.
python3 - "$home/Documents/contract.pdf" <<'EOF'
import sys
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"]
out = bytearray(b"%PDF-1.7\n")
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for offset in offsets:
    out += b"%010d 00000 n \n" % offset
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(bytes(out))
EOF
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

# shot OUTPUT STEPS...: the stamp tool over the page after the steps.
shot() {
  local out=$1; shift
  rm -rf "$home/data"
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" pdf-signature-watermark \
    --set "pdf-stamp-text=Confidential · Do not distribute" "$@" "$home/Documents/contract.pdf" &
  local demo=$!
  sleep "${SHOT_DELAY:-8}"
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shots=$root/docs/screenshots

shot "$shots/pdf-stamp-long-watermark.png" --wait pdf-stamp-preview-sheet
shot "$shots/pdf-stamp-long-watermark-corner.png" --click pdf-stamp-position-2 --wait pdf-stamp-preview-sheet
