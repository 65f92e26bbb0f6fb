#!/usr/bin/env bash
# Times the app uninstaller's scan of a generated home (200 desktop entries and AppImages,
# 200,000 leftover files in the XDG data, cache, state and config folders) against
# "du -sb --apparent-size" over the same folders: seconds, peak resident memory and the time
# against ours, and the bytes each counts. Prints a table; asserts nothing. Not run by ctest.
#
#   bench/uninstaller_bench.sh [--apps N] [--files N] [--dir PATH] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
apps=200
files=200000
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --apps) apps=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--apps N] [--files N] [--dir PATH] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/uninstaller_bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" uninstaller_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build uninstaller_bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

umask 077
work=$(mktemp -d "$dir/uninstaller-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home

echo "Generating a home of $apps applications and $files leftover files ..." >&2
# The same tree on every run: a seeded generator picks folders and sizes.
python3 - "$home" "$apps" "$files" <<'PY'
import os, random, sys
home, apps, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(20261217)
blob = random.randbytes(32 * 1024)
entries = os.path.join(home, ".local/share/applications")
images = os.path.join(home, "Applications")
os.makedirs(entries, exist_ok=True)
os.makedirs(images, exist_ok=True)
names = []
for n in range(apps):
    name = "app%03d" % n
    names.append(name)
    if n % 4 == 0:
        with open(os.path.join(images, name + ".AppImage"), "wb") as out:
            out.write(blob[: random.randrange(1024, 32 * 1024)])
        program = os.path.join(images, name + ".AppImage")
    else:
        program = "/usr/bin/" + name
    with open(os.path.join(entries, "org.bench.%s.desktop" % name), "w") as out:
        out.write("[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%U\nStartupWMClass=%s\n" % (name.title(), program, name))
places = [".local/share", ".cache", ".local/state", ".config"]
made = set()
for n in range(count):
    name = random.choice(names)
    folder = os.path.join(home, random.choice(places), random.choice([name, "org.bench." + name]), "d%02d" % random.randrange(20))
    if folder not in made:
        os.makedirs(folder, exist_ok=True)
        made.add(folder)
    with open(os.path.join(folder, "f%06d" % n), "wb") as out:
        out.write(blob[: random.randrange(1, 8 * 1024)])
PY
sync
du -s "$home" > /dev/null # warm the metadata cache

run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}

printf '| %-30s | %8s | %9s | %12s |\n' tool seconds "peak MiB" "time vs ours"
printf '|%s|%s|%s|%s|\n' -------------------------------- ---------- ----------- --------------
row() { # TOOL SECONDS PEAK_KIB REFERENCE_SECONDS
  awk -v t="$1" -v s="$2" -v k="$3" -v o="$4" 'BEGIN {
    printf "| %-30s | %8.2f | %9.1f | %12s |\n", t, s, k / 1024, (o > 0 ? sprintf("%.2fx", s / o) : "-") }'
}

run "$bench" "$home"
read -r found total leftovers < "$work/out.txt"
ours=$seconds
row "orvanta uninstaller scan" "$ours" "$peak" "$ours"
run du -sb --apparent-size "$home"
row "du -sb --apparent-size" "$seconds" "$peak" "$ours"
reference=$(awk '{ print $1 }' "$work/out.txt")
echo
# du also counts the folders' own sizes and the entries themselves; the scan counts file bytes.
files_only=$(find "$home" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s }')
awk -v f="$found" -v o="$total" -v l="$leftovers" -v r="$reference" -v p="$files_only" 'BEGIN {
  printf "Found %d applications with %d leftovers, %.0f bytes; du --apparent-size %.0f bytes; file bytes (find %%s) %.0f (ours / find = %.4f)\n", f, l, o, r, p, (p > 0 ? o / p : 0) }'
