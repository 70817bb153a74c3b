#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), then a bounded run of each libFuzzer target (build-fuzz):
# the converter's, the lister's, the renumberer's and the language server's.
# Fails on any test failure, sanitizer report or fuzzer finding.
#
# Installs nothing but the clang runtime libraries that libFuzzer needs, and
# only when they are missing. Environment:
#   CXX_CLANG     the clang C++ compiler (default clang++)
#   FUZZ_SECONDS  how long each fuzz worker of each target runs (default 60;
#                 the renumberer's, which shares the converter's reading,
#                 and the language server's get a third of it)
#   FUZZ_WORKERS  parallel fuzz workers (default 4)
#   BUILD_JOBS    parallel build and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

clang=${CXX_CLANG:-clang++}
fuzz_seconds=${FUZZ_SECONDS:-60}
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

# 2. The fuzzers, each on a scratch copy of its seed corpus so that the
# committed corpus stays as it is: tapeloom_fuzz (the converter, seeds in
# fuzz/corpus) and tapeloom_list_fuzz (the lister, seeds in fuzz/list_corpus).
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="$clang" -DTAPELOOM_FUZZ=ON -DTAPELOOM_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target tapeloom_fuzz tapeloom_list_fuzz tapeloom_renum_fuzz tapeloom_lsp_fuzz

failed=0
# Runs fuzz target $1 on the seeds in folder $2 (for $3 seconds, default
# FUZZ_SECONDS) and checks it the same way
# for every target: its status, findings, sanitizer and property reports,
# and that it ran inputs at all. Sets failed=1 on any of them.
fuzz_target() {
  local name=$1 seeds=$2 seconds=${3:-$fuzz_seconds}
  local fuzzer=$PWD/build-fuzz/fuzz/$name
  local work
  work=$(mktemp -d "$PWD/build-fuzz/run-$name.XXXXXX")
  mkdir "$work/corpus" "$work/artifacts"
  cp "$seeds"/* "$work/corpus/"
  echo "sanitize-and-fuzz: fuzzing $name for ${seconds}s with $fuzz_workers workers in $work"
  local status=0
  (
    cd "$work"
    "$fuzzer" -jobs="$fuzz_workers" -workers="$fuzz_workers" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" corpus >fuzz.log 2>&1
  ) || status=$?

  shopt -s nullglob
  local logs=("$work"/fuzz-*.log)
  local findings=("$work"/artifacts/*)
  local executions=0 n log
  for log in "${logs[@]}"; do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    executions=$((executions + ${n:-0}))
  done

  local bad=0
  if [ "$status" -ne 0 ]; then
    echo "sanitize-and-fuzz: $name ended with status $status" >&2
    bad=1
  fi
  if [ ${#findings[@]} -gt 0 ]; then
    echo "sanitize-and-fuzz: $name findings:" >&2
    printf '  %s\n' "${findings[@]}" >&2
    bad=1
  fi
  for log in "${logs[@]}"; do
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|property violated:' "$log"; then
      echo "sanitize-and-fuzz: report in $log:" >&2
      grep -E -A40 '^==[0-9]+==ERROR|runtime error:|property violated:' "$log" | head -n 80 >&2
      bad=1
    fi
  done
  if [ "${#logs[@]}" -eq 0 ] || [ "$executions" -eq 0 ]; then
    echo "sanitize-and-fuzz: $name ran no inputs" >&2
    bad=1
  fi

  echo "sanitize-and-fuzz: $name: $executions inputs executed by $fuzz_workers workers in ${seconds}s each"
  if [ "$bad" -ne 0 ]; then
    echo "sanitize-and-fuzz: $name FAILED; the inputs that fail are kept in $work/artifacts" >&2
    failed=1
  else
    rm -rf "$work"
  fi
}

fuzz_target tapeloom_fuzz fuzz/corpus
fuzz_target tapeloom_list_fuzz fuzz/list_corpus
fuzz_target tapeloom_renum_fuzz fuzz/renum_corpus $(((fuzz_seconds + 2) / 3))
fuzz_target tapeloom_lsp_fuzz fuzz/lsp_corpus $(((fuzz_seconds + 2) / 3))
exit "$failed"
