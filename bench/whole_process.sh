#!/usr/bin/env bash
# Times the whole process: tapeloom converting the generated program at the
# image limit (32767 bytes) into a .tap file, against `cat` of the same file,
# which is the floor: starting a process and reading the file. Prints the
# median of each and their ratio; the target is a ratio of at most 1.5. For
# reference it also times tapeloom on an empty source, which is its own
# start-up and the writing of a 25-byte tape image.
#
# usage: bench/whole_process.sh [-b build_dir] [-r runs] [-k rounds] [-l] [-L] [-c]
#   -b  the build directory holding tapeloom and bench/tapeloom_make_program
#       (default: build-bench beside this script's directory)
#   -r  timed runs of each command (default 500), besides a warm-up of 50
#   -k  rounds the runs are split into (default 10); see below
#   -l  the labels-mode program (499 labels) instead of the numbered one
#   -L  time with a loop of this script's own even when hyperfine is there
#   -c  also time the conversion with the syntax check (tapeloom -c), and
#       print what the check adds (the target: at most 30%)
#
# On a machine that others use, the load drifts; so the commands take turns,
# and the medians are those of all runs together. hyperfine (the Debian
# package) is used when present, without a shell in between (-N), once per
# round with every command. The loop of its own alternates the commands run
# by run and reads bash's microsecond clock, so no extra process is started
# inside a timing; what the shell does to start a command is in every figure
# alike.

set -eu

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build-bench"
runs=500
rounds=10
kind=numbered
mode_flag=
own_loop=0
with_check=0
while getopts "b:r:k:lLc" opt; do
  case $opt in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    k) rounds=$OPTARG ;;
    l) kind=labels; mode_flag=-l ;;
    L) own_loop=1 ;;
    c) with_check=1 ;;
    *) echo "usage: $0 [-b build_dir] [-r runs] [-k rounds] [-l] [-L] [-c]" >&2; exit 2 ;;
  esac
done
warmup=50

tapeloom="$build/tapeloom"
make_program="$build/bench/tapeloom_make_program"
for tool in "$tapeloom" "$make_program"; do
  if [ ! -x "$tool" ]; then
    echo "$0: $tool is missing; build first: cmake --build $build" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/near_limit.bas"
output="$work/near_limit.tap"
"$make_program" "$kind" "$program"
"$tapeloom" $mode_flag -o "$output" "$program"
size=$(wc -c < "$output" | tr -d ' ')
if [ "$size" -ne $((25 + 32767)) ]; then
  echo "$0: expected a tape image of $((25 + 32767)) bytes, got $size" >&2
  exit 1
fi

empty="$work/empty.bas"
: > "$empty"
floor_cmd="cat $program"
run_cmd="$tapeloom $mode_flag -o $output $program"
start_cmd="$tapeloom $mode_flag -o $work/empty.tap $empty"
check_cmd="$tapeloom -c $mode_flag -o $output $program"
if [ "$with_check" -eq 1 ] && ! $check_cmd; then
  echo "$0: the syntax check refuses the generated program" >&2
  exit 1
fi

echo "program: $kind mode, $(wc -c < "$program" | tr -d ' ') bytes of source," \
     "$(wc -l < "$program" | tr -d ' ') lines, image 32767 bytes"
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //')"

# Median of the numbers (one a line) on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

if [ "$own_loop" -eq 0 ] && command -v hyperfine > /dev/null 2>&1; then
  per_round=$(( (runs + rounds - 1) / rounds ))
  echo "timing: hyperfine -N, $rounds rounds of $per_round runs of each command, $warmup warm-up runs"
  : > "$work/floor"
  : > "$work/conv"
  : > "$work/start"
  : > "$work/check"
  extra=()
  if [ "$with_check" -eq 1 ]; then extra=("$check_cmd"); fi
  for ((k = 0; k < rounds; k++)); do
    if ! hyperfine -N --style none --warmup $((k == 0 ? warmup : 5)) --runs "$per_round" \
        --export-json "$work/times.json" "$floor_cmd" "$run_cmd" "$start_cmd" "${extra[@]}" \
        > "$work/hyperfine.log" 2>&1; then
      cat "$work/hyperfine.log" >&2
      exit 1
    fi
    # The results come in the order of the commands, each with its "times".
    awk -v dir="$work" '
      /"times": \[/ { n++; inside = 1; next }
      inside && /\]/ { inside = 0; next }
      inside { gsub(/[ ,]/, ""); print > (dir "/" (n == 1 ? "floor" : n == 2 ? "conv" : n == 3 ? "start" : "check") ".round") }
    ' "$work/times.json"
    for f in floor conv start; do cat "$work/$f.round" >> "$work/$f"; done
    if [ "$with_check" -eq 1 ]; then cat "$work/check.round" >> "$work/check"; fi
  done
  floor=$(median < "$work/floor")
  conv=$(median < "$work/conv")
  start=$(median < "$work/start")
  if [ "$with_check" -eq 1 ]; then checked=$(median < "$work/check"); fi
else
  if [ -z "${EPOCHREALTIME:-}" ]; then
    echo "$0: needs bash 5 (EPOCHREALTIME) for its own loop" >&2
    exit 1
  fi
  echo "timing: own loop, $warmup warm-up and $runs timed runs each, alternating"
  : > "$work/floor"
  : > "$work/conv"
  : > "$work/start"
  : > "$work/check"
  for ((i = 0; i < warmup + runs; i++)); do
    t0=$EPOCHREALTIME
    cat "$program" > /dev/null
    t1=$EPOCHREALTIME
    "$tapeloom" $mode_flag -o "$output" "$program"
    t2=$EPOCHREALTIME
    "$tapeloom" $mode_flag -o "$work/empty.tap" "$empty" 2>/dev/null  # its warning: an empty program
    t3=$EPOCHREALTIME
    if [ "$with_check" -eq 1 ]; then $check_cmd; fi
    t4=$EPOCHREALTIME
    if [ "$i" -ge "$warmup" ]; then
      echo "$t0 $t1" >> "$work/floor"
      echo "$t1 $t2" >> "$work/conv"
      echo "$t2 $t3" >> "$work/start"
      echo "$t3 $t4" >> "$work/check"
    fi
  done
  # EPOCHREALTIME may use a comma as its decimal sign.
  floor=$(tr ',' '.' < "$work/floor" | awk '{ print $2 - $1 }' | median)
  conv=$(tr ',' '.' < "$work/conv" | awk '{ print $2 - $1 }' | median)
  start=$(tr ',' '.' < "$work/start" | awk '{ print $2 - $1 }' | median)
  if [ "$with_check" -eq 1 ]; then checked=$(tr ',' '.' < "$work/check" | awk '{ print $2 - $1 }' | median); fi
fi

awk -v f="$floor" -v c="$conv" -v s="$start" 'BEGIN {
  printf "median, cat (floor):            %8.3f ms\n", f * 1000
  printf "median, tapeloom to .tap:       %8.3f ms\n", c * 1000
  printf "median, tapeloom, empty source: %8.3f ms (its start-up, for reference)\n", s * 1000
  r = c / f
  printf "ratio:                          %8.2f (target: at most 1.5, %s)\n", r, r <= 1.5 ? "met" : "not met"
}'
if [ "$with_check" -eq 1 ]; then
  awk -v c="$conv" -v k="$checked" 'BEGIN {
    printf "median, tapeloom -c to .tap:    %8.3f ms\n", k * 1000
    r = (k - c) / c * 100
    printf "the check adds:                 %7.1f %% (target: at most 30%%, %s)\n", r, r <= 30 ? "met" : "not met"
  }'
fi
