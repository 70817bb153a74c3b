#!/usr/bin/env bash
# The real-client test: every example program is converted by tapeloom and
# read back by two independent tools from Debian's fuse-emulator-utils:
#
#   tzxlist    must find exactly two blocks (header and data) and report the
#              checksum of both as PASS; with -a its auto-start line must be
#              in the header;
#   listbasic  must print a listing equal to the source, compared after
#              normalising both sides: all blanks and tabs removed and every
#              letter lower-cased.
#
# With TAPELOOM_LIST given, our own lister must list the same tape with exit
# status 0 (every line comes back identical), and its listing, comment lines
# left out, must agree with that of listbasic, normalised alike.
#
# usage: real_client_test.sh TAPELOOM EXAMPLES_DIR [TAPELOOM_LIST]
#
# Examples are examples/*.bas (numbered mode) and examples/*.lbas (labels
# mode). A first line of the form
#     # tapeloom -l -a @start          or    # convert with: tapeloom -l -s 100
# gives the options to convert with: everything after the word "tapeloom".
# An .lbas file without such a line is converted with -l. "-o" and its
# argument are ignored (the test chooses the output), "-r" is refused (the
# tools read tape images).
#
# How the source side is turned into the expected listing:
#   - '#' comment lines and empty lines are dropped and continuation lines
#     joined, as tapeloom's reader does;
#   - numbered mode: the line number is read as a number (leading zeros and
#     blanks go);
#   - labels mode: lines are numbered from -s (10) in steps of -i (2), label
#     definitions are taken off, label-only lines name the next line, and
#     every reference "@name" (the name running up to a blank, ':' or the end
#     of the line) outside a REM comment is replaced by its line number; an
#     '@' after a backslash is no reference. Names holding other characters
#     that end a reference (a keyword directly after the name, say) are not
#     modelled: write references followed by a blank, ':' or the line end;
#   - the escape "\@" becomes '@': listbasic prints the byte 0x40 plainly,
#     while every other escape (\a to \u, \*, \\ and the block graphics) is
#     printed back in the source's own spelling. Inside strings \t and \u
#     are printed so; outside strings listbasic shows the codes 0xA3 and 0xA4
#     as the 128K keywords SPECTRUM and PLAY, so write those two UDGs inside
#     strings only;
#   - a REM comment is stored as typed, so a backslash in it is printed as
#     "\\" by listbasic: keep backslashes out of comments;
#   - RANDOMISE is listed as RANDOMIZE: spell it with a z.
#
# A whole game tape is checked too: the standard loader with a SCREEN$ (-S)
# and two CODE blocks (-b, one address given in hexadecimal). tzxlist must
# find all eight blocks with every checksum PASS, and show each added block
# with its name, kind, address and length and the third header word 32768;
# listbasic must list the loader. With TAPELOOM_LIST given, the tape is
# taken apart with tapeloom-list -x, and the shell runs the printed command:
# it must write the same bytes, which tzxlist shows alike.
#
# Each example and the game tape are written as TZX images too: tzxlist must
# show them as it shows the .TAP (the same blocks and checksums), our lister
# must list them alike, and -x of the game TZX rebuild the game's .TAP.
#
# The tools missing: the test is skipped (exit 77), but it fails when CI=true.

set -u

tapeloom=${1:?usage: real_client_test.sh TAPELOOM EXAMPLES_DIR}
examples=${2:?usage: real_client_test.sh TAPELOOM EXAMPLES_DIR}
lister=${3:-}

absent=()
for tool in tzxlist listbasic; do
  command -v "$tool" >/dev/null 2>&1 || absent+=("$tool")
done
. "$(dirname "$0")/missing.sh"
[ ${#absent[@]} -eq 0 ] || missing "${absent[*]} not found; install the package fuse-emulator-utils"

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# A lister built without libspectrum reads no TZX image: the checks of our
# lister on TZX images are left out then (tzxlist's stay).
tzx_lister=$lister
if [ -n "$lister" ]; then
  printf 'ZXTape!\032\001\024' >"$tmp/probe.tzx"
  if "$lister" "$tmp/probe.tzx" 2>&1 | grep -q 'built without it'; then
    tzx_lister=
    echo "note: tapeloom-list was built without libspectrum: its TZX checks are left out"
  fi
fi

failures=0
count=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Prints the expected listing of a source: "NUMBER BODY" for each program
# line. Arguments: the source, labels mode (0 or 1), start, increment.
expected_listing() {
  awk -v labels="$2" -v start="$3" -v incr="$4" '
    function lstrip(s) { sub(/^[ \t\n\v\f\r]+/, "", s); return s }
    # The offset of the REM statement that the tokeniser cuts off, or 0:
    # the first "rem" of the line, in any case and outside strings, when no
    # letter touches it.
    function rem_cut(s,    shadow, i, c, q, at, before, after) {
      shadow = ""; q = 0
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\"") q = !q
        shadow = shadow ((q && c != "\"") ? " " : tolower(c))
      }
      at = index(shadow, "rem")
      if (at == 0) return 0
      before = at > 1 ? substr(shadow, at - 1, 1) : ""
      after = substr(shadow, at + 3, 1)
      if (before ~ /[a-z]/ || after ~ /[a-z]/) return 0
      return at
    }
    function substitute(s,    cut, head, tail, out, at, rest, name, m) {
      cut = rem_cut(s)
      if (cut > 0) { head = substr(s, 1, cut - 1); tail = substr(s, cut) }
      else { head = s; tail = "" }
      out = ""
      while ((at = index(head, "@")) > 0) {
        if (at > 1 && substr(head, at - 1, 1) == "\\") {
          out = out substr(head, 1, at); head = substr(head, at + 1); continue
        }
        rest = substr(head, at + 1)
        m = match(rest, /[ :]/)
        name = m ? substr(rest, 1, m - 1) : rest
        if (name in label) {
          out = out substr(head, 1, at - 1) label[name]
          head = substr(rest, length(name) + 1)
        } else {
          out = out substr(head, 1, at); head = rest
        }
      }
      return out head tail
    }
    function program_line(s,    body, colon, name, digits) {
      if (!labels) {
        match(s, /^[ \t\n\v\f\r]*[0-9]+/)
        digits = substr(s, 1, RLENGTH); gsub(/[^0-9]/, "", digits)
        number[++lines] = digits + 0
        text[lines] = substr(s, RLENGTH + 1)
        return
      }
      n += incr
      body = lstrip(s)
      if (substr(body, 1, 1) == "@") {
        colon = index(body, ":")
        name = substr(body, 2, colon - 2)
        if (!(name in label)) label[name] = n
        body = lstrip(substr(body, colon + 1))
        if (body == "") { n -= incr; return }
      }
      number[++lines] = n
      text[lines] = body
    }
    BEGIN { n = start - incr; joining = 0 }
    {
      line = $0
      gsub(/\r/, "", line)
      if (joining) { line = pending line; joining = 0 }
      else if (line == "" || substr(line, 1, 1) == "#") next
      if (line ~ /\\$/) { pending = substr(line, 1, length(line) - 1); joining = 1; next }
      program_line(line)
    }
    END {
      if (joining) program_line(pending)
      for (i = 1; i <= lines; i++) {
        body = labels ? substitute(text[i]) : text[i]
        print number[i] " " body
      }
      # The label table, for the auto-start check.
      for (name in label) print name "\t" label[name] > "/dev/stderr"
    }
  ' "$1"
}

# Blanks and tabs out, letters lower-cased, "\@" made '@'.
normalise() {
  sed -e 's/\\@/@/g' -e 's/[[:blank:]]//g' | tr 'A-Z' 'a-z'
}

for src in "$examples"/*.bas "$examples"/*.lbas; do
  [ -e "$src" ] || continue
  count=$((count + 1))
  name=$(basename "$src")
  tap="$tmp/$name.tap"

  # Options from the first line, if it names tapeloom.
  options=""
  first=$(head -n 1 "$src")
  if [[ $first =~ ^#.*tapeloom[[:blank:]]+(-.*)$ ]]; then
    options=${BASH_REMATCH[1]}
  elif [[ $src == *.lbas ]]; then
    options="-l"
  fi
  set -f
  # shellcheck disable=SC2206  # word splitting is wanted here
  words=($options)
  set +f
  args=()
  labels=0
  start=10
  incr=2
  autostart=""
  refused=""
  i=0
  while [ $i -lt ${#words[@]} ]; do
    w=${words[$i]}
    case $w in
      -o) i=$((i + 1)) ;;
      -a|-i|-n|-s)
        value=${words[$((i + 1))]:-}
        args+=("$w" "$value")
        case $w in
          -a) autostart=$value ;;
          -i) incr=$value ;;
          -s) start=$value ;;
        esac
        i=$((i + 1))
        ;;
      -*r*) refused=$w ;;
      -*l*) labels=1; args+=("$w") ;;
      *) args+=("$w") ;;
    esac
    i=$((i + 1))
  done
  if [ -n "$refused" ]; then
    fail "$name: option $refused in its first line writes no tape image"
    continue
  fi

  if ! "$tapeloom" "${args[@]}" -o "$tap" "$src" 2>"$tmp/err"; then
    fail "$name: tapeloom ${args[*]} failed: $(cat "$tmp/err")"
    continue
  fi
  # Two examples show forms that tapeloom stores but the plain 48K's editor
  # refuses (BIN 0x, the Interface 1 words), and say so in the one warning
  # that counts such lines; the command-line tests hold each example to its
  # exact warnings. Any other warning fails here.
  if grep -v "^warning: [0-9]* lines\{0,1\} would be refused by the 48K's editor" "$tmp/err" >"$tmp/other"; then
    fail "$name: tapeloom warned: $(cat "$tmp/other")"
  fi

  # tzxlist: two blocks, both checksums PASS.
  if ! tzxlist "$tap" >"$tmp/tzx" 2>&1; then
    fail "$name: tzxlist failed: $(cat "$tmp/tzx")"
    continue
  fi
  blocks=$(grep -c '^--= Block #' "$tmp/tzx")
  passed=$(grep -c 'Checksum: 0x[0-9a-fA-F]* (PASS)' "$tmp/tzx")
  if [ "$blocks" != 2 ] || [ "$passed" != 2 ] || grep -q 'FAIL' "$tmp/tzx"; then
    fail "$name: tzxlist did not pass both blocks:"
    cat "$tmp/tzx" >&2
  fi

  # The same conversion as a TZX image: tzxlist shows the same blocks with
  # the same checksums, and our lister lists it as it lists the .TAP.
  tzx="$tmp/$name.tzx"
  if ! "$tapeloom" "${args[@]}" -o "$tzx" "$src" 2>/dev/null; then
    fail "$name: tapeloom ${args[*]} -o $name.tzx failed"
  elif ! tzxlist "$tzx" >"$tmp/tzx.tzx" 2>&1; then
    fail "$name: tzxlist failed on the TZX: $(cat "$tmp/tzx.tzx")"
  elif ! diff <(grep -v '^Listing of' "$tmp/tzx") <(grep -v '^Listing of' "$tmp/tzx.tzx") >&2; then
    fail "$name: tzxlist shows the TZX otherwise than the .TAP (above: .TAP, then TZX)"
  elif [ -n "$tzx_lister" ] && ! cmp -s <("$lister" "$tap" 2>&1; echo "status $?") <("$lister" "$tzx" 2>&1; echo "status $?"); then
    fail "$name: tapeloom-list lists the TZX otherwise than the .TAP"
  fi

  # The expected listing (and the label table on the side).
  expected_listing "$src" "$labels" "$start" "$incr" >"$tmp/expected" 2>"$tmp/labels"

  # The auto-start line in the header.
  if [ -n "$autostart" ]; then
    line=$autostart
    if [[ $autostart == @* ]]; then
      line=$(awk -F '\t' -v want="${autostart#@}" '$1 == want { print $2 }' "$tmp/labels")
    fi
    if ! grep -q "parameter1: $line," "$tmp/tzx"; then
      fail "$name: auto-start line $autostart (line '$line') is not in the header:"
      grep 'parameter1' "$tmp/tzx" >&2
    fi
  fi

  # listbasic: the listing equals the source, normalised.
  if ! listbasic "$tap" >"$tmp/listing" 2>"$tmp/listerr"; then
    fail "$name: listbasic failed: $(cat "$tmp/listerr")"
    continue
  fi
  normalise <"$tmp/expected" >"$tmp/expected.norm"
  normalise <"$tmp/listing" | grep -v '^$' >"$tmp/listing.norm"
  if [ ! -s "$tmp/expected.norm" ]; then
    fail "$name: no program lines"
  elif ! diff -u "$tmp/expected.norm" "$tmp/listing.norm" >"$tmp/diff"; then
    fail "$name: the listbasic listing differs from the source (normalised: expected, then listed):"
    cat "$tmp/diff" >&2
  else
    echo "ok: $name ($(wc -l <"$tmp/expected.norm") lines)"
  fi

  # tapeloom-list: the same listing as listbasic, and a clean round trip.
  if [ -n "$lister" ]; then
    if ! "$lister" "$tap" >"$tmp/ours" 2>"$tmp/ourerr"; then
      fail "$name: tapeloom-list exited with status $?: $(cat "$tmp/ourerr")"
      continue
    fi
    grep -v '^#' "$tmp/ours" | normalise | grep -v '^$' >"$tmp/ours.norm"
    if ! diff -u "$tmp/listing.norm" "$tmp/ours.norm" >"$tmp/diff"; then
      fail "$name: tapeloom-list and listbasic disagree (normalised: listbasic, then ours):"
      cat "$tmp/diff" >&2
    else
      echo "ok: $name listed alike by tapeloom-list"
    fi
  fi
done

# The whole game tape.
game="$tmp/game"
mkdir "$game"
printf '10 CLEAR 32767: LOAD "" SCREEN$: LOAD "" CODE: LOAD "" CODE: RANDOMIZE USR 32768\n' >"$game/loader.bas"
head -c 6912 /dev/zero | tr '\0' '\125' >"$game/title.scr"
printf '\041\064\022\311' >"$game/game.bin"          # LD HL,0x1234 : RET
head -c 300 /dev/zero | tr '\0' '\377' >"$game/level.data"
if ! "$tapeloom" -n game -a 10 -S "$game/title.scr" -b "$game/game.bin@32768" \
    -b "$game/level.data@0xC000" -o "$game/game.tap" "$game/loader.bas" 2>"$tmp/err"; then
  fail "game tape: tapeloom failed: $(cat "$tmp/err")"
elif [ -s "$tmp/err" ]; then
  fail "game tape: tapeloom warned: $(cat "$tmp/err")"
elif ! tzxlist "$game/game.tap" >"$tmp/tzx" 2>&1; then
  fail "game tape: tzxlist failed: $(cat "$tmp/tzx")"
else
  count=$((count + 1))
  blocks=$(grep -c '^--= Block #' "$tmp/tzx")
  passed=$(grep -c 'Checksum: 0x[0-9a-fA-F]* (PASS)' "$tmp/tzx")
  if [ "$blocks" != 8 ] || [ "$passed" != 8 ] || grep -q 'FAIL' "$tmp/tzx"; then
    fail "game tape: tzxlist did not pass eight blocks:"
    cat "$tmp/tzx" >&2
  fi
  for want in 'Program: "game      " LINE 10' \
              'Bytes: "title     " SCREEN\$  16384, 6912' \
              'Block header, zxlength: 6912, parameter1: 16384, parameter2: 32768' \
              'Bytes: "game      " CODE  32768, 4' \
              'Block header, zxlength: 4, parameter1: 32768, parameter2: 32768' \
              'Bytes: "level     " CODE  49152, 300' \
              'Block header, zxlength: 300, parameter1: 49152, parameter2: 32768'; do
    if ! grep -q "^ *$want\$" "$tmp/tzx"; then
      fail "game tape: tzxlist does not show: $want"
      cat "$tmp/tzx" >&2
    fi
  done
  if ! listbasic "$game/game.tap" >"$tmp/listing" 2>"$tmp/listerr"; then
    fail "game tape: listbasic failed: $(cat "$tmp/listerr")"
  elif ! grep -q '10 CLEAR 32767: LOAD ""SCREEN\$ : LOAD ""CODE : LOAD ""CODE : RANDOMIZE USR 32768' "$tmp/listing"; then
    fail "game tape: listbasic lists the loader otherwise:"
    cat "$tmp/listing" >&2
  else
    echo "ok: game tape (tzxlist: 8 blocks; listbasic: the loader)"
  fi
fi

# The game tape taken apart by our lister (-x) into a folder whose name
# needs quoting, and rebuilt by the shell running the printed command: the
# same bytes, and tzxlist shows the rebuilt tape as it showed the original.
if [ -n "$lister" ] && [ -f "$game/game.tap" ]; then
  parts="$tmp/it's parts"
  mkdir "$parts"
  # The command names the converter "tapeloom"; this one is the build's.
  tapeloom() { "$tapeloom" "$@"; }
  if ! command=$("$lister" -x "$parts" "$game/game.tap" 2>"$tmp/ourerr"); then
    fail "game tape: tapeloom-list -x failed: $(cat "$tmp/ourerr")"
  elif ! eval "$command" 2>"$tmp/err"; then
    fail "game tape: the printed command failed: $command: $(cat "$tmp/err")"
  elif ! cmp -s "$game/game.tap" "$parts/game.tap"; then
    fail "game tape: the printed command writes another tape: $command"
  elif ! tzxlist "$parts/game.tap" >"$tmp/tzx2" 2>&1 ||
       ! diff <(grep -v '^Listing of' "$tmp/tzx") <(grep -v '^Listing of' "$tmp/tzx2") >&2; then
    fail "game tape: tzxlist shows the rebuilt tape otherwise"
  else
    echo "ok: game tape taken apart with tapeloom-list -x and rebuilt byte for byte"
  fi
fi

# The game tape as a TZX image: the same eight blocks in tzxlist, and -x
# writes the same files and a command that rebuilds the .TAP, and says so.
if [ -n "$lister" ] && [ -f "$game/game.tap" ]; then
  tzxparts="$tmp/tzx parts"
  mkdir "$tzxparts"
  if ! "$tapeloom" -n game -a 10 -S "$game/title.scr" -b "$game/game.bin@32768" \
      -b "$game/level.data@0xC000" -t -o "$game/game.tzx" "$game/loader.bas" 2>"$tmp/err"; then
    fail "game TZX: tapeloom failed: $(cat "$tmp/err")"
  elif ! tzxlist "$game/game.tzx" >"$tmp/tzx3" 2>&1 ||
       ! diff <(grep -v '^Listing of' "$tmp/tzx") <(grep -v '^Listing of' "$tmp/tzx3") >&2; then
    fail "game TZX: tzxlist shows it otherwise than the .TAP"
  elif [ -n "$tzx_lister" ]; then
    command=$("$lister" -x "$tzxparts" "$game/game.tzx" 2>"$tmp/ourerr")
    status=$?
    if [ "$status" != 3 ] ||
       [ "$(cat "$tmp/ourerr")" != "the tape is a TZX image: the command rebuilds it as a .TAP image" ]; then
      fail "game TZX: tapeloom-list -x gave status $status and: $(cat "$tmp/ourerr")"
    elif ! eval "$command" 2>"$tmp/err" || ! cmp -s "$game/game.tap" "$tzxparts/game.tap"; then
      fail "game TZX: the printed command does not rebuild the .TAP: $command"
    else
      echo "ok: game tape as TZX: tzxlist shows it as the .TAP, and -x rebuilds the .TAP"
    fi
  fi
fi

if [ "$count" -eq 0 ]; then
  fail "no examples in $examples"
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all $count examples passed"
