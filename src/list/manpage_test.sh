#!/bin/sh
# The lister's manual page renders without a single warning, and its
# synopsis shows the usage line of the program's own usage text.
#
# usage: manpage_test.sh PAGE TAPELOOM_LIST
#   Without groff the test is skipped (exit 77), except with CI=true, where a
#   missing groff is a failure.
set -u
page=$1 lister=$2

groff=$(command -v groff 2>/dev/null || true)
if [ -z "$groff" ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: groff is not installed (CI=true)" >&2
    exit 1
  fi
  echo "SKIP: groff is not installed" >&2
  exit 77
fi

status=0
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

for device in utf8 ascii; do
  if ! "$groff" -man -T"$device" -ww -z "$page" >"$tmp/out" 2>"$tmp/err"; then
    echo "FAIL: groff -T$device exited with an error" >&2
    status=1
  fi
  if [ -s "$tmp/err" ]; then
    echo "FAIL: groff -T$device warned:" >&2
    cat "$tmp/err" >&2
    status=1
  fi
done

if command -v man >/dev/null 2>&1; then
  if ! MANWIDTH=80 man --warnings -l "$page" >"$tmp/out" 2>"$tmp/err"; then
    echo "FAIL: man -l exited with an error" >&2
    status=1
  fi
  if [ -s "$tmp/err" ]; then
    echo "FAIL: man -l warned:" >&2
    cat "$tmp/err" >&2
    status=1
  fi
fi

"$groff" -man -Tascii -P-cbou "$page" >"$tmp/page" 2>/dev/null
"$lister" -h >"$tmp/usage" 2>/dev/null
line=$(sed -n 's/^usage: //p' "$tmp/usage")
if [ -z "$line" ]; then
  echo "FAIL: no usage line from $lister -h" >&2
  status=1
elif ! grep -qF -- "$line" "$tmp/page"; then
  echo "FAIL: the synopsis lacks the usage line: $line" >&2
  status=1
fi

exit $status
