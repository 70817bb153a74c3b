// A +3DOS file read for the lister: described, checked, put on a tape.

#include "list/plus3_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/memory_io.h"
#include "list/lister.h"
#include "tape/plus3_format.h"

namespace tapeloom::list {
namespace {

using Bytes = std::vector<uint8_t>;

/// A +3DOS file of a one-line program (10 PRINT).
Bytes plus3_file(uint16_t startline) {
  MemorySink sink;
  // The bytes are one line record: number 10 high byte first, length 2 low byte first, the PRINT
  // code and the closing 13. With the 128-byte header the file is 134 bytes long.
  write_plus3_program(sink, Bytes{0x00, 0x0A, 0x02, 0x00, 0xF5, 0x0D}, startline);
  return sink.bytes();
}

TEST(Plus3Reader, DescribedAndListedAsATapesProgram) {
  const Plus3File read = read_plus3(plus3_file(10));
  EXPECT_EQ(read.description,
            "# +3DOS file, issue 1, version 0, 134 bytes with its header: a program of 6 bytes, auto-start line 10, "
            "variables at offset 6, checksum 0x14\n");
  EXPECT_TRUE(read.notes.empty());
  // The image must pass the lister without a note. The empty name gives no -n, so -a 10 is the
  // only option, and -3 is absent because with_plus3_option has not run.
  const Listing listing = list_tape(read.tap, false, false);
  EXPECT_TRUE(listing.exact);
  EXPECT_EQ(listing.text, "# program \"\", auto-start line 10\n# tapeloom -a 10\n10 PRINT\n");
  EXPECT_NE(read_plus3(plus3_file(kNoAutostart)).description.find("no auto-start line"), std::string::npos);
}

TEST(Plus3Reader, DamagedHeadersNotedOrRefused) {
  Bytes bad_sum = plus3_file(10);
  // Byte 127 holds the checksum and is not part of the sum, so the stored value becomes 0x15 while
  // the sum stays 0x14.
  ++bad_sum[127];
  EXPECT_EQ(read_plus3(bad_sum).notes,
            std::vector<std::string>{"the +3DOS header's checksum is 0x15, but its bytes sum to 0x14"});
  Bytes padded = plus3_file(10);
  // The header is untouched, so its checksum still agrees and the length note is the only one.
  padded.resize(256, 0x1A);
  EXPECT_EQ(read_plus3(padded).notes,
            std::vector<std::string>{"the +3DOS header gives the file length 134, but the file has 256 bytes"});

  struct Case {
    const char* what;
    Bytes file;
    std::string message;
  };
  Bytes code = plus3_file(10);
  // Byte 15 is the file type. Changing it upsets the checksum too, but that note is lost when the
  // type is refused.
  code[15] = 3;
  Bytes cut = plus3_file(10);
  cut.pop_back();
  const Case cases[] = {
      {"code", code, "the +3DOS file holds a code (type 3), not a program: nothing to list"},
      {"cut", cut, "the +3DOS header gives the length 6, but only 5 bytes follow it"},
      {"header cut", Bytes(cut.begin(), cut.begin() + 100), "the +3DOS file ends inside its 128-byte header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      read_plus3(c.file);
      // Reached only if the call returned. The failure is recorded without ending the test, so the
      // remaining cases still run, and the trace tells which one failed.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace tapeloom::list
