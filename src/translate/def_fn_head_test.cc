// The DEF FN head both ways: the reader finds in a stored body exactly the
// slots the encoder wrote, and reads heads the encoder did not write (blanks
// kept, slots missing) as the lister needs.

#include "translate/def_fn_head.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "translate/test_util.h"

namespace tapeloom {
namespace {

using Bytes = std::vector<uint8_t>;

/// What the reader saw: each parameter as "a", "b$" with "+" for a slot
/// and "-" for none, and where the head ended.
struct Reading {
  std::string params;
  size_t end = 0;
};

/// Reads the head whose DEF FN code is the first 0xCE of `body`; `stop_at`
/// parameters are visited before the visit says stop (0: never).
Reading read_head(const Bytes& body, bool skip_blanks, size_t stop_at = 0) {
  Reading r;
  const size_t code = static_cast<size_t>(std::find(body.begin(), body.end(), uint8_t{0xCE}) - body.begin());
  size_t visited = 0;
  r.end = read_def_fn_head(body, code, skip_blanks, [](size_t) { return true; }, [&](const DefFnParam& p) {
    r.params += (r.params.empty() ? "" : " ") + std::string(1, static_cast<char>(body[p.letter])) +
                (p.string ? "$" : "") + (p.has_slot ? "+" : "-");
    if (p.has_slot) {
      EXPECT_EQ(body[p.slot], kNumberMarker);
    }
    return ++visited != stop_at;
  });
  return r;
}

/// The stored bytes of `text`, a DEF FN code written as \xCE, a slot as #.
Bytes stored(std::string_view text) {
  Bytes out;
  for (const char c : text) {
    if (c == '#') {
      out.insert(out.end(), {kNumberMarker, 0, 0, 0, 0, 0});
    } else {
      out.push_back(static_cast<uint8_t>(c));
    }
  }
  return out;
}

TEST(DefFnHead, TheReaderFindsEverySlotTheEncoderWrote) {
  const struct {
    std::string source;
    std::string params;
  } cases[] = {
      {"DEF FN A(X)=X", "X+"},
      {"DEF FN a$(x$, n)=x$(n)", "x$+ n+"},
      {"DEF FN p(x,y)=x*y: PRINT FN p(2,3)", "x+ y+"},
      {"DEF FN a ( x , y ) = x", "x+ y+"},
      {"DEF FN a()=1", ""},
      {"DEF FN a(x,1)=1", "x+"},
      {"DEF FN aa(x)=x", ""},
      {"DEF FN a$$(x)=1", ""},
      {"DEF FN a x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const testutil::Converted converted = testutil::encode_body(c.source);
    ASSERT_EQ(converted.error, "");
    EXPECT_EQ(read_head(converted.image, false).params, c.params);
  }
}

TEST(DefFnHead, StoredHeadsTheEncoderDidNotWrite) {
  const struct {
    std::string body;
    bool skip_blanks;
    std::string params;
    size_t end;  ///< the closing ')' or the byte that leaves the shape
  } cases[] = {
      {"\xCE" "f(a#,b$#)=a", false, "a+ b$+", 19},
      // A tape typed on a Spectrum keeps the blanks; the encoder's own
      // heads have none, so there a blank ends the head.
      {"\xCE" "f ( a #, b$# )=a", true, "a+ b$+", 24},
      {"\xCE" "f ( a #, b$# )=a", false, "", 2},
      // No blank goes between a slot and the ',' or ')' behind it.
      {"\xCE" "f(a# ,b)", true, "", 4},
      // Missing slots are told; the head goes on as the encoder's would.
      {"\xCE" "f(a,b$,c#)", false, "a- b$- c+", 15},
      // A form after a letter with no ',' or ')' behind it is no slot.
      {"\xCE" "f(a#=", false, "", 4},
      {"\xCE" "f(", false, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const Reading r = read_head(stored(c.body), c.skip_blanks);
    EXPECT_EQ(r.params, c.params);
    EXPECT_EQ(r.end, c.end);
  }
}

TEST(DefFnHead, AStoppedVisitEndsBehindWhatItsParameterTook) {
  EXPECT_EQ(read_head(stored("\xCE" "f(a#,b#)"), false, 1).end, 10u);   // behind a's slot, on the ','
  EXPECT_EQ(read_head(stored("\xCE" "f(a$#,b#)"), false, 1).end, 11u);  // behind the slot after the '$'
  EXPECT_EQ(read_head(stored("\xCE" "f(a,b#)"), false, 1).end, 4u);     // on the ',' that wanted a slot
  // A byte the caller does not let the head take ends it.
  const Bytes body = stored("\xCE" "f(a#)");
  size_t seen = 0;
  EXPECT_EQ(read_def_fn_head(body, 0, false, [](size_t j) { return j != 3; }, [&](const DefFnParam&) {
              ++seen;
              return true;
            }),
            3u);
  EXPECT_EQ(seen, 0u);
}

}  // namespace
}  // namespace tapeloom
