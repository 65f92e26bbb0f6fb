#!/usr/bin/env bash
# The text encoding engine against its peers. Conversion: a GB 18030 file (256 MiB by default)
# to UTF-8 by text_encoding_bench (our streaming converter), `iconv -f GB18030 -t UTF-8` (glibc,
# libc-bin) and `uconv -f gb18030 -t UTF-8 --callback stop` (icu-devtools), in --rounds
# alternating rounds (bench/paired.sh): medians of wall-clock and processor seconds, MB/s and
# peak resident memory; every output is compared with ours. Detection: 200 generated samples per
# encoding (UTF-8, GB 18030, Big5, Shift_JIS, EUC-KR, Windows-1252; Chinese, Japanese, Korean and
# French text) named by ours (what the screen chooses), `uchardet` 0.0.7 and `enca -L chinese`
# 1.19: accuracy only. Prints tables; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/text_encoding_bench.sh [--mib N] [--rounds N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
mib=256
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --mib) mib=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--mib N] [--rounds N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/text_encoding_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" text_encoding_bench
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "${TMPDIR:-/tmp}/text-encoding-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$work/input.txt
mkdir -p "$work/out" "$work/samples"

echo "Writing $mib MiB of GB 18030 text and the detection samples ..." >&2
python3 - "$file" "$mib" "$work/samples" <<'PY'
import os, random, sys
random.seed(20261217)
han = [chr(c) for c in range(0x4E00, 0x9FA6)]
common = "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处理府研质"
def chinese(n):
    return "".join(random.choice(common) for _ in range(n))
kana = [chr(c) for c in range(0x3041, 0x3094)] + [chr(c) for c in range(0x30A1, 0x30F7)]
hangul = [chr(c) for c in range(0xAC00, 0xAC00 + 2000)]
french = "Le café est déjà prêt, à côté de la fenêtre où l'été s'achève. Où êtes-vous ? Noël, garçon, élève, œuvre. "
line = (chinese(60) + "，" + chinese(30) + "。\n").encode("gb18030")
with open(sys.argv[1], "wb") as out:
    target = int(sys.argv[2]) << 20
    written = 0
    block = b"".join((chinese(60) + "，" + chinese(30) + "。\n").encode("gb18030") for _ in range(4096))
    while written < target:
        out.write(block)
        written += len(block)
sets = {
    "UTF-8": lambda: chinese(random.randint(20, 300)),
    "gb18030": lambda: chinese(random.randint(20, 300)),
    "Big5": lambda: "".join(random.choice("中文測試繁體字資料電腦網路軟體時間問題開發設計說明這個們會對應該學習") for _ in range(random.randint(20, 300))),
    "Shift_JIS": lambda: "".join(random.choice(kana) for _ in range(random.randint(20, 300))),
    "EUC-KR": lambda: "".join(random.choice(hangul) for _ in range(random.randint(20, 300))),
    "windows-1252": lambda: "".join(random.choice(french.split(" ")) + " " for _ in range(random.randint(5, 60))),
}
python_names = {"UTF-8": "utf-8", "gb18030": "gb18030", "Big5": "big5", "Shift_JIS": "shift_jis", "EUC-KR": "euc_kr", "windows-1252": "cp1252"}
for name, make in sets.items():
    for i in range(200):
        while True:
            try:
                data = make().encode(python_names[name])
                break
            except UnicodeEncodeError:
                continue
        with open(os.path.join(sys.argv[3], f"{name}.{i:03}.txt"), "wb") as out:
            out.write(data)
PY
bytes=$(stat -c %s "$file")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
cat "$file" > /dev/null

. "$root/bench/paired.sh"

paired_before() { rm -rf "$work/out/$1"; mkdir -p "$work/out/$1"; }
ours() { paired_usage ours "$bench" convert "$file" gb18030 UTF-8 "$work/out/ours"; }
iconv_run() { paired_usage iconv_run sh -c 'iconv -f GB18030 -t UTF-8 "$1" > "$2/out.txt"' sh "$file" "$work/out/iconv_run"; }
uconv_run() { paired_usage uconv_run sh -c 'uconv --callback stop -f gb18030 -t UTF-8 "$1" > "$2/out.txt"' sh "$file" "$work/out/uconv_run"; }
tools=(ours iconv_run)
labels=("ours:orvanta (64 KiB chunks, strict)" "iconv_run:iconv -f GB18030 -t UTF-8")
if command -v uconv >/dev/null; then
  tools+=(uconv_run); labels+=("uconv_run:uconv --callback stop -f gb18030 -t UTF-8")
else
  echo "note: uconv is not installed; left out" >&2
fi
paired_note() {
  local seconds same=-
  seconds=$(paired_median < "$work/paired/$1.wall")
  if [ "$1" != ours ]; then
    same=no; cmp -s "$work/out/$1/out.txt" "$(ls "$work/out/ours"/* | head -1)" && same=yes
    same="same bytes as ours: $same"
  fi
  awk -v m="$mb" -v s="$seconds" -v k="$(cut -d' ' -f1 "$work/paired/$1.usage")" -v d="$same" 'BEGIN {
    printf "%.0f MB/s, peak %.1f MiB, %s", (s > 0 ? m / s : 0), k / 1024, d }'
}
echo "Converting, $rounds rounds ..." >&2
paired_run "$rounds" "${tools[@]}"
paired_head
paired_print "GB 18030 -> UTF-8, $mib MiB" "${labels[@]}"

echo
echo "Detection accuracy, 200 samples per encoding (a peer's answer counts when it names the same encoding or a superset: GBK/GB2312 for GB 18030, ASCII never):"
printf '| %-13s | %-8s | %-8s | %-8s |\n' encoding orvanta uchardet enca
printf '|%s|%s|%s|%s|\n' --------------- ---------- ---------- ----------
for name in UTF-8 gb18030 Big5 Shift_JIS EUC-KR windows-1252; do
  files=("$work/samples/$name".*.txt)
  ours_ok=$("$bench" detect "${files[@]}" | grep -cx "$name" || true)
  uchardet_ok=-; enca_ok=-
  case $name in
    UTF-8) pattern='^UTF-8$' ;; gb18030) pattern='^(GB18030|GBK|GB2312|GB-?18030)$' ;; Big5) pattern='^BIG-?5$' ;;
    Shift_JIS) pattern='^(SHIFT_JIS|SJIS|CP932)$' ;; EUC-KR) pattern='^(EUC-KR|UHC|CP949)$' ;; windows-1252) pattern='^(WINDOWS-1252|ISO-8859-1|CP1252)$' ;;
  esac
  if command -v uchardet >/dev/null; then
    uchardet_ok=$(for f in "${files[@]}"; do uchardet "$f"; done | tr a-z A-Z | grep -cE "$pattern" || true)
  fi
  if command -v enca >/dev/null; then
    enca_ok=$(for f in "${files[@]}"; do enca -L chinese -i "$f" 2>/dev/null || echo unknown; done | tr a-z A-Z \
      | sed 's/^GBK$/GB18030/; s/^BIG5$/BIG5/' | grep -cE "$pattern" || true)
  fi
  printf '| %-13s | %8s | %8s | %8s |\n' "$name" "$ours_ok/200" "$uchardet_ok/200" "$enca_ok/200"
done
