// Snapshot files both ways through libspectrum: what is written is read
// back as it was, and files that are no 48K snapshot are refused.

#include <gtest/gtest.h>

#ifdef TAPELOOM_SNAPSHOTS

#include <libspectrum.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "run/snapshot_file.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

using machine::Snapshot;

// A 48K state whose RAM gives away a swapped page: i * 7 alone repeats every 256 bytes and would
// make the three 16K pages alike, but i / 251 grows by 65 or 66 from one page to the next.
Snapshot sample_state() {
  Snapshot s;
  for (size_t i = 0; i < s.ram.size(); ++i) s.ram[i] = static_cast<uint8_t>(i * 7 + i / 251);
  // These follow the order of the kSnap indices. The PC is 0x1B3D, and R is split into 0x35 and
  // its bit 7, 0x80, so the round trip has to join and part it again.
  const uint16_t regs[] = {0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x1122, 0x3344, 0x5566, 0x7788, 0x99AA, 0x5C3A,
                           0x1B3D, 0xFF40, 0x3F, 0x35, 0x80, 1, 1, 1};
  std::copy(std::begin(regs), std::end(regs), s.regs.begin());
  s.tstates = 12345;
  s.border = 5;
  s.valid = true;
  return s;
}

// The dot in a directory name must not mislead the search, and a format's extension followed by
// another one does not count.
TEST(SnapshotFile, FormatByTheNamesExtension) {
  EXPECT_EQ(snapshot_format("a.z80"), SnapshotFormat::z80);
  EXPECT_EQ(snapshot_format("dir.x/B.SZX"), SnapshotFormat::szx);
  EXPECT_EQ(snapshot_format(".sna"), SnapshotFormat::sna);
  for (const char* name : {"a.tap", "a.z8", "z80", "a.z800", "a.sna.gz", ""}) EXPECT_FALSE(snapshot_format(name)) << name;
}

TEST(SnapshotFile, EachFormatReadsBackWhatWasWritten) {
  const Snapshot state = sample_state();
  for (const char* name : {"s.z80", "s.szx", "s.sna"}) {
    SCOPED_TRACE(name);
    const SnapshotFormat format = *snapshot_format(name);
    const std::vector<uint8_t> bytes = write_snapshot(state, format);
    const Snapshot back = read_snapshot(bytes, name);
    EXPECT_EQ(back.regs, state.regs);
    EXPECT_EQ(back.border, state.border);
    std::array<uint8_t, 65536 - machine::kRomSize> ram = back.ram;
    if (format == SnapshotFormat::sna) {
      // The format keeps the PC on the stack, below SP.
      const size_t sp = state.regs[machine::kSnapSP] - machine::kRomSize;
      // The PC was pushed as the Z80 does it: with SP at 0xFF40 the low byte lies at 0xFF3E and
      // the high byte at 0xFF3F.
      EXPECT_EQ(ram[sp - 2], 0x3D);
      EXPECT_EQ(ram[sp - 1], 0x1B);
      // The two stack bytes are put back so that the rest of the RAM can be compared whole.
      ram[sp - 2] = state.ram[sp - 2];
      ram[sp - 1] = state.ram[sp - 1];
    } else {
      EXPECT_EQ(back.tstates, state.tstates);
    }
    EXPECT_TRUE(ram == state.ram);
  }
}

TEST(SnapshotFile, RefusesWhatIsNoSnapshotOfA48K) {
  // These 10 bytes are refused in two ways with one message: as .z80 they are shorter than the
  // 30-byte header and never reach libspectrum's reader, while as .szx and .sna the reader itself
  // turns them down.
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'n', 'a', 'p'};
  for (const char* name : {"j.z80", "j.szx", "j.sna"}) {
    try {
      read_snapshot(junk, name);
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string(name) + ": not a snapshot that libspectrum reads");
    }
  }
  // A +3 snapshot, written by libspectrum itself: a machine tapeloom-run
  // does not have.
  libspectrum_init();
  libspectrum_snap* snap = libspectrum_snap_alloc();
  libspectrum_snap_set_machine(snap, LIBSPECTRUM_MACHINE_PLUS3);
  for (int page = 0; page < 8; ++page) {
    // The snap frees its pages with libspectrum's free, so they have to come from
    // libspectrum_malloc.
    auto* bytes = static_cast<libspectrum_byte*>(libspectrum_malloc(0x4000));
    std::memset(bytes, 0, 0x4000);
    libspectrum_snap_set_pages(snap, page, bytes);
  }
  libspectrum_byte* buffer = nullptr;
  size_t length = 0;
  int flags = 0;
  ASSERT_EQ(libspectrum_snap_write(&buffer, &length, &flags, snap, LIBSPECTRUM_ID_SNAPSHOT_Z80, nullptr, 0),
            LIBSPECTRUM_ERROR_NONE);
  libspectrum_snap_free(snap);
  // The written buffer is separate from the snap and outlives it; once copied, it is the caller's
  // to free.
  const std::vector<uint8_t> plus3(buffer, buffer + length);
  libspectrum_free(buffer);
  try {
    read_snapshot(plus3, "big.z80");
    ADD_FAILURE() << "a +3 snapshot was read";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "big.z80: a snapshot of a Spectrum +3, and tapeloom-run has only the 48K and 128K Spectrums");
  }
}

// The banks are measured in kRomSize here, since a bank and a ROM are both 16384 bytes. Filling
// them is what makes write_snapshot choose the 128.
TEST(SnapshotFile, A128KeepsItsEightBanksAndItsPaging) {
  machine::Snapshot state;
  state.banks.assign(machine::kRamBanks * machine::kRomSize, 0);
  for (size_t bank = 0; bank < machine::kRamBanks; ++bank) {
    // Each bank told apart at both ends.
    state.banks[bank * machine::kRomSize] = static_cast<uint8_t>(0xA0 + bank);
    // Bank 3, for one, starts with 0xA3 and ends with 0x53, so a bank that is swapped, shifted or
    // cut short shows.
    state.banks[(bank + 1) * machine::kRomSize - 1] = static_cast<uint8_t>(0x50 + bank);
  }
  state.paging = 0x13;  // ROM 1, bank 3 at 0xC000
  state.regs[machine::kSnapPC] = 0x8000;
  state.regs[machine::kSnapSP] = 0xFF00;
  state.tstates = 70000;  // past the 48K's frame, within the 128's
  state.valid = true;
  for (const char* name : {"s.z80", "s.szx", "s.sna"}) {
    SCOPED_TRACE(name);
    const machine::Snapshot back = read_snapshot(write_snapshot(state, *snapshot_format(name)), name);
    ASSERT_EQ(back.banks.size(), state.banks.size());
    // Compared as a bool, so that a mismatch does not print 128K of bytes.
    EXPECT_TRUE(back.banks == state.banks);
    EXPECT_EQ(back.paging, 0x13);
    EXPECT_EQ(back.regs[machine::kSnapPC], 0x8000);
    if (std::string_view(name) != "s.sna") {
      EXPECT_EQ(back.tstates, 70000u);  // .sna keeps none
    }
    // The RAM as paged: bank 3 at 0xC000.
    EXPECT_EQ(back.ram[2 * machine::kRomSize], 0xA3);
  }
}

}  // namespace
}  // namespace tapeloom::run

#else

// Without TAPELOOM_SNAPSHOTS this is the one test built here, and the skip shows in the results
// that snapshots went untested.
TEST(SnapshotFile, NeedsLibspectrum) { GTEST_SKIP() << "built without libspectrum"; }

#endif
