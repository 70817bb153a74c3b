# Sourced by the test scripts. `missing WHAT...` ends a test whose tool or
# file is not there: skipped (status 77, which ctest counts as skipped), but
# failed under CI=true, where everything the tests need is installed.
missing() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $*" >&2
    exit 1
  fi
  echo "SKIP: $*" >&2
  exit 77
}
