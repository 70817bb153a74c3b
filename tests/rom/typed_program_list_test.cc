// A program typed on the 48K lists and comes back: its lines entered into
// the ROM's own editor on the machine (so every hidden number is the one
// the ROM's reading stores, and each DEF FN slot holds what the ROM left in
// it), run once so that its FN calls fill the slots, its program area
// framed as a tape. tapeloom-list must find the ROM's reading, list with
// -e, name the filled slots and come back byte for byte but for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "list/lister.h"
#include "list/test_bytes.h"
#include "machine/editor.h"
#include "machine/session.h"
#include "machine/test_roms.h"
#include "translate/test_util.h"

namespace tapeloom {
namespace {

using list::test_bytes::b;
using list::test_bytes::Bytes;
using list::test_bytes::cat;
using list::test_bytes::k;
using testutil::hex_of;

/// Where the five bytes of the slot behind `param` (e.g. "f(x" in a DEF FN
/// head) start in `program`; 0 when it is not there.
size_t slot_of(const Bytes& program, const Bytes& param) {
  const Bytes pattern = cat({param, {0x0E}});
  const auto at = std::search(program.begin(), program.end(), pattern.begin(), pattern.end());
  return at == program.end() ? 0 : static_cast<size_t>(at - program.begin()) + pattern.size();
}

TEST(TypedProgram, ListsWithTheRomsReadingAndComesBackButForItsSlots) {
  TAPELOOM_REQUIRE_ROM(machine::test_roms::rom48(), "48K");
  machine::Editor editor(machine::test_roms::rom48());
  // As typed: line number in digits, keywords as their codes, no blank
  // outside strings (the ROM keeps typed blanks; the converter drops them).
  const Bytes lines[] = {
      cat({b("10"), k("let"), b("a=.5:"), k("let"), b("b=1e-1:"), k("let"), b("c=123.456")}),
      cat({b("20"), k("def fn"), b("f(x)=x*x+a:"), k("def fn"), b("g$(s$,n)=s$(n"), k("to"), b(")")}),
      cat({b("30"), k("print"), k("fn"), b("f(2.5);"), k("int"), b("(.5*2);65535;65536;.25;"), k("bin"),
           b("101;1e10;"), k("fn"), b("g$(\"abc\",2)")}),
      cat({b("40"), k("rem"), b(" 1.5 stays text")}),
  };
  machine::EntryResult entry;
  for (const Bytes& line : lines) {
    entry = editor.enter(line);
    ASSERT_TRUE(entry.accepted) << "refused at " << entry.error_offset << ": " << hex_of(line);
  }
  const Bytes typed = entry.program;
  // RUN as a command: the FN calls store their arguments in the slots.
  entry = editor.enter(k("run"));
  const Bytes run = entry.program;
  ASSERT_EQ(run.size(), typed.size());
  // The ROM's reading, not the exact one: .5 is 7F 7F FF FF FF, not 80 00...
  const Bytes rom_half = {'.', '5', 0x0E, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF};
  ASSERT_NE(std::search(typed.begin(), typed.end(), rom_half.begin(), rom_half.end()), typed.end()) << hex_of(typed);
  std::vector<size_t> slots;
  for (const char* param : {"f(x", "g$(s$", ",n"}) {
    slots.push_back(slot_of(run, b(param)));
    ASSERT_NE(slots.back(), 0u) << param;
  }
  const size_t x = slots[0];
  const Bytes x_slot(run.begin() + static_cast<ptrdiff_t>(x), run.begin() + static_cast<ptrdiff_t>(x + 5));
  EXPECT_NE(x_slot, Bytes(5, 0)) << "the run left the slot of x empty";

  for (const Bytes& program : {typed, run}) {
    SCOPED_TRACE(&program == &typed ? "as typed" : "after RUN");
    const list::Listing listing = list::list_tape(machine::program_tape(program, "typed"));
    EXPECT_TRUE(listing.exact);
    EXPECT_TRUE(listing.notes.empty()) << listing.notes.front();
    EXPECT_EQ(listing.text.rfind("# program \"typed\"\n# tapeloom -n typed -e\n"
                                 "# numbers as the 48K ROM's editor stores them (-e)\n",
                                 0),
              0u)
        << listing.text;
    // Every slot that holds something is named with its bytes.
    size_t named = 0;
    for (const size_t slot : slots) {
      const Bytes held(program.begin() + static_cast<ptrdiff_t>(slot),
                       program.begin() + static_cast<ptrdiff_t>(slot + 5));
      if (held == Bytes(5, 0)) continue;
      ++named;
      EXPECT_NE(listing.text.find("(" + hex_of(held) + "); the converter writes zeros\n"), std::string::npos)
          << listing.text;
    }
    EXPECT_EQ(std::count(listing.text.begin(), listing.text.end(), '#'), 3 + static_cast<ptrdiff_t>(named));
    // Back with -e: the same bytes, the slots' aside, which are zeros.
    Bytes wanted = program;
    for (const size_t slot : slots) std::fill_n(wanted.begin() + static_cast<ptrdiff_t>(slot), 5, 0);
    const testutil::Converted back = testutil::convert_source(listing.text, false, true);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(hex_of(back.image), hex_of(wanted)) << listing.text;
  }
}

}  // namespace
}  // namespace tapeloom
