// The .TAP image and the raw image, written through MemorySink.

#include "tape/tape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cli/memory_io.h"
#include "tape/tap_format.h"

namespace tapeloom {
namespace {

using Bytes = std::vector<uint8_t>;

class TapeTest : public testing::Test {
 protected:
  /// Makes `image` the program image.
  void set_image(const Bytes& image) {
    std::copy(image.begin(), image.end(), conv->program.filebuf.begin());
    conv->program.fileptr = image.size();
  }
  Bytes output() {
    MemorySink sink;
    write_output(conv->settings, conv->program, sink, conv->warn);
    return sink.bytes();
  }

  std::unique_ptr<tapeloom::Conversion> conv = std::make_unique<tapeloom::Conversion>();
};

/// Offsets in the tape image.
constexpr size_t kNameAt = 4;         // 2 length bytes, the flag, the type
constexpr size_t kAutostartAt = 16;
constexpr size_t kHeaderSumAt = 20;

TEST_F(TapeTest, EmptyImage) {
  const Bytes expected = {0x13, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20,
                          0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0x80,
                          0x00, 0x00, 0x80, 0x02, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(output(), expected);
}

TEST_F(TapeTest, EmptyImageRaw) {
  conv->settings.output_tap = false;
  EXPECT_TRUE(output().empty());
}

TEST_F(TapeTest, LineTenAlone) {
  set_image({0x00, 0x0A, 0x01, 0x00, 0x0D});
  const Bytes expected = {0x13, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                          0x20, 0x20, 0x20, 0x20, 0x05, 0x00, 0x00, 0x80, 0x05, 0x00,
                          0x80, 0x07, 0x00, 0xFF, 0x00, 0x0A, 0x01, 0x00, 0x0D, 0xF9};
  EXPECT_EQ(output(), expected);
}

TEST_F(TapeTest, NameField) {
  struct Case {
    std::string name;
    std::string field;  ///< the 10 bytes of the header's name field
  };
  const Case cases[] = {
      {"", "          "},
      {"abc", "abc       "},
      {"HeLLo", "HeLLo     "},
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"a b\x80", "a b\x80      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conv->settings.speccy_filename = c.name;
    const Bytes out = output();
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(std::string(out.begin() + kNameAt, out.begin() + kNameAt + 10), c.field);
    // The type byte before the name and the length after it stay in place.
    EXPECT_EQ(out[kNameAt - 1], 0x00);
    EXPECT_EQ(out[kNameAt + 10], 0x00);
    uint8_t sum = 0;
    for (size_t i = 3; i < kHeaderSumAt; ++i) sum ^= out[i];
    EXPECT_EQ(out[kHeaderSumAt], sum);
  }
}

TEST_F(TapeTest, NameIsReadAsSourceTextAndCutWithAWarning) {
  struct Case {
    std::string name;
    std::string field;    ///< the 10 bytes of the header's name field
    std::string warning;  ///< or empty
  };
  const Case cases[] = {
      // The Spectrum's characters become their codes, one byte each.
      {"\u00A35 game", "\x60" "5 game   ", ""},
      {"\u00A9\u2191\u2598\u2588", "\x7F\x5E\x82\x8F      ", ""},
      {"\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3", std::string(10, '\x60'), ""},
      {"ABCDEFGHIJKL", "ABCDEFGHIJ",
       "warning: the tape name `ABCDEFGHIJKL' is cut to 10 characters: `ABCDEFGHIJ'"},
      {"\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3", std::string(10, '\x60'),
       "warning: the tape name `\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3' is cut to "
       "10 characters: `\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3'"},
      // A character with no Spectrum code keeps its bytes, and is never cut
      // in two.
      {"abcdefg\u00E9h", "abcdefg\xC3\xA9h", ""},
      {"abcdefghi\u00E9", "abcdefghi ",
       "warning: the tape name `abcdefghi\u00E9' is cut to 10 characters: `abcdefghi'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> warnings;
    conv->warn = [&](const std::string& w) { warnings.push_back(w); };
    conv->settings.speccy_filename = c.name;
    const Bytes out = output();
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(std::string(out.begin() + kNameAt, out.begin() + kNameAt + 10), c.field);
    EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

TEST_F(TapeTest, AutostartLine) {
  struct Case {
    uint16_t startline;
    uint8_t low, high, header_sum;  ///< the empty image's header checksum
  };
  const Case cases[] = {
      {kNoAutostart, 0x00, 0x80, 0x80},
      {0, 0x00, 0x00, 0x00},
      {10, 0x0A, 0x00, 0x0A},
      {9999, 0x0F, 0x27, 0x28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startline);
    conv->settings.startline = c.startline;
    const Bytes out = output();
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[kAutostartAt], c.low);
    EXPECT_EQ(out[kAutostartAt + 1], c.high);
    EXPECT_EQ(out[kHeaderSumAt], c.header_sum);
  }
}

TEST_F(TapeTest, RawModeIsTheImageAlone) {
  const Bytes image = {0x00, 0x0A, 0x01, 0x00, 0x0D, 0x00, 0x14, 0x04, 0x00, 0x22, 0x41, 0x22, 0x0D};
  set_image(image);
  conv->settings.output_tap = false;
  conv->settings.speccy_filename = "NAME";
  conv->settings.startline = 10;
  EXPECT_EQ(output(), image);
}

TEST_F(TapeTest, LargestImage) {
  // 32767 bytes of 0xA5: an odd count, so the data checksum is 0xFF ^ 0xA5.
  set_image(Bytes(32767, 0xA5));
  const Bytes out = output();
  ASSERT_EQ(out.size(), 25u + 32767u);
  EXPECT_EQ(out[0], 0x13);
  EXPECT_EQ(out[14], 0xFF);  // data length 32767
  EXPECT_EQ(out[15], 0x7F);
  EXPECT_EQ(out[18], 0xFF);  // program length 32767
  EXPECT_EQ(out[19], 0x7F);
  EXPECT_EQ(out[21], 0x01);  // data block length 32769
  EXPECT_EQ(out[22], 0x80);
  EXPECT_EQ(out[23], 0xFF);
  EXPECT_TRUE(std::all_of(out.begin() + 24, out.end() - 1, [](uint8_t b) { return b == 0xA5; }));
  EXPECT_EQ(out.back(), 0xFF ^ 0xA5);
}

TEST_F(TapeTest, DataChecksumCoversEveryImageByte) {
  // Two records; the checksum starts from the flag 0xFF.
  set_image({0x00, 0x0A, 0x01, 0x00, 0x0D, 0x00, 0x14, 0x04, 0x00, 0x22, 0x41, 0x22, 0x0D});
  const Bytes out = output();
  ASSERT_EQ(out.size(), 25u + 13u);
  EXPECT_EQ(out[21], 15);  // the image and two bytes
  EXPECT_EQ(out[22], 0);
  EXPECT_EQ(out.back(), 0xFF ^ 0x0A ^ 0x01 ^ 0x0D ^ 0x14 ^ 0x04 ^ 0x22 ^ 0x41 ^ 0x22 ^ 0x0D);
}

/// A block of `data` as add_blocks makes it.
AddedBlock code_block(std::string_view name, unsigned address, const Bytes& data) {
  AddedBlock block;
  block.data = data;
  fill_code_header(block.header, name, data.size(), address);
  return block;
}

TEST_F(TapeTest, CodeBlocksFollowTheProgram) {
  // LD HL,0x1234 : RET, saved as "game" CODE 32768,4.
  conv->program.blocks.push_back(code_block("game", 32768, {0x21, 0x34, 0x12, 0xC9}));
  const Bytes code_tape = {
      0x13, 0x00, 0x00,                                            // header block, 19 bytes
      0x03,                                                        // type 3: code
      'g',  'a',  'm',  'e',  0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // the name
      0x04, 0x00,                                                  // length 4
      0x00, 0x80,                                                  // start 32768
      0x00, 0x80,                                                  // the last word, 32768
      0x03 ^ 'g' ^ 'a' ^ 'm' ^ 'e' ^ 0x04 ^ 0x80 ^ 0x80,           // checksum 0x09
      0x06, 0x00, 0xFF, 0x21, 0x34, 0x12, 0xC9,                    // data block
      0xFF ^ 0x21 ^ 0x34 ^ 0x12 ^ 0xC9,                            // checksum 0x31
  };
  const Bytes out = output();
  ASSERT_EQ(out.size(), 25u + code_tape.size());
  EXPECT_EQ(Bytes(out.begin() + 25, out.end()), code_tape);
  EXPECT_EQ(out[25 + 20], 0x09);
  EXPECT_EQ(out.back(), 0x31);
}

TEST_F(TapeTest, ScreenHeaderAndBlockOrder) {
  // A SCREEN$ is code 6912 bytes long at 16384; blocks keep their order and
  // a long name is cut to ten characters.
  conv->program.blocks.push_back(code_block("loading-screen", 16384, Bytes(6912, 0x55)));
  conv->program.blocks.push_back(code_block("b", 0xFFFF, {0xC9}));
  const Bytes out = output();
  ASSERT_EQ(out.size(), 25u + 21 + (2 + 6914) + 21 + (2 + 3));
  const Bytes screen_header = {0x13, 0x00, 0x00, 0x03, 'l', 'o', 'a', 'd', 'i', 'n', 'g', '-', 's', 'c',
                               0x00, 0x1B, 0x00, 0x40, 0x00, 0x80};  // 6912 at 16384
  EXPECT_EQ(Bytes(out.begin() + 25, out.begin() + 45), screen_header);
  EXPECT_EQ(out[46], 0x02);  // 6914, low byte first
  EXPECT_EQ(out[47], 0x1B);
  EXPECT_EQ(out[48], 0xFF);
  EXPECT_EQ(out[49 + 6912], 0xFF);  // the checksum of 0xFF and 6912 (an even count) of 0x55
  const size_t second = 49 + 6912 + 1;
  // Nine blanks: an odd count, so one 0x20 stays in the checksum.
  EXPECT_EQ(Bytes(out.begin() + second, out.begin() + second + 21),
            (Bytes{0x13, 0x00, 0x00, 0x03, 'b', 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                   0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x03 ^ 'b' ^ 0x20 ^ 0x01 ^ 0xFF ^ 0xFF ^ 0x80}));
  EXPECT_EQ(Bytes(out.end() - 5, out.end()), (Bytes{0x03, 0x00, 0xFF, 0xC9, 0xFF ^ 0xC9}));
}

// The header's reader gives back each field from its own offset, low byte
// first, and the writer puts the fields back as they stood.
TEST(TapeHeaderTest, DecodeReadsEachFieldAndEncodeGivesTheBytesBack) {
  const std::array<uint8_t, kHeaderSize> bytes = {0x03, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                                                  0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  const TapeHeader header = decode_header(bytes);
  EXPECT_EQ(header.type, kCodeType);
  EXPECT_EQ(std::string(header.name.begin(), header.name.end()), "abcdefghij");
  EXPECT_EQ(header.data_length, 0x0201);
  EXPECT_EQ(header.param1, 0x0403);
  EXPECT_EQ(header.param2, 0x0605);
  EXPECT_EQ(encode_header(header), bytes);
}

}  // namespace
}  // namespace tapeloom
