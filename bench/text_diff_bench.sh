#!/usr/bin/env bash
# Line comparison of a 19,800-line file (about 20,000 lines once edited) and of a 10,000-line file
# against copies with 1 % of their lines edited, and of an unrelated 11,000-line pair: our engine (text_diff_bench diff) against `diff --minimal`
# (diffutils) and `git diff --no-index --histogram`. Milliseconds per comparison (medians over
# --runs) and whether the unchanged line counts agree; then the time to the first paint of
# 40,000 result rows. Prints ratios ours/peer; asserts nothing. Not run by ctest. A pair that the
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

command -v diff >/dev/null && command -v git >/dev/null || { echo "missing diff or git: apt-get install diffutils git" >&2; exit 1; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" text_diff_bench >/dev/null
bench=$build/bin/text_diff_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
now_ms() { date +%s%N | awk '{ printf "%.3f", $1 / 1e6 }'; }

# Lines of varied words; the edited copy replaces, drops or inserts one line in a hundred.
lines() { awk -v seed="$1" -v n="$2" 'BEGIN { srand(seed); for (i = 1; i <= n; i++) printf "%d value_%d = %d; // %x\n", i % 97, int(rand() * 5000), int(rand() * 1e6), int(rand() * 65536) }'; }
edited() { awk -v seed="$1" 'BEGIN { srand(seed) } { r = rand(); if (r < 0.004) print "edited " $0; else if (r < 0.007) next; else if (r < 0.01) { print; print "inserted " NR } else print }'; }
lines 7 19800 > "$work/a.txt"
edited 11 < "$work/a.txt" > "$work/b.txt"
lines 13 10000 > "$work/e.txt"
edited 17 < "$work/e.txt" > "$work/f.txt"
awk -v seed=3 -v n=11000 'BEGIN { srand(seed); for (i = 1; i <= n; i++) printf "left %d %d\n", i, int(rand() * 1e9) }' > "$work/c.txt"
awk -v seed=5 -v n=11000 'BEGIN { srand(seed); for (i = 1; i <= n; i++) printf "right %d %d\n", i, int(rand() * 1e9) }' > "$work/d.txt"

peer_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(now_ms)
    "$@" > /dev/null || true
    end=$(now_ms)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | median
}

ratio() { [ "$1" = nan ] && echo "-" || awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
same() { [ "$unchanged" -lt 0 ] && echo "-" || { [ "$1" -eq "$unchanged" ] && echo yes || echo no; }; }

printf '%-10s %-22s %10s %10s %12s %s\n' pair program "ms" "unchanged" "ours/peer" "same count"
for pair in "20k-1pct a.txt b.txt" "10k-1pct e.txt f.txt" "unrelated c.txt d.txt"; do
  set -- $pair
  name=$1 old=$work/$2 new=$work/$3
  read -r ours_ms added deleted unchanged < <("$bench" diff "$old" "$new" "$runs" || true)
  old_lines=$(wc -l < "$old")
  if [ "$ours_ms" = too-large ]; then
    printf '%-10s %-22s %10s\n' "$name" ours "too large"
    ours_ms=nan unchanged=-1
  else
    # Both files end in a line feed, after which ours counts one more (empty, unchanged) line.
    unchanged=$((unchanged - 1))
    printf '%-10s %-22s %10.2f %10d %12s\n' "$name" ours "$ours_ms" "$unchanged" "-"
  fi
  diff_deleted=$(diff --minimal "$old" "$new" | grep -c '^<' || true)
  diff_ms=$(peer_ms diff --minimal "$old" "$new")
  diff_unchanged=$((old_lines - diff_deleted))
  printf '%-10s %-22s %10.2f %10d %12s %s\n' "$name" "diff --minimal" "$diff_ms" "$diff_unchanged" \
    "$(ratio "$ours_ms" "$diff_ms")" "$(same "$diff_unchanged")"
  git_deleted=$(git diff --no-index --histogram --numstat "$old" "$new" | awk '{ print $2 }' || true)
  git_ms=$(peer_ms git diff --no-index --histogram "$old" "$new")
  git_unchanged=$((old_lines - ${git_deleted:-0}))
  printf '%-10s %-22s %10.2f %10d %12s %s\n' "$name" "git diff --histogram" "$git_ms" "$git_unchanged" \
    "$(ratio "$ours_ms" "$git_ms")" "$(same "$git_unchanged")"
done

paint=$(for _ in $(seq "$runs"); do "$bench" paint 40000; done | median)
printf '\nfirst paint of 40,000 result rows: %.2f ms\n' "$paint"
