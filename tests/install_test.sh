#!/bin/sh
# `cmake --install` into a temporary prefix puts the program and its manual
# page in place, and the installed program converts an example.
#
# usage: install_test.sh CMAKE BUILD_DIR CONFIG SOURCE_DIR
set -u
cmake=$1 build=$2 config=$3 source=$4

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --config "$config" --prefix "$prefix" >"$tmp/log" 2>&1 ||
  { cat "$tmp/log" >&2; fail "cmake --install exited with an error"; }

# tapeloom-run is built only where z80ex and libpng are found.
programs="tapeloom tapeloom-list tapeloom-renum"
[ -x "$build/tapeloom-run" ] && programs="$programs tapeloom-run"
# tapeloom-lsp only where nlohmann-json3-dev is found.
[ -x "$build/tapeloom-lsp" ] && programs="$programs tapeloom-lsp"
for program in $programs; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
  [ -f "$prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is missing"
  cmp -s "$source/doc/$program.1" "$prefix/share/man/man1/$program.1" ||
    fail "the installed manual page differs from doc/$program.1"
done

# Run from another directory, so that nothing of the build tree is at hand.
cd "$tmp" || exit 1
"$prefix/bin/tapeloom" -o hello.tap "$source/examples/hello.bas" ||
  fail "the installed tapeloom failed to convert examples/hello.bas"
head=$(od -An -tx1 -N3 hello.tap | tr -d ' \n')
[ "$head" = 130000 ] || fail "hello.tap begins with '$head', not 13 00 00"
"$prefix/bin/tapeloom-list" hello.tap >hello.bas ||
  fail "the installed tapeloom-list did not list hello.tap back exactly"
grep -q '^10 REM' hello.bas || fail "the listing of hello.tap lacks its line 10"
if [ -x "$prefix/bin/tapeloom-run" ]; then
  # Its loader cache in the temporary folder, not the user's.
  TAPELOOM_CACHE_DIR="$tmp/cache" "$prefix/bin/tapeloom-run" -f 50 hello.tap >run.txt
  [ $? = 3 ] || fail "the installed tapeloom-run did not stop hello.tap at its frame limit"
  [ -n "$(ls "$tmp/cache")" ] || fail "the installed tapeloom-run kept no loader state"
fi
if [ -x "$prefix/bin/tapeloom-lsp" ]; then
  # initialize, shutdown and exit: status 0.
  msg() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
  { msg '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
    msg '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    msg '{"jsonrpc":"2.0","method":"exit"}'; } | "$prefix/bin/tapeloom-lsp" >lsp.out ||
    fail "the installed tapeloom-lsp did not end a session with status 0"
  grep -q '"capabilities"' lsp.out || fail "the installed tapeloom-lsp answered no initialize"
fi
exit 0
