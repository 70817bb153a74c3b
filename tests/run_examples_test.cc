// Every shipped example, converted by tapeloom and run by tapeloom-run on
// OpenSE, gives its expected output: the report line and the screen, as
// kept in tests/run_testdata/NAME.out. Examples that wait for keys or loop
// get keys and a frame limit here.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

struct ExampleRun {
  const char* file;                          ///< in examples/
  std::vector<std::string> convert_options;  ///< for tapeloom
  std::vector<std::string> run_options;      ///< for tapeloom-run
  int status;                                ///< tapeloom-run's exit status
};

const std::vector<ExampleRun> kExamples = {
    // PAUSE 0 and then GO TO 20: with no key the program waits.
    {"hello.bas", {"-a", "10"}, {}, 3},
    // Waits at line 130 for a key; the frames cover the BEEPs before it.
    {"graphics.bas", {}, {"-k", "x", "-f", "1000"}, 0},
    {"numbers.bas", {}, {"-v"}, 0},
    // Meant to be listed: OpenSE refuses OPEN #3 at line 30 (the 48K ROM
    // runs it to the STOP at line 100).
    {"streams.bas", {}, {}, 2},
    // The first maze, then PAUSE 0 waits for a key.
    {"maze.lbas", {"-l", "-a", "@start"}, {"-f", "3000"}, 3},
    // Draws the loading screen of examples/screen.png, then PAUSE 0.
    {"screen.bas", {}, {}, 3},
};

TEST(Examples, EveryExampleRunsOnOpenSe) {
  const std::string examples = std::string(TAPELOOM_SOURCE_DIR) + "/examples";
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".bas" || ext == ".lbas") shipped.insert(entry.path().filename().string());
  }
  std::set<std::string> tabled;
  for (const ExampleRun& e : kExamples) tabled.insert(e.file);
  EXPECT_EQ(shipped, tabled) << "every example needs a row here";

  proc::TempDir work;
  for (const ExampleRun& e : kExamples) {
    SCOPED_TRACE(e.file);
    const std::string stem = std::filesystem::path(e.file).stem().string();
    const std::string tap = convert(work, stem, proc::read_file(examples + "/" + e.file), e.convert_options);
    std::vector<std::string> args = {"-R", rom_path(Rom::opense)};
    args.insert(args.end(), e.run_options.begin(), e.run_options.end());
    args.push_back(tap);
    const proc::Outcome r = run_tool(args);
    EXPECT_EQ(r.status, e.status) << r.err;
    const std::string expected_file = std::string(TAPELOOM_SOURCE_DIR) + "/tests/run_testdata/" + stem + ".out";
    EXPECT_EQ(r.out, proc::read_file(expected_file)) << "expected in " << expected_file;
  }
}

}  // namespace
}  // namespace tapeloom::run::cli
