// The head of a DEF FN statement and its value slots, both ways.
//
// Behind a DEF FN code the encoder follows the head
//
//   letter ['$'] '(' [param {',' param}] ')'      param = letter ['$']
//
// and writes a value slot, the number marker and five zero bytes where FN
// puts an argument's value, behind each parameter: right after its '$', or
// between its letter and the ',' or ')' that follows it. So the stored head
// of DEF FN f(a,b$)=a is
//
//   CE 'f' '(' 'a' 0E 00 00 00 00 00 ',' 'b' '$' 0E 00 00 00 00 00 ')' ...
//
// The first byte outside that shape ends the head (a literal ends it too; a
// blank never reaches it, the encoder drops blanks). def_fn_step is the
// shape, one byte at a time: the encoder writes by it, and read_def_fn_head
// finds by it where the parameters and their slots are in a stored body.

#ifndef TAPELOOM_TRANSLATE_DEF_FN_HEAD_H_
#define TAPELOOM_TRANSLATE_DEF_FN_HEAD_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "tapeloom.h"
#include "translate/number.h"

namespace tapeloom {

/// Where a head stands, after the bytes so far.
enum class DefFnHead {
  none,          ///< in no head
  name,          ///< after DEF FN: the function's letter
  name_dollar,   ///< after it: '$' or '('
  open,          ///< after the '$': '('
  param,         ///< after '(' or ',': a parameter's letter
  after_param,   ///< after a parameter's letter: '$', ',' or ')'
  after_dollar,  ///< after a parameter's '$': ',' or ')'
};

/// What byte `b` does to a head in state `head`.
struct DefFnStep {
  DefFnHead next;    ///< the state after it
  bool slot_before;  ///< a value slot goes before it (a ',' or ')' after a letter)
  bool slot_after;   ///< a value slot goes after it (a parameter's '$')
};

/// The step of byte `b` in state `head`.
constexpr DefFnStep def_fn_step(DefFnHead head, uint8_t b) {
  using H = DefFnHead;
  switch (head) {
    case H::none: break;
    case H::name: return {is_letter(b) ? H::name_dollar : H::none, false, false};
    case H::name_dollar: return {b == '$' ? H::open : b == '(' ? H::param : H::none, false, false};
    case H::open: return {b == '(' ? H::param : H::none, false, false};
    case H::param: return {is_letter(b) ? H::after_param : H::none, false, false};
    case H::after_param:
      if (b == '$') return {H::after_dollar, false, true};
      if (b == ',' || b == ')') return {b == ',' ? H::param : H::none, true, false};
      break;
    case H::after_dollar: return {b == ',' ? H::param : H::none, false, false};
  }
  return {H::none, false, false};
}

/// A parameter of a stored head that the encoder gives a value slot.
struct DefFnParam {
  size_t letter = 0;      ///< offset of its letter
  bool string = false;    ///< a '$' follows the letter
  size_t slot = 0;        ///< where its slot stands, or where the encoder would put one
  bool has_slot = false;  ///< a marker and five bytes stand there
};

/// Reads the head of the DEF FN statement whose code is at `code` in
/// `body`, in the shape def_fn_step gives, and calls `visit(param)` for each
/// parameter that gets a slot, in order; `visit` returns false to stop
/// there. A byte for which `takes(offset)` is false ends the head; with
/// `skip_blanks` blanks are passed over (a tape made on a Spectrum keeps
/// them), except between a '$' and its slot and between a slot and the ','
/// or ')' behind it. Returns the offset where the head ends: of the byte
/// that leaves the shape, of the closing ')' (which is left to the caller),
/// or behind what the stopped parameter took.
template <typename Takes, typename Visit>
size_t read_def_fn_head(std::span<const uint8_t> body, size_t code, bool skip_blanks, Takes takes, Visit visit) {
  const size_t n = body.size();
  const auto slot_at = [&](size_t m) { return m + kHiddenNumberSize <= n && body[m] == kNumberMarker && takes(m); };
  DefFnHead head = DefFnHead::name;
  size_t letter = 0;
  size_t i = code + 1;
  for (;;) {
    while (skip_blanks && i < n && body[i] == ' ') ++i;
    if (i >= n || !takes(i)) return i;
    const uint8_t b = body[i];
    if (head == DefFnHead::after_param && b != '$') {
      // The slot stands before the ',' or ')' that asks for it.
      const bool slotted = slot_at(i) && i + kHiddenNumberSize < n &&
                           def_fn_step(head, body[i + kHiddenNumberSize]).slot_before;
      const size_t behind = slotted ? i + kHiddenNumberSize : i;
      const DefFnStep step = def_fn_step(head, body[behind]);
      if (!step.slot_before) return i;
      if (!visit(DefFnParam{letter, false, i, slotted})) return behind;
      if (step.next == DefFnHead::none) return behind;
      i = behind + 1;
      head = step.next;
      continue;
    }
    const DefFnStep step = def_fn_step(head, b);
    if (step.next == DefFnHead::none) return i;
    if (step.next == DefFnHead::after_param) letter = i;
    ++i;
    if (step.slot_after) {
      const bool slotted = slot_at(i);
      const size_t behind = slotted ? i + kHiddenNumberSize : i;
      if (!visit(DefFnParam{letter, true, i, slotted})) return behind;
      i = behind;
    }
    head = step.next;
  }
}

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_DEF_FN_HEAD_H_
