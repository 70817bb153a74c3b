#!/usr/bin/env bash
# Tape images made by independent tools, read by tapeloom-list and
# tapeloom-run through libspectrum: each must list (standard output, standard
# error and exit status alike) and run (standard output and exit status) as
# the .TAP image it stands for does.
#
#   tapeconv (fuse-emulator-utils)   a .TAP made a CSW recording; a TZX of
#                                    turbo blocks made a .TAP (the .TAP it
#                                    stands for); an archive info block added
#                                    to a .TAP, which the listing must show
#                                    in a comment line before the same text
#   tape2wav, audio2tape             a .TAP played to audio and read back:
#                                    a TZX of turbo blocks, and with -k one
#                                    of raw pulse blocks as well; audio2tape
#                                    reads neither the first block of a
#                                    recording nor the last, so the .TAP is
#                                    played between two blocks of its own;
#                                    its CSW holds the first block it read
#                                    alone (the program's header)
#   snap2tzx                         a snapshot made a TZX of a loader and
#                                    turbo blocks (its .TAP by tapeconv)
#   SkoolKit's bin2tap.py            the same code as a .TAP and as a PZX
#
# Every .TAP made back from a TZX by tapeconv must be the very .TAP that
# was recorded.
#
# usage: tape_images_test.sh TAPELOOM TAPELOOM_LIST EXAMPLES_DIR SKOOLKIT_DIR [TAPELOOM_RUN]
# (TAPELOOM_SKOOLKIT, when set, names SkoolKit's folder instead)
#
# Without the tools, SkoolKit, python3 or a lister that reads images
# through libspectrum the test is skipped (exit 77), but it fails when
# CI=true.

set -u

usage="usage: tape_images_test.sh TAPELOOM TAPELOOM_LIST EXAMPLES_DIR SKOOLKIT_DIR [TAPELOOM_RUN]"
tapeloom=${1:?$usage}
lister=${2:?$usage}
examples=${3:?$usage}
skoolkit=${TAPELOOM_SKOOLKIT:-${4:?$usage}}
runner=${5:-}

. "$(dirname "$0")/missing.sh"

for tool in tapeconv tape2wav audio2tape snap2tzx tzxlist python3; do
  command -v "$tool" >/dev/null 2>&1 || missing "$tool not found; install fuse-emulator-utils and python3"
done
[ -f "$skoolkit/bin2tap.py" ] || missing "SkoolKit not found at $skoolkit"

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

failures=0
count=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The two tapes: an example, and a game (loader, SCREEN$, code).
"$tapeloom" -n hello -a 10 -o hello.tap "$examples/hello.bas" || exit 1
printf '10 CLEAR 32767: LOAD "" SCREEN$: LOAD "" CODE: RANDOMIZE USR 32768\n' >loader.bas
head -c 6912 /dev/zero | tr '\0' '\125' >title.scr
printf '\041\064\022\311' >game.bin # LD HL,0x1234 : RET
"$tapeloom" -n game -a 10 -S title.scr -b game.bin@32768 -o game.tap loader.bas || exit 1

tapeconv hello.tap probe.tzx >/dev/null 2>&1 || exit 1
if "$lister" probe.tzx 2>&1 | grep -q 'built without it'; then
  missing "tapeloom-list was built without libspectrum"
fi

# What the lister makes of file $1: standard output, standard error, status.
listed() {
  local err
  err=$(mktemp -p "$tmp")
  "$lister" "$1" 2>"$err"
  echo "status $?"
  cat "$err"
  rm -f "$err"
}

# What tapeloom-run makes of file $1: standard output and status.
ran() {
  timeout 60 "$runner" "$1" 2>/dev/null
  echo "status $?"
}

# Case $1: the image $2 lists (and runs) as the .TAP image $3.
same_as_tap() {
  count=$((count + 1))
  if ! cmp -s <(listed "$2") <(listed "$3"); then
    fail "$1: tapeloom-list lists $2 otherwise than $3:"
    diff <(listed "$3") <(listed "$2") >&2
  elif [ -n "$runner" ] && ! cmp -s <(ran "$2") <(ran "$3"); then
    fail "$1: tapeloom-run runs $2 otherwise than $3:"
    diff <(ran "$3") <(ran "$2") >&2
  else
    echo "ok: $1"
  fi
}

# Case $1: tzxlist shows a block of type $3 in the TZX $2.
has_block() {
  if ! tzxlist "$2" 2>/dev/null | grep -q "Block type $3"; then
    fail "$1: $2 holds no block of type $3"
    tzxlist "$2" >&2
  fi
}

# Case $1: tapeconv makes the TZX $2 the very .TAP $3.
tapeconv_gives() {
  if ! tapeconv "$2" back.tap >/dev/null 2>&1 || ! cmp -s back.tap "$3"; then
    fail "$1: tapeconv does not make $2 the .TAP $3"
  fi
}

# An empty data block played before and after a tape, for audio2tape.
printf '\003\000\377\000\377' >pad.tap
for name in hello game; do
  # A CSW recording of the whole tape.
  tapeconv "$name.tap" "$name.csw" >/dev/null 2>&1 || fail "$name: tapeconv to CSW failed"
  same_as_tap "$name: CSW by tapeconv" "$name.csw" "$name.tap"

  # Played to audio and read back.
  cat pad.tap "$name.tap" pad.tap >"$name.padded.tap"
  tape2wav "$name.padded.tap" "$name.wav" >/dev/null 2>&1 || fail "$name: tape2wav failed"
  audio2tape "$name.wav" "$name.turbo.tzx" >/dev/null 2>&1 || fail "$name: audio2tape failed"
  has_block "$name: audio2tape" "$name.turbo.tzx" 0x11
  same_as_tap "$name: TZX of turbo blocks by audio2tape" "$name.turbo.tzx" "$name.tap"
  tapeconv_gives "$name: audio2tape" "$name.turbo.tzx" "$name.tap"
  audio2tape -k "$name.wav" "$name.raw.tzx" >/dev/null 2>&1 || fail "$name: audio2tape -k failed"
  has_block "$name: audio2tape -k" "$name.raw.tzx" 0x15
  same_as_tap "$name: TZX with raw pulse blocks by audio2tape -k" "$name.raw.tzx" "$name.padded.tap"
done

# audio2tape's CSW: the program's header alone.
audio2tape hello.wav hello.audio.csw >/dev/null 2>&1 || fail "hello: audio2tape to CSW failed"
head -c 21 hello.tap >hello.header.tap
same_as_tap "hello: CSW by audio2tape (its first block)" hello.audio.csw hello.header.tap

# An archive info block added by tapeconv: shown before the same listing.
printf 'ZXTape!\032\001\024\062\040\000\003\000\005Hello\002\010A. Coder\003\0041984' >info.tzx
count=$((count + 1))
if ! tapeconv -a info.tzx hello.tap hello.info.tzx >/dev/null 2>&1; then
  fail "archive info: tapeconv -a failed"
elif ! cmp -s <(listed hello.info.tzx) \
    <(echo '# TZX archive info: title "Hello", author "A. Coder", year "1984"'; listed hello.tap); then
  fail "archive info: the listing of hello.info.tzx is not that of hello.tap after the info line:"
  listed hello.info.tzx >&2
else
  echo "ok: archive info by tapeconv -a"
fi

# snap2tzx: a loader and turbo blocks from a snapshot.
if ! python3 "$skoolkit/bin2sna.py" -o 32768 game.bin game.z80 >/dev/null 2>&1 ||
    ! snap2tzx -o snap.tzx game.z80 >/dev/null 2>&1 || ! tapeconv snap.tzx snap.tap >/dev/null 2>&1; then
  fail "snap2tzx: the snapshot or its TZX could not be made"
else
  has_block "snap2tzx" snap.tzx 0x11
  same_as_tap "snap2tzx" snap.tzx snap.tap
fi

# SkoolKit's bin2tap.py: the same code as .TAP and PZX.
if ! python3 "$skoolkit/bin2tap.py" -o 32768 game.bin sk.tap >/dev/null 2>&1 ||
    ! python3 "$skoolkit/bin2tap.py" -o 32768 game.bin sk.pzx >/dev/null 2>&1; then
  fail "bin2tap.py: the tapes could not be made"
else
  same_as_tap "bin2tap.py: PZX" sk.pzx sk.tap
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures of the cases failed" >&2
  exit 1
fi
echo "all $count cases passed"
