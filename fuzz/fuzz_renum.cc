// libFuzzer target: the renumberer, in process, checked for its properties.
//
// Layout of one input (bytes missing at the end read as 0):
//
//   0      flags: bit 0 -s given, bit 1 -i given, bit 2 -f given, bit 3 -t
//          given
//   1..2   -s: little-endian u16 v, v % 10000
//   3..4   -i: v % 1000 + 1
//   5..6   -f: v % 10000
//   7..8   -t: v % 10000
//   9...   the source (all the rest)
//
// Properties checked on every input:
//   - when the source converts, the renumbering either succeeds or is
//     refused for its numbers (past 9999, out of the range's room); its
//     output converts, to as many lines as the input's, each stored as the
//     input's line is once the number texts (digits, '.', exponents, signs)
//     and the hidden number forms are set aside (where the text holds a
//     0x0E byte of its own, raw or escaped, which would pass for a number
//     form, only the count of lines is compared);
//   - renumbering the output again with the same options gives it
//     unchanged (with -f or -t only where -s is not given: with a range, an
//     explicit start names other lines the second time);
//   - every name the references find, and every run warning, lies in the
//     source, a name's text starting with its first letter;
//   - a source already numbered START, START+STEP, ... whose literal targets
//     all name their lines comes back byte for byte.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run_warnings.h"
#include "cli/memory_io.h"
#include "driver/convert.h"
#include "driver/options.h"
#include "driver/source_head.h"
#include "program/references.h"
#include "renum/renumber.h"
#include "tape/line_record.h"
#include "tapeloom.h"

namespace {

using tapeloom::renum::kUnset;

/// Ends the run with a report when a property does not hold.
void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::fflush(stderr);
  __builtin_trap();
}

/// The program image of `source` converted as tapeloom converts a file
/// (its options line taken), or nothing when it is refused.
std::optional<std::vector<uint8_t>> converted(std::string_view source) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  conv->warn = [](const std::string&) {};
  try {
    tapeloom::MemorySource input(source);
    tapeloom::HeadSource head(input, tapeloom::is_options_line);
    if (!head.line().empty()) tapeloom::apply_options_line(conv->settings, head.line(), head.line_number(), {});
    tapeloom::convert(*conv, head);
  } catch (const tapeloom::Error&) {
    return std::nullopt;
  }
  const auto image = conv->program.image();
  return std::vector<uint8_t>(image.begin(), image.end());
}

/// The bodies of the records of `image`, without number texts and hidden
/// number forms.
std::vector<std::string> bodies_without_numbers(const std::vector<uint8_t>& image) {
  std::vector<std::string> bodies;
  for (const auto& record : tapeloom::split_line_records(image, "")) {
    std::string body;
    for (size_t i = 0; i < record.body.size(); ++i) {
      const uint8_t c = record.body[i];
      if (c == tapeloom::kNumberMarker) {
        i += 5;
        continue;
      }
      if (tapeloom::is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') continue;
      body += static_cast<char>(c);
    }
    bodies.push_back(body);
  }
  return bodies;
}

/// Whether `message` is one of the renumberer's own refusals.
bool is_renumber_refusal(std::string_view message) {
  return message.starts_with("renumbering lines ") || message.starts_with("the new numbers ") ||
         message.starts_with("the source is in labels mode");
}

/// The renumbered text, or the message of the Error.
struct Outcome {
  bool ok = false;
  std::string text;
};

Outcome renumbered(std::string_view source, const tapeloom::renum::RenumberSettings& settings) {
  try {
    return {true, tapeloom::renum::renumber(source, settings, nullptr)};
  } catch (const tapeloom::Error& error) {
    return {false, error.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 9;
  uint8_t head[kHead] = {};
  for (size_t i = 0; i < kHead && i < size; ++i) head[i] = data[i];
  auto u16 = [&](size_t at) { return static_cast<unsigned>(head[at] | head[at + 1] << 8); };
  tapeloom::renum::RenumberSettings settings;
  if (head[0] & 1) settings.start = static_cast<int>(u16(1) % 10000);
  if (head[0] & 2) settings.step = static_cast<int>(u16(3) % 1000 + 1);
  if (head[0] & 4) settings.first = static_cast<int>(u16(5) % 10000);
  if (head[0] & 8) settings.last = static_cast<int>(u16(7) % 10000);
  const std::string_view source(reinterpret_cast<const char*>(data) + std::min(size, kHead),
                                size - std::min(size, kHead));

  const auto input = converted(source);
  const Outcome first = renumbered(source, settings);
  if (!input) {
    require(first.ok || !first.text.empty(), "a refusal has a message");
    return 0;
  }
  if (!first.ok) {
    require(is_renumber_refusal(first.text), "a source that converts is refused only for its numbers");
    return 0;
  }
  const auto output = converted(first.text);
  require(output.has_value(), "the output converts");
  // A 0x0E byte of the text itself (raw, or from a byte escape) would pass
  // for a number form: there only the count of lines is compared.
  const bool plain = source.find('\x0E') == std::string_view::npos && source.find("\\{") == std::string_view::npos;
  if (plain) {
    require(bodies_without_numbers(*output) == bodies_without_numbers(*input), "the same lines in the same order");
  } else {
    require(tapeloom::split_line_records(*output, "").size() == tapeloom::split_line_records(*input, "").size(),
            "the same number of lines");
  }

  const bool ranged = settings.first != kUnset || settings.last != kUnset;
  if (!ranged || settings.start == kUnset) {
    const Outcome again = renumbered(first.text, settings);
    require(again.ok && again.text == first.text, "renumbering again changes nothing");
  }

  // Numbered START, START+STEP, ... with every literal target naming its
  // line: nothing to change.
  const auto refs = tapeloom::program::read_references(source, tapeloom::Settings{});
  for (const auto& name : refs.names) {
    require(name.text.length > 0 && name.text.offset + name.text.length <= source.size(), "a name lies in the source");
    require(tapeloom::to_lower(static_cast<uint8_t>(source[name.text.offset])) == static_cast<uint8_t>(name.name[0]),
            "a name's text starts with its first letter");
  }
  for (const auto& finding : tapeloom::analysis::run_warnings(refs)) {
    require(finding.text.offset + finding.text.length <= source.size() && finding.srcline >= 1 && finding.column >= 1,
            "a run warning lies in the source");
  }
  if (!ranged && !refs.lines.empty()) {
    const int start = settings.start == kUnset ? 10 : settings.start;
    const int step = settings.step == kUnset ? 10 : settings.step;
    bool fixed = true;
    for (size_t k = 0; fixed && k < refs.lines.size(); ++k) {
      fixed = refs.lines[k].number == start + static_cast<int>(k) * step;
    }
    for (const auto& target : refs.targets) {
      if (target.literal && target.reached != tapeloom::program::kNoLine &&
          refs.lines[target.reached].number != target.value) {
        fixed = false;
      }
    }
    if (fixed) require(first.text == source, "a program numbered so comes back byte for byte");
  }
  return 0;
}
