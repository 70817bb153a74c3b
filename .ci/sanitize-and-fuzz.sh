#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), then a bounded run of the libFuzzer target (build-fuzz).
# Fails on any test failure, sanitizer report or fuzzer finding.
#
# Installs nothing but the clang runtime libraries that libFuzzer needs, and
# only when they are missing. Environment:
#   CXX_CLANG     the clang C++ compiler (default clang++)
#   FUZZ_SECONDS  how long each fuzz worker runs (default 120)
#   FUZZ_WORKERS  parallel fuzz workers (default 4)
#   BUILD_JOBS    parallel build and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

clang=${CXX_CLANG:-clang++}
fuzz_seconds=${FUZZ_SECONDS:-120}
fuzz_workers=${FUZZ_WORKERS:-4}
jobs=${BUILD_JOBS:-$(nproc)}

if ! command -v "$clang" >/dev/null; then
  echo "sanitize-and-fuzz: $clang not found; install clang first" >&2
  exit 1
fi
clang_major=$("$clang" -dumpversion | cut -d. -f1)
runtime=libclang-rt-${clang_major}-dev
if ! dpkg -s "$runtime" >/dev/null 2>&1; then
  echo "sanitize-and-fuzz: installing $runtime (the libFuzzer and sanitizer runtimes)"
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$runtime" ||
    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "$runtime"; }
fi

# 1. The test suite, sanitized.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER="$clang" -DTAPELOOM_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# 2. The fuzzer, on a scratch copy of the seed corpus so that the committed
# corpus stays as it is.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="$clang" -DTAPELOOM_FUZZ=ON -DTAPELOOM_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target tapeloom_fuzz
fuzzer=$PWD/build-fuzz/fuzz/tapeloom_fuzz

work=$(mktemp -d "$PWD/build-fuzz/run.XXXXXX")
mkdir "$work/corpus" "$work/artifacts"
cp fuzz/corpus/* "$work/corpus/"
echo "sanitize-and-fuzz: fuzzing for ${fuzz_seconds}s with $fuzz_workers workers in $work"
status=0
(
  cd "$work"
  "$fuzzer" -jobs="$fuzz_workers" -workers="$fuzz_workers" \
    -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" corpus >fuzz.log 2>&1
) || status=$?

shopt -s nullglob
logs=("$work"/fuzz-*.log)
findings=("$work"/artifacts/*)
executions=0
for log in "${logs[@]}"; do
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  executions=$((executions + ${n:-0}))
done

failed=0
if [ "$status" -ne 0 ]; then
  echo "sanitize-and-fuzz: the fuzzer ended with status $status" >&2
  failed=1
fi
if [ ${#findings[@]} -gt 0 ]; then
  echo "sanitize-and-fuzz: findings:" >&2
  printf '  %s\n' "${findings[@]}" >&2
  failed=1
fi
for log in "${logs[@]}"; do
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|property violated:' "$log"; then
    echo "sanitize-and-fuzz: report in $log:" >&2
    grep -E -A40 '^==[0-9]+==ERROR|runtime error:|property violated:' "$log" | head -n 80 >&2
    failed=1
  fi
done
if [ "${#logs[@]}" -eq 0 ] || [ "$executions" -eq 0 ]; then
  echo "sanitize-and-fuzz: the fuzzer ran no inputs" >&2
  failed=1
fi

echo "sanitize-and-fuzz: $executions inputs executed by $fuzz_workers workers in ${fuzz_seconds}s each"
if [ "$failed" -ne 0 ]; then
  echo "sanitize-and-fuzz: FAILED; the inputs that fail are kept in $work/artifacts" >&2
  exit 1
fi
rm -rf "$work"
