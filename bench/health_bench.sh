#!/usr/bin/env bash
# Times the health log's CSV import (read, dedupe and one write of the log) on a generated
# table of blood-pressure, glucose and weight rows with quoted notes, against Miller reading
# the same table ("mlr --icsv --ojson count", its parse as the ceiling). For each: seconds and
# peak resident memory, then the ratio of ours to Miller's. Prints a table; asserts nothing.
# Not run by ctest.
#
#   bench/health_bench.sh [--rows N] [--build DIR]
#
# Defaults: 100,000 rows. Without Miller installed its row is left out with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
rows=100000
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) rows=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--rows N] [--build DIR]" >&2; exit 2 ;;
  esac
done

bench=$build/bin/health_bench
"$root/scripts/install-deps" --bench
ORVANTA_BUILD_DIR=$build "$root/scripts/build" health_bench
[ -x "$bench" ] || { echo "no $bench: build it with scripts/build health_bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run scripts/install-deps --bench" >&2; exit 1; }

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

# run COMMAND...: seconds and peak KiB of one command under /usr/bin/time, its output in $work/out.txt.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > "$work/out.txt" 2> "$work/err.txt" || {
    echo "$1 failed:" >&2; cat "$work/err.txt" >&2; return 1; }
  read -r seconds peak < "$work/time.txt"
}

printf '%s rows, %s bytes\n\n' "$rows" "$bytes"
printf '%-34s %9s %12s %8s\n' "program" "seconds" "peak MiB" "ratio"

run "$bench" "$table" "$work/store"
ours=$seconds
read -r added duplicated skipped < "$work/out.txt"
printf '%-34s %9s %12.1f %8s\n' "health import (ours)" "$seconds" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "1.00"

if command -v mlr >/dev/null; then
  run mlr --icsv --ojson count "$table"
  ratio=$(awk -v a="$ours" -v b="$seconds" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-34s %9s %12.1f %8s\n' "mlr --icsv --ojson count" "$seconds" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$ratio"
  printf '\nratio = our seconds / Miller seconds; Miller counted %s records\n' \
    "$(tr -dc '0-9' < "$work/out.txt")"
else
  echo "(Miller is not installed: run scripts/install-deps --bench)"
fi
printf 'import: %s added, %s duplicated, %s skipped\n' "$added" "$duplicated" "$skipped"
