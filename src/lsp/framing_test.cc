// The base layer's framing, whole and broken.

#include "lsp/framing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tapeloom::lsp {
namespace {

/// Every result of reading `input`, handed out `chunk` bytes a read.
std::vector<MessageReader::Result> read_all(const std::string& input, size_t chunk = 7) {
  // At the end of the input n is 0, which the reader takes as the end of the stream.
  size_t pos = 0;
  MessageReader reader([&](char* buf, size_t max) {
    const size_t n = std::min({max, chunk, input.size() - pos});
    std::memcpy(buf, input.data() + pos, n);
    pos += n;
    return n;
  });
  std::vector<MessageReader::Result> results;
  for (;;) {
    MessageReader::Result result = reader.next();
    // The end itself is not stored, so the tests count only messages and faults.
    if (result.status == MessageReader::Status::end) break;
    results.push_back(std::move(result));
  }
  return results;
}

using Status = MessageReader::Status;

TEST(MessageReader, ReadsFramedBodiesWhateverTheReadsHandOut) {
  // The second message has a lower-case name, two blanks before the value and a further header;
  // the third shows that a length of 0 is a message too.
  const std::string input = frame("{\"a\":1}") + "content-length:  2\r\nContent-Type: x\r\n\r\n{}" + frame("");
  // With 1 byte a read, byte() empties each refill and the block copy never runs; 3 mixes both
  // ways, and 4096 hands out the whole input at once.
  for (const size_t chunk : {1, 3, 4096}) {
    const auto results = read_all(input, chunk);
    ASSERT_EQ(results.size(), 3u) << chunk;
    EXPECT_EQ(results[0].body, "{\"a\":1}");
    EXPECT_EQ(results[1].body, "{}");
    EXPECT_EQ(results[2].body, "");
    for (const auto& result : results) EXPECT_EQ(result.status, Status::message);
  }
}

TEST(MessageReader, AFaultyHeaderIsReportedAndReadingGoesOnBehindIt) {
  struct Case {
    std::string header;
    std::string fault;
  };
  const Case cases[] = {
      {"Content-Type: x\r\n\r\n", "the header has no Content-Length"},
      {"Content-Length: 1x\r\n\r\n", "the Content-Length is not a number"},
      {"Content-Length: -1\r\n\r\n", "the Content-Length is not a number"},
      {"Content-Length 5\r\n\r\n", "a header line has no ':'"},
      {"X-" + std::string(5000, 'a') + ": b\r\n\r\n", "a header line is too long"},
  };
  for (const Case& c : cases) {
    // The good message behind each header shows where reading resumes: a reader that stopped too
    // early or too late would not give "{}" as the second result.
    const auto results = read_all(c.header + frame("{}"));
    ASSERT_EQ(results.size(), 2u) << c.fault;
    EXPECT_EQ(results[0].status, Status::bad_framing);
    EXPECT_EQ(results[0].fault, c.fault);
    EXPECT_EQ(results[1].status, Status::message);
    EXPECT_EQ(results[1].body, "{}");
  }
}

TEST(MessageReader, ABodyTooLargeIsReadPastNotKept) {
  // Were the body not skipped in full, the remaining 'x' bytes would run into the next header and
  // spoil the second result.
  const size_t length = MessageReader::kMaxBody + 10;
  std::string input = "Content-Length: " + std::to_string(length) + "\r\n\r\n" + std::string(length, 'x') + frame("{}");
  const auto results = read_all(input, 1 << 16);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].status, Status::bad_framing);
  EXPECT_TRUE(results[0].body.empty());
  EXPECT_EQ(results[1].body, "{}");
}

TEST(MessageReader, AnInputThatEndsInsideAMessageEndsIt) {
  // The input is cut inside the body (2 bytes of 10), between the header line and the blank line,
  // and inside a header line.
  for (const std::string input : {"Content-Length: 10\r\n\r\n{}", "Content-Length: 10\r\n", "Content-Le"}) {
    EXPECT_TRUE(read_all(input).empty()) << input;
  }
}

}  // namespace
}  // namespace tapeloom::lsp
