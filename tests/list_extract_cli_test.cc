// tapeloom-list -x through the built programs: a whole tape written by
// tapeloom -S and -b is taken apart, the printed command is run word by
// word, and it must give the very same file; names the file-name rule of
// -b cannot give, and tapes no options can give, get their notes, exit 3
// and no command; a failed run leaves nothing new.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "list/test_bytes.h"
#include "process.h"

namespace tapeloom::list {
namespace {

namespace fs = std::filesystem;
using namespace test_bytes;
using tapeloom::testing::Outcome;
using tapeloom::testing::read_file;
using tapeloom::testing::run_program;
using tapeloom::testing::TempDir;
using tapeloom::testing::write_file;

/// The names in `folder`.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// Runs tapeloom with `args`, each "{dir}" in them standing for `dir`.
Outcome tapeloom(const TempDir& dir, std::vector<std::string> args) {
  std::vector<std::string> argv = {TAPELOOM_BINARY};
  for (std::string& a : args) {
    for (size_t at; (at = a.find("{dir}")) != std::string::npos;) a.replace(at, 5, dir.path());
    argv.push_back(a);
  }
  return run_program(argv);
}

/// Lists `tape` (a file) with -x `folder`, runs the printed command and
/// expects the tape it writes to be `tape` byte for byte. Returns the
/// command's words.
std::vector<std::string> take_apart_and_rebuild(const std::string& tape, const std::string& folder) {
  fs::create_directory(folder);
  const Outcome listed = run_program({TAPELOOM_LIST_BINARY, "-x", folder, tape});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out.find('\n'), listed.out.size() - 1) << "one line: " << listed.out;
  std::vector<std::string> words = shell_words(listed.out.substr(0, listed.out.size() - 1));
  if (words.size() < 4 || words[0] != "tapeloom") {
    ADD_FAILURE() << listed.out;
    return {};
  }
  std::vector<std::string> argv = words;
  argv[0] = TAPELOOM_BINARY;
  const Outcome rebuilt = run_program(argv);
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
  const std::string output = words[words.size() - 2];
  EXPECT_EQ(words[words.size() - 3], "-o");
  EXPECT_EQ(output.rfind(folder + "/", 0), 0u) << "the rebuilt tape goes into the folder: " << output;
  EXPECT_EQ(read_file(output), read_file(tape)) << listed.out;
  return words;
}

/// A folder with the standard loader, a screen of a pattern and code.
class ExtractCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string screen(6912, '\0');
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<char>(i * 7 + 1);
    write_file(dir_.file("loader.bas"),
               "10 CLEAR 32767: LOAD \"\" SCREEN$: LOAD \"\" CODE: RANDOMIZE USR 32768\n");
    write_file(dir_.file("screen.scr"), screen);
    write_file(dir_.file("game.bin"), std::string("\x21\x34\x12\xC9", 4));
  }

  /// Writes `tape` as the file "in.tap" and lists it with -x into the new
  /// folder "parts".
  Outcome extract(const Bytes& tape) {
    write_file(dir_.file("in.tap"), std::string(tape.begin(), tape.end()));
    fs::create_directory(dir_.file("parts"));
    return run_program({TAPELOOM_LIST_BINARY, "-x", dir_.file("parts"), dir_.file("in.tap")});
  }

  TempDir dir_;
};

TEST_F(ExtractCli, AGameTapeComesBackByteForByte) {
  const Outcome made = tapeloom(dir_, {"-n", "game", "-a", "10", "-S", "{dir}/screen.scr", "-b",
                                       "{dir}/game.bin@32768", "-o", "{dir}/game.tap", "{dir}/loader.bas"});
  ASSERT_EQ(made.status, 0) << made.err;

  // Without -x every block is named where it stands; the code's bytes are
  // on no file, so the listing is not the tape: exit 3.
  const Outcome plain = run_program({TAPELOOM_LIST_BINARY, dir_.file("game.tap")});
  EXPECT_EQ(plain.status, 3);
  EXPECT_EQ(plain.out,
            "# program \"game\", auto-start line 10\n# tapeloom -n game -a 10\n"
            "10 CLEAR 32767: LOAD \"\" SCREEN$: LOAD \"\" CODE: RANDOMIZE USR 32768\n"
            "# screen \"screen\" (SCREEN$), 6912 bytes at 16384\n"
            "# code \"game\", 4 bytes at 32768\n");
  EXPECT_EQ(plain.err,
            "screen \"screen\" (blocks 3 and 4): its 6912 bytes are not in the listing; -x DIR writes them out\n"
            "code \"game\" (blocks 5 and 6): its 4 bytes are not in the listing; -x DIR writes them out\n");

  // With -x: the files, and the command, whatever the folder's name holds.
  for (const std::string folder : {"parts", "it's my @folder", "a\\b \"c\""}) {
    SCOPED_TRACE(folder);
    const std::string path = dir_.file(folder);
    const std::vector<std::string> words = take_apart_and_rebuild(dir_.file("game.tap"), path);
    const std::vector<std::string> expected = {
        "tapeloom", "-n", "game", "-a", "10", "-S", path + "/screen.scr", "-b", path + "/game.bin@32768",
        "-o", path + "/game.tap", path + "/game.bas"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(read_file(path + "/game.bin"), read_file(dir_.file("game.bin")));
    EXPECT_EQ(read_file(path + "/screen.scr"), read_file(dir_.file("screen.scr")));
    EXPECT_EQ(read_file(path + "/game.bas"), plain.out);
    const std::set<std::string> files = {"game.bas", "game.bin", "game.tap", "screen.scr"};
    EXPECT_EQ(names_in(path), files);
  }
  // -o takes the command; a second run over the same files is the same.
  const Outcome to_file =
      run_program({TAPELOOM_LIST_BINARY, "-x", dir_.file("parts"), "-o", dir_.file("cmd"), dir_.file("game.tap")});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file(dir_.file("cmd")).rfind("tapeloom -n game -a 10 -S ", 0), 0u);
}

TEST_F(ExtractCli, OddNamesComeBackUnderTheirOwnNames) {
  // Names with blanks, a quote, an '@', dots, letter case that meets on a
  // case-blind file system, the same file twice.
  const std::vector<std::string> files = {"it's @x.bin", "a.b.c", " lead", "Game.bin", "game.dat", "0123456789"};
  for (const std::string& f : files) write_file(dir_.file(f), "\xC9");
  const Outcome made = tapeloom(
      dir_, {"-n", "my 'game'", "-b", "{dir}/it's @x.bin@40000", "-b", "{dir}/a.b.c@0x9C41", "-b",
             "{dir}/ lead@40002", "-b", "{dir}/game.dat@40003", "-b", "{dir}/game.dat@40004", "-b",
             "{dir}/Game.bin@40005", "-b", "{dir}/0123456789@65535", "-o", "{dir}/odd.tap", "{dir}/loader.bas"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string folder = dir_.file("odd");
  take_apart_and_rebuild(dir_.file("odd.tap"), folder);
  const std::set<std::string> written = {"my 'game'.bas", "my 'game'.tap", "it's @x.bin", "a.b.bin", " lead.bin",
                                         "game.bin",      "game.bin2",     "Game.bin3",   "0123456789.bin"};
  EXPECT_EQ(names_in(folder), written);
}

TEST_F(ExtractCli, TapesNoOptionsGiveGetNotesAndNoCommand) {
  const Bytes program = program_tape("P", record(10, k("stop")));
  const Bytes code = {0xC9};
  const auto code_tape = [&](std::string_view name, unsigned length, unsigned address, unsigned param2) {
    return cat({block(0x00, header(3, name, length, address, param2)), block(0xFF, Bytes(length, 0xC9))});
  };
  Bytes bad_sum = code_tape("sum", 1, 32768, 32768);
  bad_sum.back() ^= 1;
  struct Case {
    const char* what;
    Bytes tape;
    std::string note;                 ///< a line of standard error
    std::set<std::string> written;    ///< what the folder holds after it
  };
  const Case cases[] = {
      {"code before the program", cat({code_tape("c", 1, 32768, 32768), program}),
       "block 1 (\"c\") stands before the program, and tapeloom writes the program first", {"P.bas", "c.bin"}},
      {"two programs", cat({program, program_tape("Q", record(10, k("cls")))}),
       "2 programs on the tape, and tapeloom writes one", {"P.bas"}},
      {"no program", code_tape("c", 1, 32768, 32768), "no program on the tape, and tapeloom writes one first",
       {"c.bin"}},
      {"a number array", cat({program, block(0x00, header(1, "nums", 1, 0x8100, 32768)), block(0xFF, code)}),
       "block 3 (\"nums\") is no code block with its data, which is all that -b and -S add", {"P.bas"}},
      {"a headerless block", cat({program, block(0xFF, code)}),
       "block 3 is no code block with its data, which is all that -b and -S add", {"P.bas"}},
      {"a header without its data", cat({program, block(0x00, header(3, "c", 1, 32768, 32768))}),
       "block 3 (\"c\") is no code block with its data, which is all that -b and -S add", {"P.bas"}},
      {"a third header word not 32768", cat({program, code_tape("c", 1, 32768, 0)}),
       "block 3 (\"c\"): the third word of its header is 0, not the 32768 that SAVE and tapeloom write",
       {"P.bas", "c.bin"}},
      {"a bad checksum", cat({program, bad_sum}),
       "block 3 (\"sum\"): a checksum does not match, and tapeloom writes right ones", {"P.bas", "sum.bin"}},
      {"an empty code block", cat({program, code_tape("e", 0, 32768, 32768)}),
       "block 3 (\"e\"): it is empty, which -b refuses", {"P.bas", "e.bin"}},
      {"a block past 65535", cat({program, code_tape("far", 2, 65535, 32768)}),
       "block 3 (\"far\"): it runs past address 65535, which -b refuses", {"P.bas", "far.bin"}},
      {"a leading dot", cat({program, code_tape(".hidden", 1, 32768, 32768)}),
       "block 3 (\".hidden\"): its name cannot be given as a file name, which -b and -S name a block after; "
       "written as {parts}/_hidden.bin",
       {"P.bas", "_hidden.bin"}},
      {"a slash", cat({program, code_tape("../a/b", 1, 32768, 32768)}),
       "block 3 (\"../a/b\"): its name cannot be given as a file name, which -b and -S name a block after; "
       "written as {parts}/_._a_b.bin",
       {"P.bas", "_._a_b.bin"}},
      {"a control byte", cat({program, code_tape("a\nb", 1, 32768, 32768)}),
       "block 3 (\"a\\{10}b\"): its name cannot be given as a file name, which -b and -S name a block after; "
       "written as {parts}/a_b.bin",
       {"P.bas", "a_b.bin"}},
      {"an empty name", cat({program, code_tape("", 1, 32768, 32768)}),
       "block 3 (\"\"): its name cannot be given as a file name, which -b and -S name a block after; "
       "written as {parts}/block.bin",
       {"P.bas", "block.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.file("parts"));
    const Outcome outcome = extract(c.tape);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, "");
    std::string note = c.note;
    if (const size_t at = note.find("{parts}"); at != std::string::npos) note.replace(at, 7, dir_.file("parts"));
    EXPECT_NE(outcome.err.find(note + "\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("no tapeloom command gives this tape back"), std::string::npos) << outcome.err;
    EXPECT_EQ(names_in(dir_.file("parts")), c.written);
  }
}

TEST_F(ExtractCli, AProgramThatDoesNotComeBackStillGetsTheNearestCommand) {
  // Variables saved after the program: the blocks can be given, the
  // program's tape cannot.
  Bytes data = record(10, k("stop"));
  const auto program_length = static_cast<unsigned>(data.size());
  data.insert(data.end(), {0x61, 0, 0, 1, 0, 0});
  const Bytes tape = cat({block(0x00, header(0, "v", static_cast<unsigned>(data.size()), 10, program_length)),
                          block(0xFF, data), block(0x00, header(3, "c", 1, 32768, 32768)), block(0xFF, {0xC9})});
  const Outcome outcome = extract(tape);
  EXPECT_EQ(outcome.status, 3);
  const std::string parts = dir_.file("parts");
  EXPECT_EQ(outcome.out, "tapeloom -n v -a 10 -b " + parts + "/c.bin@32768 -o " + parts + "/v.tap " + parts + "/v.bas\n");
  EXPECT_EQ(outcome.err, "program \"v\": the 6 bytes of variables after the program are not listed\n");
}

TEST_F(ExtractCli, FailuresLeaveNothingNew) {
  const Outcome made = tapeloom(dir_, {"-n", "game", "-S", "{dir}/screen.scr", "-b", "{dir}/game.bin@32768", "-o",
                                       "{dir}/game.tap", "{dir}/loader.bas"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string tape = read_file(dir_.file("game.tap"));
  // The code's file cannot be written (a folder stands there, holding a
  // file): the program's file, written before it, goes again.
  fs::create_directories(dir_.file("parts/game.bin/x"));
  const Outcome blocked = extract(Bytes(tape.begin(), tape.end()));
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "Couldn't open output file.\n");
  EXPECT_EQ(names_in(dir_.file("parts")), std::set<std::string>{"game.bin"});
  // The command's output cannot be written: every file goes again.
  fs::remove_all(dir_.file("parts"));
  fs::create_directories(dir_.file("parts"));
  fs::create_directories(dir_.file("out/x"));
  const Outcome no_output =
      run_program({TAPELOOM_LIST_BINARY, "-x", dir_.file("parts"), "-o", dir_.file("out"), dir_.file("game.tap")});
  EXPECT_EQ(no_output.status, 1);
  EXPECT_NE(no_output.err.find("output file"), std::string::npos) << no_output.err;
  EXPECT_EQ(names_in(dir_.file("parts")), std::set<std::string>{});

  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"-x", dir_.file("missing"), dir_.file("game.tap")}, "-x " + dir_.file("missing") + ": no such folder.\n"},
      {{"-x", dir_.file("loader.bas"), dir_.file("game.tap")}, "-x " + dir_.file("loader.bas") + ": no such folder.\n"},
      {{"-r", "-x", dir_.file("parts"), dir_.file("game.tap")},
       "The `x' option takes a tape apart, which a raw program (-r) is not.\n"},
  };
  for (const auto& r : refused) {
    std::vector<std::string> argv = {TAPELOOM_LIST_BINARY};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    const Outcome outcome = run_program(argv);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, r.err);
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_EQ(names_in(dir_.file("parts")), std::set<std::string>{});
}

}  // namespace
}  // namespace tapeloom::list
