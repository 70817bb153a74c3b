#include "check/check_line.h"

#include <algorithm>

#include "check/syntax.h"
#include "check/typed_line.h"
#include "translate/keywords.h"

namespace tapeloom::check {
namespace {

/// The codes of the 128K's SPECTRUM and PLAY, graphics characters on the 48K.
bool is_128k_keyword(uint8_t c) { return c == kSpectrumCode || c == kPlayCode; }

}  // namespace

LineVerdict check_line(std::span<const uint8_t> stored, Basic basic) {
  TypedLine typed;
  make_typed_line(stored, typed);
  const Verdict v = check_syntax(typed.bytes.data(), basic);
  LineVerdict result;
  if (v.accepted) return result;
  result.accepted = false;
  // A marker behind the line's end (a colour code's operands reached over
  // it) is shown at the end.
  const size_t at = std::min(v.offset, typed.length);
  result.stored_offset = stored_offset(stored, at);
  result.statement = v.statement;
  result.reason = fault_text(v);
  const bool near_128k = is_128k_keyword(typed.bytes[at]) || (at > 0 && is_128k_keyword(typed.bytes[at - 1]));
  if (basic == Basic::spectrum48 && near_128k) {
    result.reason += " (SPECTRUM and PLAY are no keywords on the 48K, but graphics characters; -m 128 checks the "
                     "line for the 128)";
  }
  return result;
}

bool line_accepted(std::span<const uint8_t> stored, Basic basic) {
  TypedLine typed;
  make_typed_line(stored, typed);
  return check_syntax(typed.bytes.data(), basic).accepted;
}

}  // namespace tapeloom::check
