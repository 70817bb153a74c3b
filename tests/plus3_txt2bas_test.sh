#!/bin/sh
# The +3DOS file of tapeloom -3 against one written by an independent tool,
# txt2bas (npm package, pinned by .ci/run), for the same program:
#
#   - with an auto-start line, the whole file (header and program) must be
#     the same bytes;
#   - without one, txt2bas stores 0 as the auto-start word where the +3 and
#     the tape header keep 32768 (0x8000) for "none": every other header
#     byte but the checksum must be the same, ours must hold 00 80 there and
#     its checksum must be the sum of its bytes 0 to 126;
#   - tapeloom-list must list txt2bas's file with status 0, as it lists ours.
#
# The programs are examples whose bytes both tools agree on.
#
# usage: plus3_txt2bas_test.sh TAPELOOM TAPELOOM_LIST EXAMPLES_DIR TXT2BAS
# TAPELOOM_TXT2BAS in the environment, where set, is taken for TXT2BAS.
# Without txt2bas the test is skipped (exit 77), but it fails when CI=true.
set -u
tapeloom=$1 lister=$2 examples=$3 txt2bas=${TAPELOOM_TXT2BAS:-$4}

. "$(dirname "$0")/missing.sh"
[ -x "$txt2bas" ] || missing "txt2bas not found at $txt2bas (.ci/run installs it: npm install txt2bas@1.22.3, or set TAPELOOM_TXT2BAS)"

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
hex() { od -An -v -tx1 "$@" | tr -s ' \n' '  '; }

for name in hello streams; do
  src="$examples/$name.bas"
  # With an auto-start line: the same file.
  "$txt2bas" -A 10 -i "$src" -o "$tmp/theirs.bas" || { fail "$name: txt2bas failed"; continue; }
  "$tapeloom" -3 -a 10 -o "$tmp/ours.bas" "$src" || { fail "$name: tapeloom -3 failed"; continue; }
  if ! cmp "$tmp/theirs.bas" "$tmp/ours.bas"; then
    fail "$name: the +3DOS files differ: txt2bas $(hex -N 24 "$tmp/theirs.bas"), ours $(hex -N 24 "$tmp/ours.bas")"
  else
    echo "ok: $name -a 10: the same $(wc -c <"$tmp/ours.bas") bytes as txt2bas"
  fi
  "$lister" "$tmp/theirs.bas" >"$tmp/theirs.list" 2>"$tmp/err" || fail "$name: tapeloom-list of txt2bas's file: status $?: $(cat "$tmp/err")"
  "$lister" "$tmp/ours.bas" >"$tmp/ours.list" 2>&1
  cmp -s "$tmp/theirs.list" "$tmp/ours.list" || fail "$name: tapeloom-list lists txt2bas's file otherwise than ours"

  # Without one: all but the auto-start word and the checksum.
  "$txt2bas" -i "$src" -o "$tmp/theirs.bas" || { fail "$name: txt2bas failed"; continue; }
  "$tapeloom" -3 -o "$tmp/ours.bas" "$src" || { fail "$name: tapeloom -3 failed"; continue; }
  for f in theirs ours; do
    { head -c 18 "$tmp/$f.bas"; tail -c +21 "$tmp/$f.bas" | head -c 107; tail -c +129 "$tmp/$f.bas"; } >"$tmp/$f.rest"
  done
  word=$(hex -j 18 -N 2 "$tmp/ours.bas")
  sum=$(od -An -v -tu1 -N 127 "$tmp/ours.bas" | tr -s ' \n' '\n\n' | awk '{ s += $1 } END { print s % 256 }')
  stored=$(od -An -tu1 -j 127 -N 1 "$tmp/ours.bas" | tr -d ' ')
  if ! cmp -s "$tmp/theirs.rest" "$tmp/ours.rest"; then
    fail "$name: without -a the files differ beyond the auto-start word"
  elif [ "$word" != " 00 80 " ]; then
    fail "$name: without -a our auto-start word is$word, not 00 80"
  elif [ "$sum" != "$stored" ]; then
    fail "$name: our checksum is $stored, the header's bytes sum to $sum"
  else
    echo "ok: $name without -a: as txt2bas but 32768 for no auto-start line, checksum $stored"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
