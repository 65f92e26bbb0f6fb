#!/usr/bin/env bash
# The code tool's reader against ZXingReader (zxing-cpp-tools) and zbarimg on generated images:
# QR codes from qrencode (levels M and H) and Code 128, EAN-13, Code 39, UPC-E and Data Matrix
# from zint, rotated 0-40 degrees, blurred and noised, some placed in 12-megapixel photos, and
# code-free images. Per reader: decode rate, wrong decodes and decodes on code-free images.
# Then each reader over the whole set, code-free images timed apart, paired (bench/paired.sh,
# --runs rounds, at least 5): whole processes in alternating rounds, each free on every allowed
# core and pinned to one; the rows print the medians of wall time, one-core wall time, processor
# time (user + system) and peak memory, with the median and spread of the per-round ratios
# ours/peer; notes give milliseconds per image and the decode rate. Prints tables; asserts
# nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/code_reading.sh [--codes N] [--free N] [--runs N] [--build DIR]
#
# Defaults: 500 codes, 100 code-free images, 5 rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
codes=500
free=100
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --codes) codes=$2; shift 2 ;;
    --free) free=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--codes N] [--free N] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" code_reading_bench
ours=$build/bin/code_reading_bench
for tool in qrencode zint convert ZXingReader zbarimg taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/code-reading.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "generating $codes codes and $free code-free images in $work ..."
python3 - "$work" "$codes" "$free" <<'PY'
import random, subprocess, sys, os
work, count, free = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(20261217)
os.makedirs(f"{work}/codes"); os.makedirs(f"{work}/free")

def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def check_digit(digits):
    odd = sum(int(d) for d in digits[-1::-2]); even = sum(int(d) for d in digits[-2::-2])
    return str((10 - (3 * odd + even) % 10) % 10)

def upce_expanded(six):
    d = six
    if d[5] in "012": body = d[0:2] + d[5] + "0000" + d[2:5]
    elif d[5] == "3": body = d[0:3] + "00000" + d[3:5]
    elif d[5] == "4": body = d[0:4] + "00000" + d[4]
    else: body = d[0:5] + "0000" + d[5]
    return "0" + body

alnum = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789"
def word(n, chars=alnum): return "".join(rng.choice(chars) for _ in range(n))

kinds = [("qr-M", 100), ("qr-H", 80), ("code128", 80), ("ean13", 70), ("code39", 60), ("upce", 50), ("datamatrix", 60)]
total = sum(n for _, n in kinds)
plan = []
for kind, n in kinds:
    plan += [kind] * round(n * count / total)
plan = plan[:count]
truth = open(f"{work}/truth.tsv", "w")
for i, kind in enumerate(plan):
    raw = f"{work}/raw-{i}.png"
    if kind.startswith("qr"):
        text = "https://example.com/" + word(rng.randint(4, 40)).lower()
        run("qrencode", "-l", kind[-1], "-s", "6", "-m", "4", "-o", raw, text)
        accepted = [text]
    elif kind == "datamatrix":
        text = word(rng.randint(6, 30))
        run("zint", "-b", "71", "--scale=4", "-o", raw, "-d", text); accepted = [text]
    elif kind == "code128":
        text = "SF" + word(rng.randint(6, 14), alnum + "abcdefgh-")
        run("zint", "-b", "20", "--scale=3", "-o", raw, "-d", text); accepted = [text]
    elif kind == "code39":
        text = word(rng.randint(4, 10))
        run("zint", "-b", "8", "--scale=3", "-o", raw, "-d", text); accepted = [text]
    elif kind == "ean13":
        twelve = "".join(rng.choice("0123456789") for _ in range(12))
        run("zint", "-b", "13", "--scale=3", "-o", raw, "-d", twelve)
        accepted = [twelve + check_digit(twelve)]
    else:
        six = "".join(rng.choice("0123456789") for _ in range(6))
        upca = upce_expanded(six); check = check_digit(upca)
        run("zint", "-b", "37", "--scale=3", "-o", raw, "-d", six)
        accepted = ["0" + six + check, "0" + upca + check, upca + check]
    angle = rng.uniform(0, 40); blur = rng.choice([0, 0.5, 1.0, 1.5]); noise = rng.choice([0.2, 0.5, 1.0])
    out = f"{work}/codes/{i:04d}-{kind}"
    distort = ["-bordercolor", "white", "-border", "60", "-background", "white", "-rotate", f"{angle:.1f}"]
    if blur: distort += ["-blur", f"0x{blur}"]
    distort += ["-attenuate", str(noise), "+noise", "Gaussian"]
    if i % 10 == 0:
        # A 12-megapixel photo with the code somewhere on it.
        x, y = rng.randint(200, 3000), rng.randint(200, 2000)
        run("convert", "-size", "4000x3000", "gradient:#d8ccb4-#6f6252", "(", raw, *distort, "-resize", "200%", ")",
            "-geometry", f"+{x}+{y}", "-composite", "-attenuate", "0.4", "+noise", "Gaussian", "-quality", "90", out + ".jpg")
        out += ".jpg"
    else:
        run("convert", raw, *distort, out + ".png"); out += ".png"
    os.remove(raw)
    truth.write(out + "\t" + "\t".join(accepted) + "\n")
truth.close()
for i in range(free):
    out = f"{work}/free/{i:04d}"
    if i % 10 == 0:
        run("convert", "-size", "4000x3000", "gradient:#9ab-#234", "-attenuate", "0.6", "+noise", "Gaussian",
            "-quality", "90", out + ".jpg")
    else:
        w, h = rng.randint(300, 1200), rng.randint(300, 900)
        run("convert", "-size", f"{w}x{h}", f"gradient:#{rng.randrange(0xffffff):06x}-#{rng.randrange(0xffffff):06x}",
            "-attenuate", "0.5", "+noise", "Gaussian", "-fill", "black", "-pointsize", "28",
            "-annotate", "+40+80", "Invoice 2026-12 " + word(8), out + ".png")
PY

mapfile -t code_files < <(cut -f1 "$work/truth.tsv")
mapfile -t free_files < <(ls "$work"/free/*)

echo "reading ..."
"$ours" "${code_files[@]}" > "$work/ours-codes.tsv"
"$ours" "${free_files[@]}" > "$work/ours-free.tsv"
# One file at a time, so a reader that aborts on one image still reads the rest; files on
# which ZXingReader aborts (an assertion of the packaged library) are noted and left out of
# the timed sets of every reader.
: > "$work/zxing-aborts.txt"
zxing_one() {
  local f=$1 out status=0
  out=$(ZXingReader -1 "$f" 2>/dev/null) || status=$?
  [ "$status" -lt 128 ] || echo "$f" >> "$work/zxing-aborts.txt"
  printf '%s' "$f"; printf '%s\n' "$out" | sed -n 's/^[^ ]* [^ ]* "\(.*\)"$/\t\1/p' | tr -d '\n'; echo
}
zbar_one() {
  local f=$1 out
  out=$(zbarimg -q --raw "$f" 2>/dev/null) || true
  printf '%s' "$f"; [ -z "$out" ] || printf '%s\n' "$out" | sed 's/^/\t/' | tr -d '\n'; echo
}
for f in "${code_files[@]}"; do zxing_one "$f"; done > "$work/zxing-codes.tsv"
for f in "${free_files[@]}"; do zxing_one "$f"; done > "$work/zxing-free.tsv"
for f in "${code_files[@]}"; do zbar_one "$f"; done > "$work/zbar-codes.tsv"
for f in "${free_files[@]}"; do zbar_one "$f"; done > "$work/zbar-free.tsv"
mapfile -t timed_codes < <(printf '%s\n' "${code_files[@]}" | grep -vxF -f "$work/zxing-aborts.txt" || true)
mapfile -t timed_free < <(printf '%s\n' "${free_files[@]}" | grep -vxF -f "$work/zxing-aborts.txt" || true)
echo "ZXingReader aborted on $(wc -l < "$work/zxing-aborts.txt") images (read as nothing; left out of the timing)"

python3 - "$work" "${#code_files[@]}" "${#free_files[@]}" "${#timed_codes[@]}" "${#timed_free[@]}" <<'PY'
import sys
work, ncodes, nfree, tcodes, tfree = sys.argv[1], *map(int, sys.argv[2:6])
truth = {}
kind = {}
for line in open(f"{work}/truth.tsv"):
    parts = line.rstrip("\n").split("\t"); truth[parts[0]] = set(parts[1:])
    kind[parts[0]] = parts[0].rsplit("-", 1)[-1].split(".")[0]
def read(path):
    out = {}
    for line in open(path):
        parts = line.rstrip("\n").split("\t"); out[parts[0]] = [t for t in parts[1:] if t]
    return out
readers = ["ours", "zxing", "zbar"]
names = {"ours": "ours", "zxing": "ZXingReader", "zbar": "zbarimg"}
rows = {}
for r in readers:
    codes = read(f"{work}/{r}-codes.tsv"); free = read(f"{work}/{r}-free.tsv")
    right = sum(1 for f, texts in codes.items() if truth[f] & set(texts))
    wrong = sum(1 for f, texts in codes.items() for t in texts if t not in truth[f])
    false = sum(len(t) for t in free.values())
    per = {}
    for f, texts in codes.items():
        k = kind[f]; a, b = per.get(k, (0, 0)); per[k] = (a + (1 if truth[f] & set(texts) else 0), b + 1)
    rows[r] = dict(rate=right / ncodes, wrong=wrong, false=false, per=per)
    print(f"{r}_rate={right / ncodes:.4f}", file=open(f"{work}/rate-{r}.txt", "w"))
print(f"\n{ncodes} codes, {nfree} code-free images")
print(f"{'reader':<12} {'decoded':>8} {'wrong':>6} {'on free':>8}")
for r in readers:
    x = rows[r]
    print(f"{names[r]:<12} {x['rate']:>8.1%} {x['wrong']:>6} {x['false']:>8}")
print("\ndecoded per kind")
kinds = sorted(rows["ours"]["per"])
print(f"{'reader':<12} " + " ".join(f"{k:>11}" for k in kinds))
for r in readers:
    print(f"{names[r]:<12} " + " ".join(f"{rows[r]['per'][k][0] / rows[r]['per'][k][1]:>11.1%}" for k in kinds))
PY

. "$root/bench/paired.sh"

# Readers that find nothing in an image exit non-zero; only a signal counts as a failure.
ours() { "$ours" "${timed[@]}" || [ $? -lt 128 ]; }
peer_zxing() { ZXingReader "${timed[@]}" || [ $? -lt 128 ]; }
peer_zbar() { zbarimg -q "${timed[@]}" || [ $? -lt 128 ]; }
paired_note() {
  awk -v n="${#timed[@]}" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.1f ms/image", 1000 * w / n }'
  [ "$set" = free ] || printf ', decoded %s' "$(sed -n 's/^.*_rate=//p' "$work/rate-${1#peer_}.txt")"
}
echo
paired_head
for set in codes free; do
  if [ "$set" = codes ]; then timed=("${timed_codes[@]}"); else timed=("${timed_free[@]}"); fi
  echo "Timing $set, $runs rounds ..." >&2
  paired_run "$runs" ours peer_zxing peer_zbar
  paired_print "${#timed[@]} $set images" "ours:orvanta" "peer_zxing:ZXingReader" "peer_zbar:zbarimg -q"
done
