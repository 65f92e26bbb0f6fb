# Paired timing for the bench scripts, sourced by them once their temporary folder $work exists
# (". "$root/bench/paired.sh"); it keeps its files in "$work/paired".
#
# paired_run ROUNDS TOOL...
#   Runs each TOOL (a shell function: ours first, then its peers) once per round as whole
#   processes, the order turning by one each round, and records its wall-clock and processor
#   seconds (user + system of it and its children). Before and after every timed run it calls
#   the functions paired_before TOOL and paired_after TOOL when the script defines them (fresh
#   output folders, checks); they are not timed. A tool's output of the last round is in
#   "$paired_dir/TOOL.out". A failing tool stops the script with its error output.
# paired_print JOB TOOL:LABEL...
#   Prints a table row per tool: the medians of its wall-clock and processor seconds and, for
#   the peers, the median and spread (lowest-highest) of the per-round ratios ours/peer (below 1:
#   ours is faster), plus what paired_note TOOL prints when the script defines it.
# paired_usage TOOL COMMAND...
#   Runs the command under /usr/bin/time, for a tool's function: its peak resident KiB and file
#   system outputs (512-byte blocks) go to "$paired_dir/TOOL.usage" ("KIB BLOCKS").
# paired_head prints the table's header.
# paired_median reads numbers, one a line, and prints their median.

paired_dir=$work/paired
mkdir -p "$paired_dir"

paired_median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2];
    else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

paired_usage() { # TOOL COMMAND...
  local tool=$1
  shift
  /usr/bin/time -f '%M %O' -o "$paired_dir/$tool.usage" "$@"
}

paired_defined() { [ "$(type -t "$1")" = function ]; }

paired_time() { # TOOL: appends its wall and processor seconds
  local tool=$1 TIMEFORMAT='%3R %3U %3S' times wall user system
  paired_defined paired_before && paired_before "$tool"
  times=$({ time "$tool" > "$paired_dir/$tool.out" 2> "$paired_dir/$tool.err"; } 2>&1) || {
    echo "$tool failed:" >&2; cat "$paired_dir/$tool.err" >&2; exit 1; }
  paired_defined paired_after && paired_after "$tool"
  read -r wall user system <<< "$times"
  echo "$wall" >> "$paired_dir/$tool.wall"
  awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f\n", u + s }' >> "$paired_dir/$tool.cpu"
}

paired_run() { # ROUNDS TOOL...
  local rounds=$1 round k count
  shift
  [ "$rounds" -ge 5 ] || { echo "at least 5 rounds, not $rounds" >&2; exit 2; }
  count=$#
  local tools=("$@")
  for tool in "${tools[@]}"; do : > "$paired_dir/$tool.wall"; : > "$paired_dir/$tool.cpu"; done
  for round in $(seq 0 $(( rounds - 1 ))); do
    for k in $(seq 0 $(( count - 1 ))); do
      paired_time "${tools[$(( (round + k) % count ))]}"
    done
  done
}

paired_head() {
  printf '| %-34s | %-46s | %8s | %-17s | %8s | %-17s | %s\n' job tool "wall s" "wall ours/peer" "CPU s" \
    "CPU ours/peer" notes
  printf '|%s|%s|%s|%s|%s|%s|%s\n' ------------------------------------ ------------------------------------------------ \
    ---------- ------------------- ---------- ------------------- -------
}

paired_ratio() { # OURS PEER KIND: "median (lowest-highest)" of the per-round ratios
  paste "$paired_dir/$1.$3" "$paired_dir/$2.$3" | awk '{ if ($2 > 0) print $1 / $2 }' > "$paired_dir/ratios"
  [ -s "$paired_dir/ratios" ] || { echo -; return; }
  printf '%.2f (%.2f-%.2f)' "$(paired_median < "$paired_dir/ratios")" "$(sort -g "$paired_dir/ratios" | head -n 1)" \
    "$(sort -g "$paired_dir/ratios" | tail -n 1)"
}

paired_print() { # JOB TOOL:LABEL...
  local job=$1 ours=${2%%:*} entry tool label wall cpu note
  shift
  for entry in "$@"; do
    tool=${entry%%:*}; label=${entry#*:}
    wall=- cpu=- note=
    [ "$tool" = "$ours" ] || { wall=$(paired_ratio "$ours" "$tool" wall); cpu=$(paired_ratio "$ours" "$tool" cpu); }
    paired_defined paired_note && note=$(paired_note "$tool")
    printf '| %-34s | %-46s | %8.3f | %-17s | %8.3f | %-17s | %s\n' "$job" "$label" \
      "$(paired_median < "$paired_dir/$tool.wall")" "$wall" "$(paired_median < "$paired_dir/$tool.cpu")" "$cpu" "$note"
    job=
  done
}
