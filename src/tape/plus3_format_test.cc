// The +3DOS header: its bytes field by field, and read back.

#include "tape/plus3_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/memory_io.h"

namespace tapeloom {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes a program file for each case, compares it region by region with literal bytes, then
// decodes it again. The literal bytes matter: an offset wrong in both directions would survive a
// round trip alone.
TEST(Plus3Format, ProgramFileByteForByte) {
  struct Case {
    Bytes image;
    uint16_t startline;
    Bytes fields;  ///< bytes 11 to 22
  };
  const Bytes line = {0x00, 0x0A, 0x01, 0x00, 0x0D};
  const Case cases[] = {
      {line, 10, {0x85, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00}},
      {line, kNoAutostart, {0x85, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x80, 0x05, 0x00, 0x00}},
      {{}, 0, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      // A file length past 255 and 65535 bytes has its higher bytes.
      {Bytes(300, 0x0D), 9999, {0xAC, 0x01, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x0F, 0x27, 0x2C, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startline);
    MemorySink sink;
    write_plus3_program(sink, c.image, c.startline);
    const Bytes& out = sink.bytes();
    ASSERT_EQ(out.size(), 128 + c.image.size());
    // The explicit count of 11 keeps the closing zero byte, where a plain literal would end.
    EXPECT_EQ(std::string(out.begin(), out.begin() + 11), std::string("PLUS3DOS\x1A\x01\x00", 11));
    EXPECT_EQ(Bytes(out.begin() + 11, out.begin() + 23), c.fields);
    EXPECT_EQ(Bytes(out.begin() + 23, out.begin() + 127), Bytes(104, 0));
    // Summed here directly, not with plus3_checksum, so a mistake there would show.
    unsigned sum = 0;
    for (size_t i = 0; i < 127; ++i) sum += out[i];
    EXPECT_EQ(out[127], sum % 256);
    EXPECT_EQ(Bytes(out.begin() + 128, out.end()), c.image);

    EXPECT_TRUE(is_plus3dos(out));
    const Plus3Header back = decode_plus3_header(out);
    EXPECT_EQ(back.file_length, out.size());
    EXPECT_EQ(back.type, 0);
    EXPECT_EQ(back.length, c.image.size());
    EXPECT_EQ(back.param1, c.startline);
    EXPECT_EQ(back.param2, c.image.size());
    EXPECT_EQ(back.checksum, out[127]);
  }
  // Four different bytes reveal a swap of the two 16-bit halves, without needing an image of that
  // size.
  Plus3Header big;
  big.file_length = 0x01020304;
  const auto bytes = encode_plus3_header(big);
  EXPECT_EQ(Bytes(bytes.begin() + 11, bytes.begin() + 15), (Bytes{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(decode_plus3_header(bytes).file_length, 0x01020304u);
}

TEST(Plus3Format, SignatureAndShortHeader) {
  EXPECT_FALSE(is_plus3dos(Bytes{'P', 'L', 'U', 'S', '3', 'D', 'O', 'S'}));
  EXPECT_FALSE(is_plus3dos(Bytes{'P', 'L', 'U', 'S', '3', 'D', 'O', 'S', 0x1B}));
  // Eleven bytes hold the whole signature but not the header: the file is recognised, and decoding
  // it has to throw.
  const Bytes cut = {'P', 'L', 'U', 'S', '3', 'D', 'O', 'S', 0x1A, 1, 0};
  EXPECT_TRUE(is_plus3dos(cut));
  try {
    decode_plus3_header(cut);
    // Reached only when nothing was thrown.
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "the +3DOS file ends inside its 128-byte header");
  }
}

}  // namespace
}  // namespace tapeloom
