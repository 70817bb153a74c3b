// The frame of main: what each kind of failure prints and returns, and the
// temporary output file removed whichever way the body leaves.

#include "cli/program_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "cli/files.h"
#include "cli/temp_cleanup.h"
#include "tapeloom.h"

namespace tapeloom {
namespace {

namespace fs = std::filesystem;

/// What program_main printed on standard error and returned for `body`.
std::pair<int, std::string> run_frame(const std::function<int()>& body) {
  ::testing::internal::CaptureStderr();
  const int status = program_main(body);
  return {status, ::testing::internal::GetCapturedStderr()};
}

TEST(ProgramMain, EachFailureHasItsMessageAndStatus) {
  struct Row {
    const char* what;
    std::function<int()> body;
    int status;
    std::string err;
  };
  const Row rows[] = {
      {"success", [] { return 0; }, 0, ""},
      {"a status of the body's own", [] { return 3; }, 3, ""},
      {"the project's error", []() -> int { throw Error("line 7: bad BIN number"); }, 1,
       "line 7: bad BIN number\n"},
      {"out of memory", []() -> int { throw std::bad_alloc(); }, 1, "Out of memory.\n"},
      {"another standard exception", []() -> int { throw std::length_error("vector too long"); }, 1,
       "Unexpected error: vector too long\n"},
      {"something that is no exception", []() -> int { throw 42; }, 1, "Unexpected error.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto [status, err] = run_frame(row.body);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(err, row.err);
  }
}

TEST(ProgramMain, NoTemporaryFileOutlivesAFailedRun) {
  const fs::path dir = fs::temp_directory_path() / ("tapeloom-frame-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "out.tap").string();
  const auto temp_files = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) count += entry.path().filename().string().starts_with(".tapeloom-");
    return count;
  };
  // Thrown while the output is open: its destructor removes the file.
  auto [status, err] = run_frame([&]() -> int {
    OutputFile output(out);
    EXPECT_EQ(temp_files(), 1);
    throw std::bad_alloc();
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(temp_files(), 0);
  // An output that outlives the body still loses its temporary file when
  // the frame ends.
  std::unique_ptr<OutputFile> outliving;
  std::tie(status, err) = run_frame([&]() -> int {
    outliving = std::make_unique<OutputFile>(out);
    throw Error("Couldn't write output file.");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "Couldn't write output file.\n");
  EXPECT_EQ(temp_files(), 0);
  outliving.reset();
  EXPECT_FALSE(fs::exists(out));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tapeloom
