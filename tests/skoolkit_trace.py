#!/usr/bin/env python3
"""The statements a tape's BASIC program runs, as a second machine sees them.

A reference for tapeloom-run's --trace, made with SkoolKit's simulator and
none of tapeloom's own machine: tap2sna.py loads the tape (which must start
itself) through the 48K ROM's own LOAD "" and stops at the first statement
the ROM then starts; SkoolKit's Simulator runs on from there. At every
statement start (the ROM's statement loop at 0x1B3D, past the empty
statements, with FLAGS bit 7 set: run, not syntax check) it prints the
line and statement the ROM's system variables PPC and SUBPPC hold, as
"LINE:STATEMENT", one a line.

The run ends at the first of: a report (the main loop's report point,
0x1303), a key wait with no key left (WAIT-KEY1 reading the keyboard, or
PAUSE 0, with FLAGS bit 5 clear), the first statement of line --until,
or --frames frames. Keys of --keys are handed to the ROM as its keyboard
interrupt would: LAST_K set and FLAGS bit 5, one each time the ROM waits
for a key ("\\n" is ENTER).

usage: skoolkit_trace.py SKOOLKIT_DIR ROM TAPE [--keys K] [--until LINE] [--frames N]
"""

import argparse
import os
import subprocess
import sys
import tempfile

STATEMENT = 0x1B3D
REPORT = 0x1303
WAIT_KEY = 0x15DE
PAUSE = 0x1F3D
FLAGS, LAST_K, PPC, SUBPPC, CURCHL, CHANS = 23611, 23560, 23621, 23623, 23633, 23631


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('skoolkit')
    ap.add_argument('rom')
    ap.add_argument('tape')
    ap.add_argument('--keys', default='')
    ap.add_argument('--until', type=int, default=-1)
    ap.add_argument('--frames', type=int, default=500)
    args = ap.parse_args()
    keys = [13 if k == '\n' else ord(k) for k in args.keys.replace('\\n', '\n')]

    sys.path.insert(0, args.skoolkit)
    from skoolkit.simulator import Simulator
    from skoolkit.simutils import from_snapshot
    from skoolkit.snapshot import Snapshot

    with tempfile.TemporaryDirectory() as work:
        z80 = os.path.join(work, 'loaded.z80')
        subprocess.run([sys.executable, os.path.join(args.skoolkit, 'tap2sna.py'), '-c', 'finish-tape=1',
                        '--start', str(STATEMENT), args.tape, z80],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        snapshot = Snapshot.get(z80)
    sim = from_snapshot(Simulator, snapshot, rom_file=args.rom)
    mem, regs, opcodes = sim.memory, sim.registers, sim.opcodes
    frame, active = sim.frame_duration, sim.int_active
    end_time = regs[25] + args.frames * frame
    next_int = (regs[25] // frame) * frame
    if regs[25] >= next_int + active:
        next_int += frame
    out = []

    def peek16(a):
        return mem[a] | mem[a + 1] << 8

    pc = regs[24]
    while regs[25] < end_time:
        if pc == STATEMENT and mem[FLAGS] & 0x80:
            line = peek16(PPC)
            if line == args.until:
                break
            out.append(f'{0 if line & 0x8000 else line}:{mem[SUBPPC]}')
        elif pc == REPORT:
            break
        elif pc in (WAIT_KEY, PAUSE) and not mem[FLAGS] & 0x20:
            keyboard = pc == PAUSE or peek16(peek16(CURCHL) + 2) == peek16(peek16(CHANS) + 2)
            if pc == PAUSE and (regs[2] << 8 | regs[3]):
                keyboard = False  # a PAUSE with a count runs out by itself
            if keyboard:
                if not keys:
                    break
                mem[LAST_K] = keys.pop(0)
                mem[FLAGS] |= 0x20
        opcodes[mem[pc]]()
        if regs[25] >= next_int:
            if regs[25] < next_int + active:
                if regs[26]:
                    sim.accept_interrupt(regs, mem, pc)
            else:
                next_int += frame
        pc = regs[24]
    sys.stdout.write(''.join(s + '\n' for s in out))


if __name__ == '__main__':
    main()
