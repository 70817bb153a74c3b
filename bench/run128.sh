#!/usr/bin/env bash
# Times a whole tapeloom-run -m 128 -f 500 of a PLAY loop: the 128 booted
# to its menu, the Tape Loader chosen and the tape loaded through the ROM,
# RUN typed in 128 BASIC, then 500 frames of PLAY (the sound chip written
# and ignored). Prints the median; the target is at most 150 ms.
#
# usage: bench/run128.sh [-b build_dir] [-r runs]
#   -b  the build directory holding tapeloom and tapeloom-run (default:
#       build-bench beside this script's directory)
#   -r  timed runs (default 100), after 10 warm-ups
#
# The ROMs are TAPELOOM_ROM128_0 and TAPELOOM_ROM128_1, else the test ROMs
# beside the source tree (../shared/roms/128-0.rom and 128-1.rom).
# hyperfine (the Debian package) is used when present (-N, no shell);
# otherwise a loop reads bash's microsecond clock around each run.

set -eu

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build-bench"
runs=100
while getopts "b:r:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) echo "usage: $0 [-b build_dir] [-r runs]" >&2; exit 2 ;;
  esac
done
rom0=${TAPELOOM_ROM128_0:-$here/../../shared/roms/128-0.rom}
rom1=${TAPELOOM_ROM128_1:-$here/../../shared/roms/128-1.rom}
for file in "$build/tapeloom" "$build/tapeloom-run" "$rom0" "$rom1"; do
  if [ ! -e "$file" ]; then
    echo "$0: $file is missing" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '10 PLAY "cdefgab","egbdfac","gdfaceg"\n20 GO TO 10\n' >"$work/play.bas"
"$build/tapeloom" -o "$work/play.tap" "$work/play.bas" 2>/dev/null
run=("$build/tapeloom-run" -m 128 -R "$rom0" -R "$rom1" -f 500 "$work/play.tap")
first=$("${run[@]}" | head -n 1 || true)
if [ "$first" != "(still running after 500 frames)" ]; then
  echo "$0: the run gave \"$first\", not 500 frames of the loop" >&2
  exit 1
fi

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine -N -i --warmup 10 -r "$runs" --export-json "$work/times.json" "${run[*]}" >/dev/null
  median=$(python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' \
    "$work/times.json")
else
  times=()
  for ((i = 0; i < 10 + runs; i++)); do
    start=$EPOCHREALTIME
    "${run[@]}" >/dev/null || true
    end=$EPOCHREALTIME
    if ((i >= 10)); then times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }')"); fi
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)]}')
fi
echo "tapeloom-run -m 128 -f 500, PLAY loop: median $median ms (target 150 ms)"
awk -v m="$median" 'BEGIN { exit !(m <= 150) }'
