// The option scanner and the command-line settings.

#include "driver/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "version.h"

namespace tapeloom {
namespace {

/// An argument vector whose word 0 is the program's name.
class Args {
 public:
  // Takes the words as they would be typed after the program's name and puts that name in front.
  // The pointers are collected only after the insert, because inserting moves the strings and may
  // reallocate them, which would leave earlier c_str() results dangling.
  explicit Args(std::vector<std::string> words) : words_(std::move(words)) {
    words_.insert(words_.begin(), "tapeloom");
    for (const std::string& w : words_) ptrs_.push_back(w.c_str());
    // main() gets its vector in the same form, with argv[argc] null. For {"-a", "10"} argc() is 3
    // and ptrs_ holds four entries, so a scanner that looks one past the last word, as for a lone
    // "-a", meets the null and not the end of the array.
    ptrs_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  // The pointers stay valid only while this object lives, so keep the Args in a named variable for
  // as long as the parsed vector is in use.
  const char* const* argv() const { return ptrs_.data(); }

 private:
  // Owns the text that ptrs_ points into, so no word may change or be added once the constructor
  // is done. A copied Args would still point into the words of the object it was copied from,
  // which is why the tests build theirs in place.
  std::vector<std::string> words_;
  std::vector<const char*> ptrs_;
};

// Ties references, not copies: comparing two such tuples compares the values in the two Settings,
// and both must outlive the comparison. A setting takes part in the comparison only when it is
// tied here, so a new one has to be added to this list, and to describe() if it is to show in a
// failure.
auto fields(const Settings& s) {
  return std::tie(s.output_tap, s.output_tzx, s.output_plus3, s.use_labels, s.rom_numbers, s.machine_128, s.startline, s.autostart, s.autoincr, s.startlabel,
                  s.speccy_filename, s.infile, s.outfile);
}

// Renders the members tied in fields() for a failure message, since a bare tuple comparison only
// reports true or false. The strings stand in quotes so that an empty one, or one with blanks as
// in "a b:-@", can be told from its surroundings; flags print as 0 or 1.
std::string describe(const Settings& s) {
  std::ostringstream os;
  os << "tap=" << s.output_tap << " tzx=" << s.output_tzx << " plus3=" << s.output_plus3 << " labels=" << s.use_labels << " rom_numbers=" << s.rom_numbers << " machine_128=" << s.machine_128 << " startline=" << s.startline
     << " autostart=" << s.autostart << " autoincr=" << s.autoincr << " startlabel='"
     << s.startlabel << "' name='" << s.speccy_filename << "' in='" << s.infile << "' out='"
     << s.outfile << "'";
  return os.str();
}

// Builds the trace text that names the table row at fault: {"-a", "10"} gives "words: -a 10". The
// prefix keeps the trace readable for the row without words. Words are not quoted, so {"-a", " 7"}
// shows up only as a doubled blank.
std::string words_of(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) all += (all.empty() ? "" : " ") + w;
  return "words: " + all;
}

// Must stay above kAccepted: that table copies it into its words while it is initialised, and
// objects in one source file are initialised in the order they are defined. Further down it would
// still be empty at that point.
const std::string kName300(300, 'f');

// One command line that must parse, with its result written as a difference from a default
// Settings. A row therefore names only what its options change, and an empty function says that
// nothing may change.
struct AcceptCase {
  std::vector<std::string> words;
  std::function<void(Settings&)> change;  ///< applied to the defaults
};

// Rows worth tracing: in "-lra@x" the letters l and r take no argument, so reading goes on to a,
// which takes the rest of the word and sets the label "x". In "-o", "-r" the second word is the
// argument, so the output stays a tape. "-a" keeps a line and a label apart: "@x" then "5" leaves
// both set, while a later "@" empties the label. A label of 16 characters is the longest accepted;
// kRefused has the one of 17.
const AcceptCase kAccepted[] = {
    {{}, [](Settings&) {}},
    {{"-r"}, [](Settings& s) { s.output_tap = false; }},
    {{"-l"}, [](Settings& s) { s.use_labels = true; }},
    {{"-lr"}, [](Settings& s) { s.use_labels = true; s.output_tap = false; }},
    {{"-e"}, [](Settings& s) { s.rom_numbers = true; }},
    {{"-le", "-a", "@x"}, [](Settings& s) { s.use_labels = true; s.rom_numbers = true; s.startlabel = "x"; }},
    {{"-r", "-l", "prog.bas"},
     [](Settings& s) { s.use_labels = true; s.output_tap = false; s.infile = "prog.bas"; }},
    {{"prog.bas"}, [](Settings& s) { s.infile = "prog.bas"; }},
    {{"-"}, [](Settings&) {}},
    {{"-o", "-"}, [](Settings& s) { s.outfile = "-"; }},
    {{"-o", "x.tap", "-"}, [](Settings& s) { s.outfile = "x.tap"; }},
    {{"-o", "a", "-o", "b"}, [](Settings& s) { s.outfile = "b"; }},
    {{"-o", "-r"}, [](Settings& s) { s.outfile = "-r"; }},  // an argument may begin with '-'
    {{"-a", "100"}, [](Settings& s) { s.startline = 100; }},
    {{"-a", "0"}, [](Settings& s) { s.startline = 0; }},
    {{"-a", "9999"}, [](Settings& s) { s.startline = 9999; }},
    {{"-a", "+7"}, [](Settings& s) { s.startline = 7; }},
    {{"-a", "5", "-a", "7"}, [](Settings& s) { s.startline = 7; }},
    {{"-la", "100"}, [](Settings& s) { s.use_labels = true; s.startline = 100; }},
    {{"-la", "100", "-rl"},
     [](Settings& s) { s.use_labels = true; s.startline = 100; s.output_tap = false; }},
    // An argument attached to its letter, or after '=' to a long name.
    {{"-a10", "prog.bas"}, [](Settings& s) { s.startline = 10; s.infile = "prog.bas"; }},
    {{"-ovictim.tap", "victim.bas"}, [](Settings& s) { s.outfile = "victim.tap"; s.infile = "victim.bas"; }},
    {{"-lra@x"}, [](Settings& s) { s.use_labels = true; s.output_tap = false; s.startlabel = "x"; }},
    {{"-n-r"}, [](Settings& s) { s.speccy_filename = "-r"; }},
    {{"--output=x.tap", "--name", "game", "--autostart=@go"},
     [](Settings& s) { s.outfile = "x.tap"; s.speccy_filename = "game"; s.startlabel = "go"; }},
    {{"--output=", "--start=0", "--increment", "7"}, [](Settings& s) { s.outfile = ""; s.autostart = 0; s.autoincr = 7; }},
    {{"--output=a=b"}, [](Settings& s) { s.outfile = "a=b"; }},
    {{"--labels", "--raw", "--rom-numbers", "--check"},
     [](Settings& s) { s.use_labels = true; s.output_tap = false; s.rom_numbers = true; s.syntax_check = true; }},
    // "--" ends the options; a lone "-" is standard input.
    {{"--"}, [](Settings&) {}},
    {{"-l", "--", "-r"}, [](Settings& s) { s.use_labels = true; s.infile = "-r"; }},
    {{"--", "--help"}, [](Settings& s) { s.infile = "--help"; }},
    {{"-o", "--"}, [](Settings& s) { s.outfile = "--"; }},
    {{"-a", "@start"}, [](Settings& s) { s.startlabel = "start"; }},
    {{"-a", "@"}, [](Settings&) {}},
    {{"-a", "@abcdefghijklmnop"}, [](Settings& s) { s.startlabel = "abcdefghijklmnop"; }},
    {{"-a", "@a b:-@"}, [](Settings& s) { s.startlabel = "a b:-@"; }},
    {{"-a", "@x", "-a", "5"}, [](Settings& s) { s.startlabel = "x"; s.startline = 5; }},
    {{"-a", "5", "-a", "@x"}, [](Settings& s) { s.startlabel = "x"; s.startline = 5; }},
    {{"-a", "@x", "-a", "@"}, [](Settings&) {}},
    {{"-i", "1"}, [](Settings& s) { s.autoincr = 1; }},
    {{"-i", "1000"}, [](Settings& s) { s.autoincr = 1000; }},
    {{"-s", "0"}, [](Settings& s) { s.autostart = 0; }},
    {{"-s", "9999"}, [](Settings& s) { s.autostart = 9999; }},
    {{"-n", "HeLLo"}, [](Settings& s) { s.speccy_filename = "HeLLo"; }},
    {{"-n", "ABCDEFGHIJ"}, [](Settings& s) { s.speccy_filename = "ABCDEFGHIJ"; }},
    // The tape writer cuts it (tape/tape.h).
    {{"-n", "ABCDEFGHIJKL"}, [](Settings& s) { s.speccy_filename = "ABCDEFGHIJKL"; }},
    {{"-n", "-r"}, [](Settings& s) { s.speccy_filename = "-r"; }},
    {{"-o", kName300, kName300 + ".bas"},
     [](Settings& s) { s.outfile = kName300; s.infile = kName300 + ".bas"; }},
    // A TZX image: asked for, or chosen by the output name in any case.
    {{"-t"}, [](Settings& s) { s.output_tzx = true; }},
    {{"--tzx", "-o", "-"}, [](Settings& s) { s.output_tzx = true; s.outfile = "-"; }},
    {{"-o", "game.tzx"}, [](Settings& s) { s.output_tzx = true; s.outfile = "game.tzx"; }},
    {{"-o", "GAME.TzX"}, [](Settings& s) { s.output_tzx = true; s.outfile = "GAME.TzX"; }},
    {{"-o", ".tzx"}, [](Settings& s) { s.output_tzx = true; s.outfile = ".tzx"; }},
    {{"-o", "game.tzx.tap"}, [](Settings& s) { s.outfile = "game.tzx.tap"; }},
    {{"-o", "tzx"}, [](Settings& s) { s.outfile = "tzx"; }},
    {{"-r", "-o", "game.tzx"}, [](Settings& s) { s.output_tap = false; s.outfile = "game.tzx"; }},
    // A +3DOS file, whatever the output is named.
    {{"-3"}, [](Settings& s) { s.output_plus3 = true; }},
    {{"--plus3", "-a", "10", "-o", "prog.tzx"},
     [](Settings& s) { s.output_plus3 = true; s.startline = 10; s.outfile = "prog.tzx"; }},
    {{"-3l"}, [](Settings& s) { s.output_plus3 = true; s.use_labels = true; }},
    // The machine the check is for; the last one given counts.
    {{"-m", "128"}, [](Settings& s) { s.machine_128 = true; }},
    {{"-cm128"}, [](Settings& s) { s.syntax_check = true; s.machine_128 = true; }},
    {{"--machine=128", "-m", "48"}, [](Settings&) {}},
    {{"-m", "48"}, [](Settings&) {}},
};

// Runs each row twice over: its function edits one default Settings, parse_options fills another,
// and the two must agree in fields(). A result other than convert ends the whole test at that row,
// because ASSERT_EQ returns; a mere difference in the settings is reported and the later rows
// still run.
TEST(ParseOptions, AcceptedCommandLines) {
  for (const AcceptCase& c : kAccepted) {
    SCOPED_TRACE(words_of(c.words));
    Settings expected;
    c.change(expected);
    Settings got;
    Args args(c.words);
    ASSERT_EQ(parse_options(got, args.argc(), args.argv()), OptionsResult::convert);
    EXPECT_TRUE(fields(got) == fields(expected)) << "got      " << describe(got) << "\nexpected "
                                                 << describe(expected);
  }
}

// The label must be reset even when no "-a" is given, so that a Settings used for an earlier parse
// does not pass its start label on to the next. The accepted rows cannot show this, as they start
// from a fresh Settings.
TEST(ParseOptions, EmptiesAnEarlierStartLabel) {
  Settings s;
  s.startlabel = "old";
  Args args({"-r"});
  ASSERT_EQ(parse_options(s, args.argc(), args.argv()), OptionsResult::convert);
  EXPECT_EQ(s.startlabel, "");
}

// One command line that must throw Error, with the complete text of what(). The text is compared
// as a whole, so rewording a message means changing it in its rows here too.
struct RefuseCase {
  std::vector<std::string> words;
  std::string message;
};

// The large numbers guard against narrowing before the range check: 65536 and 4294967296 would
// turn into 0 in 16 and 32 bits, 65537 into 1, which "-i" accepts, and 18446744073709551626 is
// 2^64 + 10. In "-al", "100" the argument of a is the rest of its word, "l", and not "100". The
// pairs that exclude each other appear in both orders, "-b" before "-r" and "-r" before "-S", so
// the clash must be found whichever comes first.
const RefuseCase kRefused[] = {
    {{"-a", "10000"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "-1"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "65536"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "4294967296"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "99999999999999999999999"}, "Auto-start line must be in the range 0 to 9999."},
    // 2^64 + 5: a reader that wraps around would see 5.
    {{"-a", "18446744073709551621"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-s", "18446744073709551626"}, "Label start line must be in the range 0 to 9999."},
    {{"-a", "@abcdefghijklmnopq"}, "Auto-start label too long"},
    {{"-i", "0"}, "Label line incr. must be in the range 1 to 1000."},
    {{"-i", "1001"}, "Label line incr. must be in the range 1 to 1000."},
    {{"-i", "x"}, "Label line incr. must be in the range 1 to 1000."},
    {{"-i", "65537"}, "Label line incr. must be in the range 1 to 1000."},
    {{"-s", "-1"}, "Label start line must be in the range 0 to 9999."},
    {{"-s", "10000"}, "Label start line must be in the range 0 to 9999."},
    {{"-a"}, "The `a' option takes a line number arg."},
    {{"-i"}, "The `i' option takes a line incr. arg."},
    {{"-n"}, "The `n' option takes a Spectrum filename arg."},
    {{"-o"}, "The `o' option takes a filename arg."},
    {{"-s"}, "The `s' option takes a line number arg."},
    {{"-r", "-o"}, "The `o' option takes a filename arg."},
    {{"-lo"}, "The `o' option takes a filename arg."},
    {{"-x"}, "Option `x' not recognised."},
    {{"-a", "10", "-x"}, "Option `x' not recognised."},
    {{"-rx"}, "Option `x' not recognised."},
    {{"-:"}, "Option `:' not recognised."},
    {{"-H"}, "Option `H' not recognised."},
    // Long names are whole and exact.
    {{"--helpx"}, "Option `--helpx' not recognised."},
    {{"--HELP"}, "Option `--HELP' not recognised."},
    {{"--out=x.tap"}, "Option `--out' not recognised."},
    {{"--raw=1"}, "The `--raw' option takes no arg."},
    {{"--output"}, "The `o' option takes a filename arg."},
    {{"-l", "--start"}, "The `s' option takes a line number arg."},
    // A number is the whole word: no junk, no blanks, not empty.
    {{"-a", "ten"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "x"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "20abc"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", " 7"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", ""}, "Auto-start line must be in the range 0 to 9999."},
    {{"-a", "+"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-al", "100"}, "Auto-start line must be in the range 0 to 9999."},
    {{"--autostart=1e3"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-s", "20abc"}, "Label start line must be in the range 0 to 9999."},
    {{"-s", ""}, "Label start line must be in the range 0 to 9999."},
    {{"-i", "5x"}, "Label line incr. must be in the range 1 to 1000."},
    {{"-i2.5"}, "Label line incr. must be in the range 1 to 1000."},
    {{"-l--help"}, "Option `-' not recognised."},
    {{"-x", "--help"}, "Option `x' not recognised."},
    // The first faulty option decides.
    {{"-x", "-a", "10000"}, "Option `x' not recognised."},
    {{"-a", "10000", "-x"}, "Auto-start line must be in the range 0 to 9999."},
    {{"-s", "10000", "-h"}, "Label start line must be in the range 0 to 9999."},
    {{"-b"}, "The `b' option takes a file@address arg."},
    {{"-S"}, "The `S' option takes a screen filename arg."},
    {{"-b", "game.bin"}, "-b game.bin: expected file@address, for example game.bin@32768"},
    {{"-b", "@32768"}, "-b @32768: expected file@address, for example game.bin@32768"},
    {{"-b", "game.bin@"}, "-b game.bin@: expected file@address, for example game.bin@32768"},
    {{"-b", "game.bin@12x"}, "-b game.bin@12x: the address must be decimal digits, or hexadecimal digits after 0x"},
    {{"-b", "game.bin@-1"}, "-b game.bin@-1: the address must be decimal digits, or hexadecimal digits after 0x"},
    {{"-b", "game.bin@ 1"}, "-b game.bin@ 1: the address must be decimal digits, or hexadecimal digits after 0x"},
    {{"-b", "game.bin@0x"}, "-b game.bin@0x: the address must be decimal digits, or hexadecimal digits after 0x"},
    {{"-b", "game.bin@0x1G"}, "-b game.bin@0x1G: the address must be decimal digits, or hexadecimal digits after 0x"},
    {{"-b", "game.bin@65536"}, "-b game.bin@65536: the address must be in the range 0 to 65535"},
    {{"-b", "game.bin@0x10000"}, "-b game.bin@0x10000: the address must be in the range 0 to 65535"},
    {{"-b", "g@18446744073709551616"}, "-b g@18446744073709551616: the address must be in the range 0 to 65535"},
    {{"-b", "g@1", "-r"}, "The `b' and `S' options add tape blocks, which a raw file (-r) cannot hold."},
    {{"-r", "-S", "s.scr"}, "The `b' and `S' options add tape blocks, which a raw file (-r) cannot hold."},
    {{"-t", "-r"}, "The `t' option writes a TZX tape image, which a raw file (-r) is not."},
    {{"-3", "-r"}, "The `3' option writes a +3DOS file, which a raw file (-r) is not."},
    {{"-3", "-t"}, "The `3' option writes a +3DOS file, which a TZX tape image (-t) is not."},
    {{"-3", "-S", "s.scr"}, "The `b' and `S' options add tape blocks, which a +3DOS file (-3) cannot hold."},
    {{"-b", "g@1", "--plus3"}, "The `b' and `S' options add tape blocks, which a +3DOS file (-3) cannot hold."},
    {{"-m"}, "The `m' option takes a machine arg, 48 or 128."},
    {{"-m", "64"}, "The machine must be 48 or 128."},
    {{"-m", "+3"}, "The machine must be 48 or 128."},
    {{"--machine=128k"}, "The machine must be 48 or 128."},
};

TEST(ParseOptions, RefusedCommandLines) {
  for (const RefuseCase& c : kRefused) {
    SCOPED_TRACE(words_of(c.words));
    // A fresh Settings for each row, since a parse that throws may already have stored the options
    // before the faulty one, as "-a 10" before "-x".
    Settings s;
    Args args(c.words);
    try {
      parse_options(s, args.argc(), args.argv());
      // Reached only when nothing was thrown. The catch below takes Error alone, so an exception
      // of another type is not mistaken for a refusal.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ParseOptions, BlocksInTheOrderGiven) {
  // The file is everything before the last '@'; an option's argument is the
  // whole next word, so a file may begin with '-'.
  Settings s;
  Args args({"-b", "a@b.bin@0", "-S", "title.scr", "-b", "-x@0xFFFF", "-b", "c@65535", "-b", "d@0X8000",
             "-S", "-", "prog.bas"});
  ASSERT_EQ(parse_options(s, args.argc(), args.argv()), OptionsResult::convert);
  EXPECT_EQ(s.infile, "prog.bas");
  // Screen flag, file and address of each block. Both options feed one list, so code and screen
  // blocks stay interleaved as they were typed. "-S" takes no address on the command line; its
  // blocks carry 16384.
  const std::tuple<bool, std::string, unsigned> expected[] = {
      {false, "a@b.bin", 0},      {true, "title.scr", 16384}, {false, "-x", 65535},
      {false, "c", 65535},        {false, "d", 32768},        {true, "-", 16384},
  };
  // The sizes must be settled before the loop, which indexes expected by the position in s.blocks:
  // a surplus block would read past the end of the array.
  ASSERT_EQ(s.blocks.size(), std::size(expected));
  for (size_t i = 0; i < s.blocks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::tie(s.blocks[i].screen, s.blocks[i].file), std::tie(std::get<0>(expected[i]), std::get<1>(expected[i])));
    EXPECT_EQ(s.blocks[i].address, std::get<2>(expected[i]));
  }
  // A second parse starts from no blocks.
  Args again({"-b", "e@1"});
  ASSERT_EQ(parse_options(s, again.argc(), again.argv()), OptionsResult::convert);
  ASSERT_EQ(s.blocks.size(), 1u);
  EXPECT_EQ(s.blocks[0].file, "e");
}

// Usage is a return value, not an Error. It comes from "-h" as soon as that is reached, so the bad
// "10000" or "-x" after it is never complained of, whereas "-s 10000 -h" in kRefused throws first.
// It also comes from any word after the input file, option or not, and a lone "-" counts as that
// input.
TEST(ParseOptions, UsageText) {
  const std::vector<std::string> cases[] = {
      {"-h"},
      {"-r", "-h"},
      {"-h", "-s", "10000"},
      {"-h", "-x"},
      {"prog.bas", "-r"},
      {"a.bas", "b.bas"},
      {"-", "b.bas"},
      {"-r", "a.bas", "b.bas", "c.bas"},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(words_of(words));
    Settings s;
    Args args(words);
    EXPECT_EQ(parse_options(s, args.argc(), args.argv()), OptionsResult::usage);
  }
}

// Reading stops at the first of "-h", "--help" and "--version", and that one decides: "--version"
// before "-x" gives version with no error for the unknown letter, and "-h" before "--help" gives
// usage, hence exit status 1 and not 0.
TEST(ParseOptions, HelpAndVersion) {
  const struct {
    std::vector<std::string> words;
    OptionsResult result;
  } cases[] = {
      {{"--help"}, OptionsResult::help},
      {{"--version"}, OptionsResult::version},
      {{"-l", "--help"}, OptionsResult::help},
      {{"-o", "x.tap", "--version", "-x"}, OptionsResult::version},
      {{"--help", "--version"}, OptionsResult::help},
      {{"-h", "--help"}, OptionsResult::usage},
      // The argument of an option and the words after the input are none.
      {{"-o", "--help"}, OptionsResult::convert},
      {{"prog.bas", "--help"}, OptionsResult::usage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(words_of(c.words));
    Settings s;
    Args args(c.words);
    EXPECT_EQ(parse_options(s, args.argc(), args.argv()), c.result);
  }
  // The number comes from the macro in version.h, so a new version needs no change here.
  EXPECT_EQ(version_text(), "tapeloom " + std::string(TAPELOOM_VERSION) + "\n");
}

// Only the form is judged, not the values. In the quoted row the C++ escapes stand for 'it'\''s',
// which a shell joins into the one word it's. A tab may follow the name, but between '#' and
// "tapeloom" exactly one blank is wanted, and the name must match in case and as a whole word, so
// "tapeloom-list" fails. An open quote or a backslash at the end leaves a word unfinished and
// fails as well.
TEST(OptionsLine, TheFormIsTapeloomAndOptionsOnly) {
  const struct {
    const char* line;
    bool is_options_line;
  } cases[] = {
      {"# tapeloom -n hello -a 10", true},
      {"# tapeloom -n 'it'\\''s' -a 10 -e", true},  // as the lister quotes a name
      {"# tapeloom -n \"my game\" -l -s 100 -i 5", true},
      {"# tapeloom\t-o x.tap -r -b a@1 -S s.scr", true},  // taken or not, every word is an option
      {"# tapeloom --name=hello --autostart 10", true},
      {"# tapeloom -a ten", true},  // the form is right; the value is refused when taken
      {"# tapeloom", true},
      {"# tapeloom -n hello game.bas", false},  // an operand
      {"# tapeloom -n hello -- -a 10", false},
      {"# tapeloom -q", false},
      {"# tapeloom --frames 10", false},
      {"# tapeloom -a", false},  // no argument
      {"# tapeloom -n 'hello", false},
      {"# tapeloom -n hello\\", false},
      {"# tapeloom-list -o x.bas", false},
      {"#tapeloom -a 10", false},
      {"#  tapeloom -a 10", false},
      {"# Tapeloom -a 10", false},
      {"# made with tapeloom -a 10", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(is_options_line(c.line), c.is_options_line);
  }
}

TEST(OptionsLine, TakesOnlyTheSourcesOptionsAndYieldsToTheCommandLine) {
  Settings s;
  // The empty set at the end says that the command line gave nothing, so whatever the line may set
  // is set. The options it may not set still use up their arguments: x.tap, b@1 and s.scr have to
  // be stepped over, or the reading would lose its place.
  apply_options_line(s, "# tapeloom -n 'it'\\''s game' -a @go -l -s 100 -i 5 -e -m 128 -c -r -o x.tap -b b@1 -S s.scr",
                     2, {});
  Settings expected;
  expected.speccy_filename = "it's game";
  expected.startlabel = "go";
  expected.use_labels = true;
  expected.autostart = 100;
  expected.autoincr = 5;
  expected.rom_numbers = true;
  expected.machine_128 = true;
  EXPECT_TRUE(fields(s) == fields(expected)) << describe(s);
  // These two are not among the members fields() ties, so "-c", "-b" and "-S" are checked to have
  // had no effect one by one.
  EXPECT_FALSE(s.syntax_check);
  EXPECT_TRUE(s.blocks.empty());

  // The command line gave -a and -n: the line's are not even read.
  Settings cli;
  // Filled by parse_options with the letters a and n, and handed on below. This is the only link
  // between the two calls, so the command line has to be parsed first.
  GivenOptions given;
  Args args({"-a", "20", "-n", "mine", "in.bas"});
  ASSERT_EQ(parse_options(cli, args.argc(), args.argv(), &given), OptionsResult::convert);
  apply_options_line(cli, "# tapeloom -n hello -a @x -a 99999 -s 30", 2, given);
  EXPECT_EQ(cli.startline, 20);
  EXPECT_EQ(cli.startlabel, "");
  EXPECT_EQ(cli.speccy_filename, "mine");
  EXPECT_EQ(cli.autostart, 30);

  // A value the line's option refuses names the line.
  for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
           {"# tapeloom -a ten", "line 3: Auto-start line must be in the range 0 to 9999."},
           {"# tapeloom -l -i 0", "line 3: Label line incr. must be in the range 1 to 1000."},
           {"# tapeloom -a @abcdefghijklmnopq", "line 3: Auto-start label too long"},
           {"# tapeloom -m 64", "line 3: The machine must be 48 or 128."},
       }) {
    Settings t;
    try {
      apply_options_line(t, line, 3, {});
      ADD_FAILURE() << "accepted " << line;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// The choice of output is not just a matter of letters: "-o game.bin" leaves "-3" to the line,
// while "-o game.tzx" rules it out without any "-t". With "-3" already on the command line, the
// line's own makes no difference.
TEST(OptionsLine, PlusThreeIsTakenWhereTheCommandLineChoseNoOtherOutput) {
  const struct {
    std::vector<std::string> command_line;
    bool plus3;
  } cases[] = {
      {{"in.bas"}, true},
      {{"-o", "game.bin", "in.bas"}, true},
      {{"-3", "in.bas"}, true},
      {{"-r", "in.bas"}, false},
      {{"-t", "in.bas"}, false},
      {{"-o", "game.tzx", "in.bas"}, false},
      {{"-b", "code.bin@32768", "in.bas"}, false},
      {{"-S", "title.scr", "in.bas"}, false},
  };
  for (const auto& c : cases) {
    // The remainder keeps the index inside a one-word row: for {"in.bas"} it is 1 % 1 = 0 and the
    // word is shown twice, while for longer rows it is 1. Each row needs at least one word, for
    // front() and for the division.
    SCOPED_TRACE(c.command_line.front() + " " + c.command_line[1 % c.command_line.size()]);
    Settings s;
    GivenOptions given;
    Args args(c.command_line);
    ASSERT_EQ(parse_options(s, args.argc(), args.argv(), &given), OptionsResult::convert);
    apply_options_line(s, "# tapeloom -a 10 -3", 2, given);
    EXPECT_EQ(s.output_plus3, c.plus3);
    // Holds in every row, also where "-3" is passed over: the rest of the line must still be
    // taken, and the clash with "-r" or "-t" must not be thrown as it is on the command line.
    EXPECT_EQ(s.startline, 10);
  }
}

// Splits at each newline and drops it: "a\n\nb\n" gives "a", "" and "b", so blank lines are kept
// and can be compared.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  // After the last newline start is one past it, which equals the size when the text ends there;
  // any leftover would be missing from the result. EXPECT_EQ is needed here because the ASSERT
  // forms return without a value, which this function cannot do.
  EXPECT_EQ(start, text.size()) << "the last line has no newline";
  return lines;
}

// Pins the text the user sees, blanks included, so adding or rewording an option means editing
// this list as well. The first line is exempt: it only has to contain the program's name.
TEST(UsageText, ExactLines) {
  const std::vector<std::string> lines = lines_of(usage_text());
  const std::vector<std::string> after_banner = {
      "",
      "usage: tapeloom [-3cehlrtw] [-a line] [-b file@addr] [-i incr] [-m 48|128]",
      "                [-n speccy_filename] [-o output_file] [-S screen_file]",
      "                [-s line] [input_file]",
      "       tapeloom --help | --version",
      "",
      "  -3, --plus3        output a +3DOS file of the program (no tape).",
      "  -a, --autostart    set auto-start line of basic file (default none).",
      "  -b, --block        add a CODE block from a file, loading at addr (repeatable).",
      "  -c, --check        check each line's syntax as the Spectrum's editor does.",
      "  -e, --rom-numbers  store numbers as the 48K ROM's editor does (default exact).",
      "  -h                 give this usage help.",
      "  -i, --increment    in labels mode, set line number incr. (default 2).",
      "  -l, --labels       use labels rather than line numbers.",
      "  -m, --machine      the Spectrum -c checks for: 48 (default) or 128.",
      "  -n, --name         set Spectrum filename (to be given in tape header).",
      "  -o, --output       specify output file (default `out.tap').",
      "  -r, --raw          output raw headerless file (default is .tap file).",
      "  -S, --screen       add a SCREEN$ block: a 6912-byte file or PNG (repeatable).",
      "  -s, --start        in labels mode, set starting line number (default 10).",
      "  -t, --tzx          output a TZX tape image (also for an output_file *.tzx).",
      "  -w, --run-checks   warn of what a run would stop at, found without running.",
      "      --gnu-messages write messages as FILE:LINE:COLUMN: error: text.",
      "      --help         give this usage help (exit status 0).",
      "      --version      give the name and version.",
  };
  // Comes before lines[0] and lines.begin() + 1 are used, which an empty text would make invalid.
  // The extra one is the banner.
  ASSERT_EQ(lines.size(), after_banner.size() + 1);
  EXPECT_NE(lines[0].find("tapeloom"), std::string::npos) << "the banner names the program";
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), after_banner);
}

}  // namespace
}  // namespace tapeloom
