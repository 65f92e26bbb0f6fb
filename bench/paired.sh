# Paired timing for the bench scripts, sourced by them once their temporary folder $work exists
# (". "$root/bench/paired.sh"); it keeps its files in "$work/paired".
#
# paired_run ROUNDS TOOL...
#   Runs each TOOL (a shell function: ours first, then its peers) twice per round as whole
#   processes, once free to use every allowed core and once pinned to one (taskset, the first
#   core the script may use), the order turning by one each round. Each run records its
#   wall-clock seconds, processor seconds (user + system of it and its children) and peak
#   resident memory (the largest process of its tree, KiB), measured by /usr/bin/time around a
#   shell that carries the script's variables and functions. Before and after every timed run it
#   calls the functions paired_before TOOL and paired_after TOOL when the script defines them
#   (fresh output folders, checks); they are not timed. A tool's output of the last run is in
#   "$paired_dir/TOOL.out". A failing tool stops the script with its error output.
# paired_print JOB TOOL:LABEL...
#   Prints a table row per tool: the medians of its four figures (wall with all cores, wall on
#   one core, processor seconds and peak MiB of the free runs) and, for the peers, the median and
#   spread (lowest-highest) of the per-round ratios ours/peer for each (below 1: ours is faster or
#   smaller), plus what paired_note TOOL prints when the script defines it.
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

# The first core this script may run on: the one the pinned runs use.
paired_core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')

paired_environment() { # writes the script's variables and functions for the timed shell
  { declare -p | grep -Ev '^declare -[a-zA-Z]*r' \
      | grep -Ev '^declare -[^ ]* (BASH[A-Z_]*|FUNCNAME|GROUPS|PIPESTATUS|SHLVL|PWD|OLDPWD|RANDOM|SRANDOM|SECONDS|LINENO|HISTCMD|EPOCH[A-Z]*|DIRSTACK|COMP_WORDBREAKS|_)='
    declare -f; } > "$paired_dir/environment.sh"
}

# Locals of the functions below carry the paired_ prefix: the timed shell gets every variable in
# scope, and a local named like one of the script's would stand in for it there.
paired_measure() { # TOOL SUFFIX [PINNING...]: appends wall, processor seconds and peak KiB
  local paired_tool=$1 paired_suffix=$2 paired_wall paired_user paired_system paired_peak
  shift 2
  paired_defined paired_before && paired_before "$paired_tool"
  paired_environment
  "$@" /usr/bin/time -f '%e %U %S %M' -o "$paired_dir/$paired_tool.time" \
    bash -c 'set -euo pipefail; . "$1"; cd "$2"; "$3"' paired "$paired_dir/environment.sh" "$PWD" "$paired_tool" \
    > "$paired_dir/$paired_tool.out" 2> "$paired_dir/$paired_tool.err" || {
    echo "$paired_tool failed:" >&2; cat "$paired_dir/$paired_tool.err" >&2; exit 1; }
  paired_defined paired_after && paired_after "$paired_tool"
  read -r paired_wall paired_user paired_system paired_peak < <(tail -n 1 "$paired_dir/$paired_tool.time")
  echo "$paired_wall" >> "$paired_dir/$paired_tool.wall$paired_suffix"
  awk -v u="$paired_user" -v s="$paired_system" 'BEGIN { printf "%.3f\n", u + s }' \
    >> "$paired_dir/$paired_tool.cpu$paired_suffix"
  echo "$paired_peak" >> "$paired_dir/$paired_tool.peak$paired_suffix"
}

paired_time() { # TOOL: one free run and one pinned to a single core
  paired_measure "$1" ""
  paired_measure "$1" 1 taskset -c "$paired_core"
}

paired_run() { # ROUNDS TOOL...
  local paired_rounds=$1 paired_round paired_k paired_count paired_kind paired_tool
  shift
  [ "$paired_rounds" -ge 5 ] || { echo "at least 5 rounds, not $paired_rounds" >&2; exit 2; }
  paired_count=$#
  local paired_tools=("$@")
  for paired_tool in "${paired_tools[@]}"; do
    for paired_kind in wall cpu peak wall1 cpu1 peak1; do : > "$paired_dir/$paired_tool.$paired_kind"; done
  done
  for paired_round in $(seq 0 $(( paired_rounds - 1 ))); do
    for paired_k in $(seq 0 $(( paired_count - 1 ))); do
      paired_time "${paired_tools[$(( (paired_round + paired_k) % paired_count ))]}"
    done
  done
}

paired_head() {
  printf '| %-34s | %-40s | %8s | %-17s | %8s | %-17s | %8s | %-17s | %8s | %-17s | %s\n' job tool \
    "wall s" "ours/peer" "1-core s" "ours/peer" "CPU s" "ours/peer" "peak MiB" "ours/peer" notes
  printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s\n' ------------------------------------ \
    ------------------------------------------ ---------- ------------------- ---------- ------------------- \
    ---------- ------------------- ---------- ------------------- -------
}

paired_ratio() { # OURS PEER KIND: "median (lowest-highest)" of the per-round ratios
  paste "$paired_dir/$1.$3" "$paired_dir/$2.$3" | awk '{ if ($2 > 0) print $1 / $2 }' > "$paired_dir/ratios"
  [ -s "$paired_dir/ratios" ] || { echo -; return; }
  printf '%.2f (%.2f-%.2f)' "$(paired_median < "$paired_dir/ratios")" "$(sort -g "$paired_dir/ratios" | head -n 1)" \
    "$(sort -g "$paired_dir/ratios" | tail -n 1)"
}

paired_print() { # JOB TOOL:LABEL...
  local job=$1 ours=${2%%:*} entry tool label kind note
  shift
  for entry in "$@"; do
    tool=${entry%%:*}; label=${entry#*:}
    local ratios=(- - - -) i=0
    if [ "$tool" != "$ours" ]; then
      for kind in wall wall1 cpu peak; do ratios[i]=$(paired_ratio "$ours" "$tool" "$kind"); i=$(( i + 1 )); done
    fi
    note=
    paired_defined paired_note && note=$(paired_note "$tool")
    printf '| %-34s | %-40s | %8.3f | %-17s | %8.3f | %-17s | %8.3f | %-17s | %8.1f | %-17s | %s\n' "$job" "$label" \
      "$(paired_median < "$paired_dir/$tool.wall")" "${ratios[0]}" \
      "$(paired_median < "$paired_dir/$tool.wall1")" "${ratios[1]}" \
      "$(paired_median < "$paired_dir/$tool.cpu")" "${ratios[2]}" \
      "$(paired_median < "$paired_dir/$tool.peak" | awk '{ print $1 / 1024 }')" "${ratios[3]}" "$note"
    job=
  done
}
