// Tape images read through libspectrum: images that libspectrum itself
// writes (TZX with turbo blocks, pauses, groups and info blocks; CSW), the
// converter's own TZX, and damaged images.

#include "tapeimage/tape_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/memory_io.h"
#include "tape/tap_format.h"
#include "tape/tape.h"
#include "tape/test_tape.h"
#include "tapeloom.h"

#ifdef TAPELOOM_LIBSPECTRUM
#include <libspectrum.h>
#endif

namespace tapeloom::tapeimage {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(TapeImage, KindByTheFirstBytes) {
  const auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  EXPECT_EQ(image_kind(bytes(std::string("ZXTape!\x1A\x01\x14", 10))), ImageKind::tzx);
  EXPECT_EQ(image_kind(bytes("PZXT\x02\0\0\0")), ImageKind::pzx);
  EXPECT_EQ(image_kind(bytes("Compressed Square Wave\x1A\x02")), ImageKind::csw);
  for (const char* other : {"ZXTape!", "ZXTAPE!\x1A", "PZX", "\x13\0\0\0", "PLUS3DOS\x1A", ""}) {
    EXPECT_FALSE(image_kind(bytes(other))) << other;
  }
}

#ifndef TAPELOOM_LIBSPECTRUM

TEST(TapeImage, WithoutTheLibraryAnImageIsRefused) {
  EXPECT_FALSE(reads_images());
  try {
    read_tape_image(test_tape::program_and_code(true), ImageKind::tzx);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "the input is a TZX image, which this build reads only with libspectrum (it was built without it)");
  }
}

#else

/// The .TAP blocks of `tap` one by one (length field and bytes).
std::vector<Bytes> blocks_of(const Bytes& tap) {
  std::vector<Bytes> blocks;
  for (size_t at = 0; at + 2 <= tap.size();) {
    const size_t n = get_le16(&tap[at]);
    blocks.emplace_back(tap.begin() + static_cast<std::ptrdiff_t>(at), tap.begin() + static_cast<std::ptrdiff_t>(at + 2 + n));
    at += 2 + n;
  }
  return blocks;
}

/// A copy of `bytes` in memory of libspectrum's, which its blocks free.
libspectrum_byte* library_copy(const Bytes& bytes) {
  auto* copy = static_cast<libspectrum_byte*>(libspectrum_malloc(bytes.size()));
  std::memcpy(copy, bytes.data(), bytes.size());
  return copy;
}

/// A string in libspectrum's memory.
char* library_text(const char* text) {
  char* copy = static_cast<char*>(libspectrum_malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

/// A block of `type` holding the .TAP block `block`'s bytes (no length).
libspectrum_tape_block* data_block(libspectrum_tape_type type, const Bytes& block) {
  libspectrum_tape_block* b = libspectrum_tape_block_alloc(type);
  libspectrum_tape_block_set_data_length(b, block.size() - 2);
  libspectrum_tape_block_set_data(b, library_copy(Bytes(block.begin() + 2, block.end())));
  libspectrum_tape_block_set_pause(b, 1000);
  return b;
}

/// The image libspectrum writes of `tape` as `type`; frees the tape.
Bytes written(libspectrum_tape* tape, libspectrum_id_t type) {
  libspectrum_byte* buffer = nullptr;
  size_t length = 0;
  EXPECT_EQ(libspectrum_tape_write(&buffer, &length, tape, type), LIBSPECTRUM_ERROR_NONE);
  Bytes bytes(buffer, buffer + length);
  libspectrum_free(buffer);
  libspectrum_tape_free(tape);
  return bytes;
}

/// A tape of the converter's three .TAP blocks as standard-speed blocks.
libspectrum_tape* standard_tape(const std::vector<Bytes>& blocks) {
  libspectrum_tape* tape = libspectrum_tape_alloc();
  for (const Bytes& block : blocks) libspectrum_tape_append_block(tape, data_block(LIBSPECTRUM_TAPE_BLOCK_ROM, block));
  return tape;
}

class TapeImageLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(libspectrum_init(), LIBSPECTRUM_ERROR_NONE); }
};

TEST_F(TapeImageLibrary, TheConvertersTzxReadsAsItsTap) {
  EXPECT_TRUE(reads_images());
  const TapeImage image = read_tape_image(test_tape::program_and_code(true), ImageKind::tzx);
  EXPECT_EQ(image.tap, test_tape::program_and_code(false));
  EXPECT_TRUE(image.descriptions.empty());
}

TEST_F(TapeImageLibrary, TurboBlocksPausesGroupsAndInfoBlocks) {
  const std::vector<Bytes> blocks = blocks_of(test_tape::program_and_code(false));
  ASSERT_EQ(blocks.size(), 4u);
  // The tape starts as a CSW recording of the code's data block, which
  // the TZX holds as a CSW block of pulses only; the rest goes before it.
  const Bytes csw = written(standard_tape({blocks[3]}), LIBSPECTRUM_ID_TAPE_CSW);
  libspectrum_tape* tape = libspectrum_tape_alloc();
  ASSERT_EQ(libspectrum_tape_read(tape, csw.data(), csw.size(), LIBSPECTRUM_ID_TAPE_CSW, nullptr),
            LIBSPECTRUM_ERROR_NONE);
  size_t position = 0;
  const auto add = [&](libspectrum_tape_block* block) {
    ASSERT_EQ(libspectrum_tape_insert_block(tape, block, position++), LIBSPECTRUM_ERROR_NONE);
  };
  // An archive info block, a text and a group start before the program.
  libspectrum_tape_block* info = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_ARCHIVE_INFO);
  int* ids = static_cast<int*>(libspectrum_malloc(3 * sizeof(int)));
  char** texts = static_cast<char**>(libspectrum_malloc(3 * sizeof(char*)));
  ids[0] = 0x00, texts[0] = library_text("Hi There");
  ids[1] = 0x02, texts[1] = library_text("A. Coder\r\"Ace\"");
  ids[2] = 0x03, texts[2] = library_text("1984");
  libspectrum_tape_block_set_count(info, 3);
  libspectrum_tape_block_set_ids(info, ids);
  libspectrum_tape_block_set_texts(info, texts);
  add(info);
  libspectrum_tape_block* text = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_COMMENT);
  libspectrum_tape_block_set_text(text, library_text("side A"));
  add(text);
  libspectrum_tape_block* group = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_GROUP_START);
  libspectrum_tape_block_set_text(group, library_text("the program"));
  add(group);
  // The program's header at standard speed, its data as a turbo block.
  add(data_block(LIBSPECTRUM_TAPE_BLOCK_ROM, blocks[0]));
  libspectrum_tape_block* turbo = data_block(LIBSPECTRUM_TAPE_BLOCK_TURBO, blocks[1]);
  libspectrum_tape_block_set_pilot_length(turbo, 1500);
  libspectrum_tape_block_set_pilot_pulses(turbo, 2000);
  libspectrum_tape_block_set_sync1_length(turbo, 400);
  libspectrum_tape_block_set_sync2_length(turbo, 450);
  libspectrum_tape_block_set_bit0_length(turbo, 500);
  libspectrum_tape_block_set_bit1_length(turbo, 1000);
  libspectrum_tape_block_set_bits_in_last_byte(turbo, 8);
  add(turbo);
  add(libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_GROUP_END));
  libspectrum_tape_block* pause = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_PAUSE);
  libspectrum_tape_block_set_pause(pause, 2000);
  add(pause);
  // The code's header as a pure tone, two sync pulses and pure data.
  libspectrum_tape_block* tone = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_PURE_TONE);
  libspectrum_tape_block_set_pulse_length(tone, 2168);
  libspectrum_tape_block_set_count(tone, 8063);
  add(tone);
  libspectrum_tape_block* sync = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_PULSES);
  auto* lengths = static_cast<libspectrum_dword*>(libspectrum_malloc(2 * sizeof(libspectrum_dword)));
  lengths[0] = 667, lengths[1] = 735;
  libspectrum_tape_block_set_count(sync, 2);
  libspectrum_tape_block_set_pulse_lengths(sync, lengths);
  add(sync);
  libspectrum_tape_block* pure = data_block(LIBSPECTRUM_TAPE_BLOCK_PURE_DATA, blocks[2]);
  libspectrum_tape_block_set_bit0_length(pure, 855);
  libspectrum_tape_block_set_bit1_length(pure, 1710);
  libspectrum_tape_block_set_bits_in_last_byte(pure, 8);
  add(pure);
  const Bytes tzx = written(tape, LIBSPECTRUM_ID_TAPE_TZX);
  const TapeImage image = read_tape_image(tzx, ImageKind::tzx);
  Bytes want;
  for (size_t i = 0; i < 4; ++i) want.insert(want.end(), blocks[i].begin(), blocks[i].end());
  EXPECT_EQ(image.tap, want);
  EXPECT_EQ(image.descriptions, (std::vector<std::string>{
                                    "# TZX archive info: title \"Hi There\", author \"A. Coder \"Ace\"\", year \"1984\"\n",
                                    "# TZX text: \"side A\"\n"}));
}

TEST_F(TapeImageLibrary, ACswRecordingIsReadFromItsPulses) {
  const Bytes tap = test_tape::program_and_code(false);
  const Bytes csw = written(standard_tape(blocks_of(tap)), LIBSPECTRUM_ID_TAPE_CSW);
  ASSERT_EQ(image_kind(csw), ImageKind::csw);
  EXPECT_EQ(read_tape_image(csw, ImageKind::csw).tap, tap);
}

TEST_F(TapeImageLibrary, DamagedImagesGiveTheLibrarysReason) {
  const Bytes good = test_tape::program_and_code(true);
  Bytes unknown_block(good.begin(), good.begin() + 10);
  unknown_block.push_back(0x77);
  const std::string cut = "libspectrum cannot read the TZX image: not enough data in buffer";
  const struct {
    Bytes file;
    std::string message;
  } cases[] = {
      {Bytes(good.begin(), good.end() - 1), cut},         // inside the last block's data
      {Bytes(good.begin(), good.begin() + 12), cut},      // inside the first block's head
      {Bytes(good.begin(), good.begin() + 9), cut},       // inside the file header
      {unknown_block, "libspectrum cannot read the TZX image: unknown block type 0x77"},
      {Bytes{'P', 'Z', 'X', 'T'}, "libspectrum cannot read the PZX image: not enough data for PZX header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ImageKind kind = *image_kind(c.file);
    try {
      read_tape_image(c.file, kind);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST_F(TapeImageLibrary, APulsesBlockWithNoPulsesIsPassedOver) {
  // A TZX pulse-sequence block (0x13) of no pulses, alone, before and after
  // a pulse of its own kind, and between the blocks of a whole tape: the
  // library reads past such a block when asked for its edges.
  const Bytes good = test_tape::program_and_code(true);
  const Bytes head(good.begin(), good.begin() + 10);
  const Bytes empty = {0x13, 0x00};
  const Bytes one = {0x13, 0x01, 0x31, 0x02};
  auto tzx = [&](std::initializer_list<Bytes> blocks) {
    Bytes file = head;
    for (const Bytes& block : blocks) file.insert(file.end(), block.begin(), block.end());
    return file;
  };
  for (const Bytes& file : {tzx({empty}), tzx({empty, one}), tzx({one, empty}), tzx({one, empty, one})}) {
    EXPECT_TRUE(read_tape_image(file, ImageKind::tzx).tap.empty());
  }
  Bytes whole = good;
  whole.insert(whole.begin() + 10, empty.begin(), empty.end());
  whole.insert(whole.end(), empty.begin(), empty.end());
  EXPECT_EQ(read_tape_image(whole, ImageKind::tzx).tap, test_tape::program_and_code(false));
}

#endif

}  // namespace
}  // namespace tapeloom::tapeimage
