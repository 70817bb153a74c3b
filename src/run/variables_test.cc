#include "run/variables.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "run/test_memory.h"

namespace tapeloom::run {
namespace {

using fixture::TestMemory;

/// A memory image whose variables area (at 30000) holds `bytes`.
TestMemory with_variables(std::initializer_list<uint8_t> bytes) {
  TestMemory m;
  m.set_word(kVarsVariable, 30000);
  std::copy(bytes.begin(), bytes.end(), m.bytes.begin() + 30000);
  return m;
}

TEST(Variables, EveryKind) {
  const TestMemory m = with_variables({
      0x61, 0x81, 0x40, 0x00, 0x00, 0x00,                      // a = 1.5
      0xB4, 'o', 't', 'a', 0xEC, 0x00, 0x00, 0x2A, 0x00, 0x00,  // total = 42
      0x61 | 0x80 | 0x20, 0x00, 0x00, 0x0B, 0x00, 0x00,        // FOR a: value 11
      0x00, 0x00, 0x0A, 0x00, 0x00,                            //   limit 10
      0x00, 0x00, 0x01, 0x00, 0x00,                            //   step 1
      0x1E, 0x00, 0x02,                                        //   loop at 30:2
      0x4E, 0x04, 0x00, 'H', '"', '\\', 0x90,                  // n$ = H"\ and UDG a
      0x81, 0x0D, 0x00, 0x01, 0x02, 0x00,                      // a(2) =
      0x00, 0xFF, 0xFF, 0xFF, 0x00,                            //   -1,
      0x7E, 0x4C, 0xCC, 0xCC, 0xCD,                            //   0.2
      0xC2, 0x09, 0x00, 0x02, 0x02, 0x00, 0x02, 0x00,          // b$(2,2) =
      'a', 'b', 'c', 0x10,                                     //   "ab", "c" INK
      0x80,
  });
  EXPECT_EQ(variables_text(m.memory()),
            "a = 1.5\n"
            "total = 42\n"
            "a = 11 (FOR, TO 10 STEP 1, loop at 30:2)\n"
            "n$ = \"H\"\"\\\\\\a\"\n"
            "a(2) = -1, 0.2\n"
            "b$(2,2) = \"ab\", \"c\\{16}\"\n");
}

TEST(Variables, StringsInUtfEight) {
  // s$: pound sign, up arrow, copyright sign, block graphics 0x81 and the
  // empty 0x80, UDG a, a quote.
  const TestMemory m = with_variables({0x53, 0x07, 0x00, 0x60, 0x5E, 0x7F, 0x81, 0x80, 0x90, '"', 0x80});
  EXPECT_EQ(variables_text(m.memory()), "s$ = \"`^\\*\\ '\\  \\a\"\"\"\n");
  EXPECT_EQ(variables_text(m.memory(), true),
            "s$ = \"\xC2\xA3\xE2\x86\x91\xC2\xA9\xE2\x96\x9D\\  \\a\"\"\"\n");
}

TEST(Variables, EmptyAreaAndDamagedAreas) {
  EXPECT_EQ(variables_text(with_variables({0x80}).memory()), "");
  // A kind that does not exist (bits 000) ends the reading.
  EXPECT_EQ(variables_text(with_variables({0x61, 0, 0, 1, 0, 0, 0x01}).memory()),
            "a = 1\n(the variables area is damaged at 30006)\n");
  // A string whose length runs past the top of memory.
  TestMemory m;
  m.set_word(kVarsVariable, 65530);
  m.bytes[65530] = 0x41;
  m.bytes[65531] = 0xFF;
  m.bytes[65532] = 0x00;
  EXPECT_EQ(variables_text(m.memory()), "(the variables area is damaged at 65530)\n");
  // No end marker before the top of memory.
  m.bytes[65530] = 0x61;
  m.bytes[65531] = m.bytes[65532] = m.bytes[65533] = m.bytes[65534] = m.bytes[65535] = 0;
  EXPECT_EQ(variables_text(m.memory()), "a = 0\n(the variables area has no end marker)\n");
}

}  // namespace
}  // namespace tapeloom::run
