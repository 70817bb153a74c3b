// The head of a source read before the conversion.

#include "driver/source_head.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli/memory_io.h"
#include "driver/convert.h"

namespace tapeloom {
namespace {

using namespace std::string_literals;

bool tapeloom_line(std::string_view line) { return line.starts_with("# tapeloom"); }

/// Everything `source` hands out.
std::string read_all(Source& source) {
  std::string all;
  uint8_t buf[7];
  for (size_t n; (n = source.read(buf, sizeof buf)) > 0;) all.append(reinterpret_cast<char*>(buf), n);
  return all;
}

/// The message of converting `text` through `source`, or "ok".
std::string conversion(Source& source) {
  auto conv = std::make_unique<Conversion>();
  conv->warn = [](const std::string&) {};
  try {
    convert(*conv, source);
  } catch (const Error& e) {
    return e.what();
  }
  return "ok " + std::to_string(conv->program.fileptr);
}

TEST(HeadSource, KeepsTheLineAndHandsOnTheSameLines) {
  const std::string big(HeadSource::kMaxLookedAt, 'x');
  const struct {
    std::string source;
    std::string line;  ///< kept
    int number;
    std::string handed_on;
  } cases[] = {
      {"# program \"x\"\n# tapeloom -a 10\n\n10 PRINT 1\n", "# tapeloom -a 10", 2, "\r\n\n\n10 PRINT 1\n"},
      {"\xEF\xBB\xBF# tapeloom -a 10\r\n10 PRINT\r\n", "# tapeloom -a 10", 1, "\xEF\xBB\xBF\n10 PRINT\r\n"},
      {"# tap\reloom -a 1\n", "# tapeloom -a 1", 1, "\r\n"},
      {"# tapeloom -a 1\n# tapeloom -a 2\n", "# tapeloom -a 1", 1, "\r\n\n"},
      {"10 PRINT\n# tapeloom -a 10\n", "", 0, "\r10 PRINT\n# tapeloom -a 10\n"},
      {" # tapeloom -a 10\n", "", 0, "\r # tapeloom -a 10\n"},
      {"# tapeloom -a 10", "# tapeloom -a 10", 1, "\r#"},
      {"# tapeloom " + big + "\n# tapeloom -a 3\n", "# tapeloom -a 3", 2, "\r\n\n"},
      // A NUL, refused by the reader, and a Ctrl-Z, which ends the input,
      // come back on their line.
      {"#\n# tapeloom\0x\n# tapeloom -a 1\n"s, "", 0, "\r\n#\0x\n# tapeloom -a 1\n"s},
      {"# a\n# tape\x1Aloom\n10 PRINT\n", "", 0, "\r\n#\x1A" "loom\n10 PRINT\n"},
      {"\n\x1A# tapeloom -a 1\n", "", 0, "\r\n\x1A# tapeloom -a 1\n"},
      {"", "", 0, "\r"},
      // No mark at the start: none after the carriage returns dropped either.
      {"\r\r\xEF\xBB\xBF" "10 PRINT\n", "", 0, "\r\xEF\xBB\xBF" "10 PRINT\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    for (const size_t chunk : {size_t{1}, size_t{4096}}) {
      MemorySource input(c.source, true, chunk);
      HeadSource head(input, tapeloom_line);
      EXPECT_EQ(head.line(), c.line);
      EXPECT_EQ(head.line_number(), c.number);
      EXPECT_EQ(read_all(head), c.handed_on);
      ASSERT_TRUE(head.rewind());
      EXPECT_EQ(read_all(head), c.source) << "rewound, it is the input";
    }
  }
}

TEST(HeadSource, TheConversionSeesTheSameSource) {
  // Line numbers in messages, a NUL in a comment, the end at a Ctrl-Z, and
  // the second pass of labels mode.
  const std::string sources[] = {
      "# tapeloom -a 10\n\n# c\n10 PRINT 1\n5 PRINT 2\n",
      "# a\n#\0\n10 PRINT 1\n"s,
      "# a\n# b\x1A\n10 PRINT 1\n",
      "\xEF\xBB\xBF\xEF\xBB\xBF# x\n10 PRINT 1\n",
      "# x\n\n\n10 PRINT 1\n20 PRINT \"\n",
      "\r\r\xEF\xBB\xBF" "10 PRINT 1\n",
      "\r\n\xEF\xBB\xBF" "10 PRINT 1\n",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    MemorySource plain(source);
    MemorySource input(source, true, 3);
    HeadSource head(input, tapeloom_line);
    EXPECT_EQ(conversion(head), conversion(plain));
  }
  MemorySource plain("# l\n@a:\nGO TO @a\n");
  MemorySource input("# l\n@a:\nGO TO @a\n");
  HeadSource head(input, tapeloom_line);
  auto conv = std::make_unique<Conversion>();
  conv->settings.use_labels = true;
  convert(*conv, head);
  auto reference = std::make_unique<Conversion>();
  reference->settings.use_labels = true;
  convert(*reference, plain);
  EXPECT_EQ(conv->program.fileptr, reference->program.fileptr);
  EXPECT_EQ(conv->program.filebuf, reference->program.filebuf);
}

}  // namespace
}  // namespace tapeloom
