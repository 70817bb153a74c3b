#!/bin/sh
# The manual page renders without a single warning, and its synopsis shows
# the same usage lines as the program's own usage text.
#
# usage: manpage_test.sh PAGE GROFF PROGRAM
#   GROFF may be empty or end in NOTFOUND: then the test is skipped (exit 77),
#   except with CI=true, where a missing groff is a failure.
set -u
page=$1 groff=$2 program=$3

case "$groff" in
  "" | *NOTFOUND) groff=$(command -v groff 2>/dev/null || true) ;;
esac
. "$(dirname "$0")/missing.sh"
[ -n "$groff" ] || missing "groff is not installed"

status=0
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# Both the terminal devices a reader is likely to get.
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

# man -l goes through the reader's own pipeline; check it too where it exists.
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

# The synopsis against the usage text: "usage: " and the indentation removed.
"$groff" -man -Tascii -P-cbou "$page" >"$tmp/page" 2>/dev/null
"$program" -h >"$tmp/usage" 2>/dev/null
grep '\[-' "$tmp/usage" | sed -e 's/^usage: //' -e 's/^ *//' >"$tmp/lines"
if [ ! -s "$tmp/lines" ]; then
  echo "FAIL: no usage lines from $program -h" >&2
  status=1
fi
while IFS= read -r line; do
  if ! grep -qF -- "$line" "$tmp/page"; then
    echo "FAIL: the synopsis lacks the usage line: $line" >&2
    status=1
  fi
done <"$tmp/lines"

exit $status
