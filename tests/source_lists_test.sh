#!/bin/sh
# Every C++ source file of the tree is named in the list file of its folder
# (CMakeLists.txt), so that none is left out of the build, nor a test out of
# the suite, when a file is added without its list file.
#
# usage: source_lists_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1

status=0
for file in $(find src tests bench fuzz -name '*.cc' | sort); do
  list=$(dirname "$file")/CMakeLists.txt
  name=$(basename "$file")
  if [ ! -f "$list" ]; then
    echo "FAIL: $file: its folder has no CMakeLists.txt" >&2
    status=1
  elif ! grep -Eq "(^|[[:space:]/(])$name([[:space:])]|\$)" "$list"; then
    echo "FAIL: $file is not named in $list" >&2
    status=1
  fi
done
exit $status
