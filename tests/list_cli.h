// The command-line tests of tapeloom-list share these: running the lister on
// bytes, converting a listing back with tapeloom, and reading the options
// line a listing gives.

#ifndef TAPELOOM_TESTS_LIST_CLI_H_
#define TAPELOOM_TESTS_LIST_CLI_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/test_bytes.h"
#include "process.h"

namespace tapeloom::list {

/// A test with a folder of its own and the two programs at hand.
class ListerTest : public ::testing::Test {
 protected:
  /// Runs tapeloom-list with `args` on the input file holding `input`.
  testing::Outcome list(const std::vector<std::string>& args, const test_bytes::Bytes& input) {
    testing::write_file(dir_.file("in"), std::string(input.begin(), input.end()));
    return testing::run_program(testing::command(TAPELOOM_LIST_BINARY, args, {dir_.file("in")}));
  }

  /// Converts `source` with tapeloom and `args`; returns the output bytes.
  std::string convert(const std::string& source, const std::vector<std::string>& args) {
    testing::write_file(dir_.file("src.bas"), source);
    const testing::Outcome outcome =
        testing::run_program(testing::command(TAPELOOM_BINARY, args, {"-o", dir_.file("out"), dir_.file("src.bas")}));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return testing::read_file(dir_.file("out"));
  }

  testing::TempDir dir_;
};

/// The words of the listing's "# tapeloom ..." line, quotes taken off.
inline std::vector<std::string> options_line(const std::string& listing) {
  const size_t at = listing.find("# tapeloom ");
  if (at == std::string::npos) return {};
  return test_bytes::shell_words(listing.substr(at + 11, listing.find('\n', at) - at - 11));
}

}  // namespace tapeloom::list

#endif  // TAPELOOM_TESTS_LIST_CLI_H_
