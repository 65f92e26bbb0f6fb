#!/usr/bin/env bash
# Takes the screenshots of files a tool refuses under Xvfb into docs/screenshots/: a watermark batch
# with a text file named .jpg and a PNG cut short (English and German), and a PDF merge with a
# password-protected PDF, a PDF merge list with a damaged file and one cut short, and the app icon
# generator given a text file named .jpg.
# Usage: tools/tool_screen_demo/refused_files_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"; mkdir -p "$home/Pictures" "$home/Documents" "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
python3 - "$home" <<'PY'
import sys, struct, zlib
home=sys.argv[1]
open(home+'/Pictures/notes.jpg','w').write('this is a text file, not a picture\n')
def png(w,h,rgb):
    raw=b''.join(b'\x00'+bytes(rgb)*w for _ in range(h))
    def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)
    return b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,2,0,0,0))+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b'')
open(home+'/Pictures/beach.png','wb').write(png(1200,800,(40,120,200)))
full=png(640,480,(200,80,60)); open(home+'/Pictures/cut short.png','wb').write(full[:len(full)//2])
PY
convert -size 1200x800 gradient:skyblue-orange "$home/Pictures/sunset.jpg" 2>/dev/null
python3 - "$home/Documents/contract.pdf" <<'PY'
import sys
content=b"BT /F1 36 Tf 72 700 Td (Contract) Tj ET"
objs=[b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
 b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
 b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
 b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
out=b"%PDF-1.4\n"; offs=[]
for i,o in enumerate(objs,1):
    offs.append(len(out)); out+=b"%d 0 obj\n" % i + o + b"\nendobj\n"
x=len(out); out+=b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs)+1) + b"".join(b"%010d 00000 n \n" % o for o in offs)
out+=b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs)+1, x)
open(sys.argv[1],'wb').write(out)
PY
qpdf --encrypt user owner 256 -- "$home/Documents/contract.pdf" "$home/Documents/contract (locked).pdf"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp & xvfb_pid=$!
sleep 1
shot() {
  local out=$1 tool=$2; shift 2
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8 "$build/bin/tool_screen_demo" "$tool" "$@" 2> "$home/demo.log" &
  local demo=$!
  for _ in $(seq 300); do grep -q "all steps done" "$home/demo.log" && break; sleep 0.1; done
  sleep 2
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true; wait "$demo" 2>/dev/null || true
  echo "wrote $out"; tail -3 "$home/demo.log"
}
photos="$home/Pictures/beach.png,$home/Pictures/notes.jpg,$home/Pictures/sunset.jpg,$home/Pictures/cut short.png"
shot "$root/docs/screenshots/image-watermark-refused.png" image-watermark-privacy --photos-answer "$photos" \
  --click image-watermark-picker
printf 'app.language=de\n' >> "$home/config/orvanta/orvanta.ini"
shot "$root/docs/screenshots/image-watermark-refused-de.png" image-watermark-privacy --photos-answer "$photos" \
  --click image-watermark-picker
sed -i '/app.language/d' "$home/config/orvanta/orvanta.ini"
shot "$root/docs/screenshots/pdf-merge-password-protected.png" pdf-merge-split --click pdf-merge-run "$home/Documents/contract.pdf" "$home/Documents/contract (locked).pdf"
shot "$root/docs/screenshots/app-icon-generator-refused.png" app-icon-generator --files-answer "$home/Pictures/notes.jpg" \
  --click app-icon-drop-zone --wait app-icon-error
head -c 4000 /dev/urandom > "$home/Documents/scan (damaged).pdf"
head -c 300 "$home/Documents/contract.pdf" > "$home/Documents/report (cut short).pdf"
shot "$root/docs/screenshots/pdf-merge-damaged.png" pdf-merge-split "$home/Documents/contract.pdf" \
  "$home/Documents/scan (damaged).pdf" "$home/Documents/report (cut short).pdf"
