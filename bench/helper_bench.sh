#!/usr/bin/env bash
# The menu-bar helper's trash scan against du and gdu, its refresh cost with ~500 processes,
# and its processor reading against mpstat under load. Prints figures; asserts nothing.
# Usage: bench/helper_bench.sh BUILD_DIR   (after: scripts/build helper_bench)
set -u
bench=${1:-build}/bin/helper_bench
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

make_tree() { # root folders files-per-folder
  mkdir -p "$1/files"
  for ((d = 0; d < $2; d++)); do
    mkdir -p "$1/files/d$d"
    (cd "$1/files/d$d" && seq -f "f%g" 1 "$3" | xargs touch && head -c 3000 /dev/urandom | tee $(seq -f "f%g" 1 10) >/dev/null)
  done
}
seconds() { local start=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $start" | bc; }

for shape in "1000 100" "1 30000"; do
  set -- $shape
  root=$work/trash-$1-$2
  make_tree "$root" "$1" "$2"
  entries=$(find "$root/files" -mindepth 1 | wc -l)
  # Every tool runs on a warm cache: one scan first.
  "$bench" scan "$root" >/dev/null
  read -r _ items _ bytes _ ours <<< "$("$bench" scan "$root")"
  blocks=$(find "$root/files" -mindepth 1 -type f -printf '%b\n' | awk '{s += $1 * 512} END {print s}')
  du_time=$(seconds du -sB1 "$root/files")
  echo "tree $1 folders x $2 files: $entries entries"
  echo "  helper: $(echo "$entries / $ours" | bc) entries/s, bytes $bytes (find %b x 512: $blocks)"
  echo "  du -sB1: $(echo "$entries / $du_time" | bc) entries/s, ratio helper/du time $(echo "scale=2; $ours / $du_time" | bc)"
  if command -v gdu >/dev/null; then
    gdu_time=$(seconds gdu -n -p "$root/files")
    echo "  gdu: ratio helper/gdu time $(echo "scale=2; $ours / $gdu_time" | bc)"
  else
    echo "  gdu: not installed"
  fi
done

# ~500 processes for the running-application lookup.
for _ in $(seq 500); do sleep 60 & done
echo "refresh with $(ls -d /proc/[0-9]* | wc -l) processes: $("$bench" refresh 200)"
kill $(jobs -p) 2>/dev/null

if command -v stress-ng >/dev/null && command -v mpstat >/dev/null; then
  stress-ng --cpu 2 --timeout 12 >/dev/null 2>&1 &
  sleep 1
  "$bench" cpu 5 > "$work/ours" &
  mpstat 5 1 | awk '/Average/ {print 100 - $NF}' > "$work/theirs"
  wait
  echo "cpu under stress-ng --cpu 2: mpstat $(cat "$work/theirs") %, helper $(awk '{print $2}' "$work/ours") %"
else
  echo "cpu: stress-ng or mpstat not installed"
fi
