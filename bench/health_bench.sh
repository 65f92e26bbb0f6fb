#!/usr/bin/env bash
# Times the health log's CSV import (read, dedupe and one write of the log) on a generated
# table of blood-pressure, glucose and weight rows with quoted notes, against Miller reading
# the same table ("mlr --icsv --ojson count", its parse as the ceiling). Paired (bench/paired.sh,
# --runs rounds, at least 5): whole processes in alternating rounds, each free on every allowed
# core and pinned to one; the rows print the medians of wall time, one-core wall time, processor
# time (user + system) and peak memory, with the median and spread of the per-round ratios
# ours/peer. Prints a table; asserts nothing. Not run by ctest.
#
#   taskset -c 2-7 bench/health_bench.sh [--rows N] [--runs N] [--build DIR]
#
# Defaults: 100,000 rows, 5 rounds. Needs Miller (mlr; scripts/install-deps --bench).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
rows=100000
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) rows=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--rows N] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/health_bench
[ "$runs" -ge 5 ] || { echo "--runs must be at least 5" >&2; exit 2; }
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" health_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build health_bench" >&2; exit 1; }
for tool in mlr taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps --bench" >&2; exit 1; }
done

umask 077
work=$(mktemp -d "${TMPDIR:-/tmp}/health-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
table=$work/log.csv

# The same table on every run: one row a minute, a note with a comma, a quote or a line break
# on some rows.
python3 - "$table" "$rows" <<'PY'
import datetime, random, sys
random.seed(20261216)
start = datetime.datetime(2020, 1, 1, tzinfo=datetime.timezone.utc)
notes = ["", "after walk", '"a, b"', '"said ""fine"""', '"line\nbreak"']
with open(sys.argv[1], "w", newline="") as out:
    out.write("date,metric,systolic,diastolic,pulse,period,glucose,unit,timing,weight,note")
    for i in range(int(sys.argv[2])):
        when = (start + datetime.timedelta(minutes=i)).strftime("%Y-%m-%dT%H:%M:%SZ")
        note = random.choice(notes)
        kind = i % 3
        if kind == 0:
            s = random.randint(95, 180)
            row = [when, "bloodPressure", str(s), str(random.randint(55, min(s - 10, 110))), str(random.randint(50, 110)),
                   random.choice(["morning", "evening", "other"]), "", "", "", "", note]
        elif kind == 1:
            row = [when, "bloodGlucose", "", "", "", "", f"{random.uniform(3.5, 15):.1f}", "mmol/L",
                   random.choice(["fasting", "beforeMeal", "afterMeal", "random"]), "", note]
        else:
            row = [when, "weight", "", "", "", "", "", "", "", f"{random.uniform(50, 110):.1f}", note]
        out.write("\n" + ",".join(row))
PY
bytes=$(stat -c %s "$table")
cat "$table" > /dev/null # warm the page cache

. "$root/bench/paired.sh"

ours() { "$bench" "$table" "$work/store"; }
peer_mlr() { mlr --icsv --ojson count "$table"; }
# Every import starts from an empty log.
paired_before() { rm -rf "${work:?}/store"; }
paired_note() {
  if [ "$1" = ours ]; then
    read -r added duplicated skipped < "$paired_dir/ours.out"
    echo "$added added, $duplicated duplicated, $skipped skipped"
  else
    echo "$(tr -dc '0-9' < "$paired_dir/$1.out") records"
  fi
}
printf '%s rows, %s bytes\n' "$rows" "$bytes"
echo "Importing, $runs rounds ..." >&2
paired_run "$runs" ours peer_mlr
paired_head
paired_print "health CSV import, $rows rows" "ours:orvanta (read, dedupe, write the log)" \
  "peer_mlr:mlr --icsv --ojson count"
