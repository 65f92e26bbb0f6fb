#!/usr/bin/env bash
# Line comparison of a 19,800-line file (about 20,000 lines once edited) and of a 10,000-line file
# against copies with 1 % of their lines edited, and of an unrelated 11,000-line pair: our engine (text_diff_bench diff) against `diff --minimal`
# (diffutils) and `git diff --no-index --histogram`, paired (bench/paired.sh, --runs rounds, at
# least 5): whole processes in alternating rounds, each free on every allowed core and pinned to
# one; the rows print the medians of wall time, one-core wall time, processor time (user +
# system) and peak memory, with the median and spread of the per-round ratios ours/peer; notes
# give the unchanged line counts and whether they agree with ours. Then the time to the first
# paint of 40,000 result rows. Prints tables; asserts nothing. Not run by ctest. A pair that the
# engine's fixed budget of comparison steps refuses shows "too large" for ours (edits spread over
# 20,000 lines need about 400 million steps on the first split alone).
#
#   taskset -c 2-7 bench/text_diff_bench.sh [--runs N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
command -v diff >/dev/null && command -v git >/dev/null || { echo "missing diff or git: apt-get install diffutils git" >&2; exit 1; }
for tool in taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done
ORVANTA_BUILD_DIR=$build "$root/scripts/build" text_diff_bench >/dev/null
bench=$build/bin/text_diff_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen


# Lines of varied words; the edited copy replaces, drops or inserts one line in a hundred.
lines() { awk -v seed="$1" -v n="$2" 'BEGIN { srand(seed); for (i = 1; i <= n; i++) printf "%d value_%d = %d; // %x\n", i % 97, int(rand() * 5000), int(rand() * 1e6), int(rand() * 65536) }'; }
edited() { awk -v seed="$1" 'BEGIN { srand(seed) } { r = rand(); if (r < 0.004) print "edited " $0; else if (r < 0.007) next; else if (r < 0.01) { print; print "inserted " NR } else print }'; }
lines 7 19800 > "$work/a.txt"
edited 11 < "$work/a.txt" > "$work/b.txt"
lines 13 10000 > "$work/e.txt"
edited 17 < "$work/e.txt" > "$work/f.txt"
awk -v seed=3 -v n=11000 'BEGIN { srand(seed); for (i = 1; i <= n; i++) printf "left %d %d\n", i, int(rand() * 1e9) }' > "$work/c.txt"
awk -v seed=5 -v n=11000 'BEGIN { srand(seed); for (i = 1; i <= n; i++) printf "right %d %d\n", i, int(rand() * 1e9) }' > "$work/d.txt"

. "$root/bench/paired.sh"

# Ours compares once per process; a refused pair prints "too-large".
ours() { "$bench" diff "$old" "$new" 1 || true; }
peer_diff() { diff --minimal "$old" "$new" || [ $? -eq 1 ]; }
peer_git() { git diff --no-index --histogram "$old" "$new" || [ $? -eq 1 ]; }
same() { [ "$unchanged" -lt 0 ] && echo "-" || { [ "$1" -eq "$unchanged" ] && echo yes || echo no; }; }
paired_note() {
  case "$1" in
    ours) [ "$unchanged" -lt 0 ] && echo "too large" || echo "$unchanged unchanged" ;;
    peer_diff) echo "$diff_unchanged unchanged, same count: $(same "$diff_unchanged")" ;;
    peer_git) echo "$git_unchanged unchanged, same count: $(same "$git_unchanged")" ;;
  esac
}

paired_head
for pair in "20k-1pct a.txt b.txt" "10k-1pct e.txt f.txt" "unrelated c.txt d.txt"; do
  set -- $pair
  name=$1 old=$work/$2 new=$work/$3
  old_lines=$(wc -l < "$old")
  echo "Comparing $name, $runs rounds ..." >&2
  paired_run "$runs" ours peer_diff peer_git
  read -r ours_ms added deleted unchanged < "$paired_dir/ours.out"
  if [ "$ours_ms" = too-large ]; then
    unchanged=-1
  else
    # Both files end in a line feed, after which ours counts one more (empty, unchanged) line.
    unchanged=$((unchanged - 1))
  fi
  diff_deleted=$(grep -c '^<' "$paired_dir/peer_diff.out" || true)
  diff_unchanged=$((old_lines - diff_deleted))
  git_deleted=$(git diff --no-index --histogram --numstat "$old" "$new" | awk '{ print $2 }' || true)
  git_unchanged=$((old_lines - ${git_deleted:-0}))
  paired_print "$name" "ours:orvanta" "peer_diff:diff --minimal" "peer_git:git diff --no-index --histogram"
done

paint=$(for _ in $(seq "$runs"); do "$bench" paint 40000; done | paired_median)
printf '\nfirst paint of 40,000 result rows: %.2f ms\n' "$paint"
