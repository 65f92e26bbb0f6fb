#!/usr/bin/env bash
# Takes the screenshot of a result the history refuses to record under Xvfb into docs/screenshots/:
# two PDFs merged over a history that refuses every insert, the merged PDF shown with the notice
# beside it.
# Usage: tools/tool_screen_demo/refused_record_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"; mkdir -p "$home/Documents" "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
for name in Contract Invoice; do
  python3 - "$name" "$home/Documents/${name,}.pdf" <<'PY'
import sys
content=b"BT /F1 36 Tf 72 700 Td (%s) Tj ET" % sys.argv[1].encode()
objs=[b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
 b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
 b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
 b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
out=b"%PDF-1.4\n"; offs=[]
for i,o in enumerate(objs,1):
    offs.append(len(out)); out+=b"%d 0 obj\n" % i + o + b"\nendobj\n"
x=len(out); out+=b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs)+1) + b"".join(b"%010d 00000 n \n" % o for o in offs)
out+=b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs)+1, x)
open(sys.argv[2],'wb').write(out)
PY
done
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp & xvfb_pid=$!
sleep 1
run() {
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8 "$build/bin/tool_screen_demo" pdf-merge-split "$@" \
    2> "$home/demo.log" &
  demo=$!
  for _ in $(seq 300); do grep -q "all steps done" "$home/demo.log" && break; sleep 0.1; done
}
# A first start makes the history; then it refuses every insert.
run
kill "$demo" 2>/dev/null || true; wait "$demo" 2>/dev/null || true
history=$(find "$home/data" -name history.sqlite | head -1)
sqlite3 "$history" "CREATE TRIGGER refuse_insert BEFORE INSERT ON processed_items BEGIN SELECT RAISE(ABORT, 'refused'); END;"
run --click pdf-merge-run --wait pdf-merge-result-card --show result-card-notice \
  "$home/Documents/contract.pdf" "$home/Documents/invoice.pdf"
sleep 2
out="$root/docs/screenshots/pdf-merge-history-refused.png"
DISPLAY=$display import -window root "$out"
kill "$demo" 2>/dev/null || true; wait "$demo" 2>/dev/null || true
echo "wrote $out"; tail -3 "$home/demo.log"
