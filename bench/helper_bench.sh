#!/usr/bin/env bash
# The menu-bar helper's trash scan against du and gdu, paired (bench/paired.sh, ROUNDS rounds,
# at least 5): whole processes on a warm cache in alternating rounds, each free on every allowed
# core and pinned to one; the rows print the medians of wall time, one-core wall time, processor
# time (user + system) and peak memory, with the median and spread of the per-round ratios
# ours/peer; notes give entries per second and, for ours, the bytes against find's %b x 512.
# Then its refresh cost with ~500 processes, and its processor reading against mpstat under
# load. Prints figures; asserts nothing.
# Usage: taskset -c 2-7 bench/helper_bench.sh BUILD_DIR [ROUNDS]   (after: scripts/build helper_bench)
set -u
bench=${1:-build}/bin/helper_bench
rounds=${2:-5}
[ "$rounds" -ge 5 ] || { echo "at least 5 rounds" >&2; exit 2; }
for tool in taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/paired.sh"

make_tree() { # root folders files-per-folder
  mkdir -p "$1/files"
  for ((d = 0; d < $2; d++)); do
    mkdir -p "$1/files/d$d"
    (cd "$1/files/d$d" && seq -f "f%g" 1 "$3" | xargs touch && head -c 3000 /dev/urandom | tee $(seq -f "f%g" 1 10) >/dev/null)
  done
}

ours() { "$bench" scan "$root"; }
peer_du() { du -sB1 "$root/files"; }
peer_gdu() { gdu -n -p "$root/files"; }
paired_note() {
  local rate
  rate=$(awk -v n="$entries" -v w="$(paired_median < "$paired_dir/$1.wall")" 'BEGIN { printf "%.0f entries/s", (w > 0 ? n / w : 0) }')
  if [ "$1" = ours ]; then
    read -r _ _ _ bytes _ _ < "$paired_dir/ours.out"
    echo "$rate, bytes $bytes (find %b x 512: $blocks)"
  else
    echo "$rate"
  fi
}
tools=(ours peer_du)
labels=("ours:helper trash scan" "peer_du:du -sB1")
if command -v gdu >/dev/null; then
  tools+=(peer_gdu); labels+=("peer_gdu:gdu -n -p")
else
  echo "gdu: not installed; left out" >&2
fi
paired_head
for shape in "1000 100" "1 30000"; do
  set -- $shape
  root=$work/trash-$1-$2
  make_tree "$root" "$1" "$2"
  entries=$(find "$root/files" -mindepth 1 | wc -l)
  # Every tool runs on a warm cache: one scan first.
  "$bench" scan "$root" >/dev/null
  blocks=$(find "$root/files" -mindepth 1 -type f -printf '%b\n' | awk '{s += $1 * 512} END {print s}')
  echo "Scanning $1 folders x $2 files, $rounds rounds ..." >&2
  paired_run "$rounds" "${tools[@]}"
  paired_print "trash scan, $1 folders x $2 files" "${labels[@]}"
done
echo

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
