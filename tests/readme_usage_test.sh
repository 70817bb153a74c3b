#!/bin/sh
# The README shows a program's usage lines as the program prints them.
#
# usage: readme_usage_test.sh PROGRAM NAME README
#   PROGRAM is the built program, NAME the name it is called by.
#
# The program's lines are those of its usage text from "usage:" to the
# first empty line. In the README, wherever they stand (indented, in a
# fenced block, after "usage: " or a "$ " prompt), a group of usage lines
# starts with a line that begins with NAME and " [", and goes on with the
# lines that begin with "[" or with NAME and " --". Every such group must be
# the program's lines, and there must be one. Indentation, "usage: " and a
# prompt are not compared.
set -u
program=$1 name=$2 readme=$3

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

"$program" -h 2>/dev/null | awk '/^usage: /{on=1} on && /^$/{exit} on' |
  sed -e 's/^usage: //' -e 's/^ *//' >"$tmp/program"
if [ ! -s "$tmp/program" ]; then
  echo "FAIL: no usage lines from $name -h" >&2
  exit 1
fi

# Each group into a file of its own: group.1, group.2, ...
awk -v name="$name" -v dir="$tmp" '
  {
    t = $0
    sub(/^[ \t>]*/, "", t)
    sub(/^(usage: |\$ )/, "", t)
    if (index(t, name " [") == 1) {
      n++
      file = dir "/group." n
      print t > file
      grouped = 1
      next
    }
    if (grouped && (index(t, "[") == 1 || index(t, name " --") == 1)) {
      print t > file
      next
    }
    grouped = 0
  }' "$readme"

status=0
found=0
for group in "$tmp"/group.*; do
  [ -e "$group" ] || continue
  found=1
  if ! cmp -s "$tmp/program" "$group"; then
    echo "FAIL: the README's usage lines of $name differ from the program's:" >&2
    diff "$tmp/program" "$group" >&2
    status=1
  fi
done
if [ "$found" = 0 ]; then
  echo "FAIL: the README shows no usage lines of $name" >&2
  status=1
fi
exit $status
