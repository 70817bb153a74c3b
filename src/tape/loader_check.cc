#include "tape/loader_check.h"

#include <cmath>
#include <optional>

#include "tape/line_record.h"
#include "tape/tap_format.h"
#include "translate/keywords.h"
#include "translate/number.h"

namespace tapeloom {
namespace {

/// The first address past the printer buffer: the system variables, and
/// above them the channels and the BASIC area.
constexpr unsigned kSystemVariables = 23552;
/// The first address of RAM.
constexpr unsigned kRamStart = 16384;

/// What one statement tells the checks.
struct Event {
  enum Kind { clear, load, usr } kind;
  unsigned line = 0;              ///< the program line
  bool screen = false;            ///< a LOAD ... SCREEN$
  std::optional<unsigned> value;  ///< the literal address, when there is one
};

/// Index past the string whose opening quote is at `at` (a doubled quote
/// inside is a closing and an opening one).
size_t skip_string(std::span<const uint8_t> body, size_t at) {
  ++at;
  while (at < body.size() && body[at] != '"') ++at;
  return at + 1;
}

/// Index past the byte or the whole string or number form at `at`.
size_t skip_item(std::span<const uint8_t> body, size_t at) {
  if (body[at] == '"') return skip_string(body, at);
  if (body[at] == kNumberMarker) return at + kHiddenNumberSize;
  return at + 1;
}

/// Whether the byte at `at` ends a statement (or the body has ended).
bool ends_statement(std::span<const uint8_t> body, size_t at) {
  return at >= body.size() || body[at] == ':' || body[at] == kThenCode;
}

/// The address a literal number at `at` gives, as the ROM rounds one to a
/// whole number, when the number is the whole operand: the literal's text
/// (decimal, or a BIN literal) and its hidden form, followed by a byte for
/// which `follows` is true. `at` is left behind the form.
template <typename Follows>
std::optional<unsigned> literal_address(std::span<const uint8_t> body, size_t& at, Follows follows) {
  size_t i = at;
  const bool bin = i < body.size() && body[i] == kBinCode;
  if (bin) ++i;
  const size_t text = i;
  if (bin) {
    while (i < body.size() && (is_digit(body[i]) || is_letter(body[i]))) ++i;
  } else {
    while (i < body.size() && (is_digit(body[i]) || body[i] == '.')) ++i;
    if (i > text && i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
      ++i;
      if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
      while (i < body.size() && is_digit(body[i])) ++i;
    }
  }
  if (i == text || i + kHiddenNumberSize > body.size() || body[i] != kNumberMarker) return std::nullopt;
  const std::optional<double> value = form_value(body.subspan(i + 1).first<kNumberFormSize>());
  i += kHiddenNumberSize;
  if (!value || !follows(i)) return std::nullopt;
  const double whole = std::floor(*value + 0.5);
  if (!(whole >= 0 && whole <= 0xFFFF)) return std::nullopt;
  at = i;
  return static_cast<unsigned>(whole);
}

/// The LOAD statement whose name expression starts at `at`: a load event when
/// it loads CODE or SCREEN$.
std::optional<Event> load_statement(std::span<const uint8_t> body, size_t at, unsigned line) {
  while (!ends_statement(body, at) && body[at] != kCodeCode && body[at] != kScreenCode &&
         body[at] != kDataCode) {
    at = skip_item(body, at);
  }
  if (ends_statement(body, at) || body[at] == kDataCode) return std::nullopt;
  Event event{Event::load, line, false, std::nullopt};
  event.screen = body[at] == kScreenCode;
  if (!event.screen) {
    ++at;
    event.value = literal_address(body, at, [&](size_t i) { return ends_statement(body, i) || body[i] == ','; });
  }
  return event;
}

/// Every event of the program, in the order of its text.
std::vector<Event> read_events(std::span<const uint8_t> image) {
  std::vector<Event> events;
  for (const LineRecord& record : split_line_records(image, "")) {
    const std::span<const uint8_t> body = record.body;
    bool start = true;
    for (size_t i = 0; i < body.size();) {
      const uint8_t b = body[i];
      if (b == kRemCode) break;
      if (b == ':' || b == kThenCode) {
        start = true;
        ++i;
        continue;
      }
      if (start && b == kClearCode) {
        size_t at = i + 1;
        if (auto value = literal_address(body, at, [&](size_t j) { return ends_statement(body, j); })) {
          events.push_back({Event::clear, record.number, false, value});
        }
      } else if (start && b == kLoadCode) {
        if (auto load = load_statement(body, i + 1, record.number)) events.push_back(*load);
      } else if (b == kUsrCode) {
        size_t at = i + 1;
        if (auto value = literal_address(body, at, [](size_t) { return true; })) {
          events.push_back({Event::usr, record.number, false, value});
        }
      }
      start = false;
      i = skip_item(body, i);
    }
  }
  return events;
}

/// A block's name from its header, trailing blanks dropped.
std::string name_of(const AddedBlock& block) {
  const TapeHeader header = decode_header(block.header);
  std::string name(header.name.begin(), header.name.end());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string warning(unsigned line, const std::string& what) {
  return "program line " + std::to_string(line) + ": warning: " + what;
}

}  // namespace

std::vector<std::string> loader_warnings(std::span<const uint8_t> image, std::span<const AddedBlock> blocks) {
  const std::vector<Event> events = read_events(image);

  // Where each block lands: where its LOAD puts it, else where it was saved.
  std::vector<unsigned> lands(blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) lands[k] = decode_header(blocks[k].header).param1;
  size_t loads = 0;
  for (const Event& e : events) {
    if (e.kind != Event::load) continue;
    if (loads < blocks.size() && (e.screen || e.value)) lands[loads] = e.screen ? kScreenAddress : *e.value;
    ++loads;
  }
  auto length = [&](size_t k) { return blocks[k].data.size(); };

  std::vector<std::string> warnings;
  std::optional<Event> clear;
  loads = 0;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::clear:
        clear = e;
        break;
      case Event::load: {
        const size_t k = loads++;
        const std::string load = e.screen ? "LOAD SCREEN$" : "LOAD CODE";
        if (k >= blocks.size()) {
          if (k == blocks.size()) {
            warnings.push_back(warning(e.line, "this " + load + " loads block " + std::to_string(k + 1) +
                                                   ", but the tape has only " + std::to_string(blocks.size()) +
                                                   (blocks.size() == 1 ? " block" : " blocks") +
                                                   " after the program"));
          }
          break;
        }
        const std::string name = "CODE block \"" + name_of(blocks[k]) + "\"";
        const unsigned saved = decode_header(blocks[k].header).param1;
        if (lands[k] != saved) {
          const std::string what = e.screen ? load + " (address " + std::to_string(kScreenAddress) + ")"
                                            : load + " " + std::to_string(*e.value);
          warnings.push_back(warning(e.line, what + " disagrees with " + name + ", saved for address " +
                                                 std::to_string(saved)));
        }
        if (clear && lands[k] <= *clear->value && lands[k] + length(k) > kSystemVariables) {
          warnings.push_back(warning(e.line, name + " loads at " + std::to_string(lands[k]) +
                                                 ", not above CLEAR " + std::to_string(*clear->value) +
                                                 " (program line " + std::to_string(clear->line) +
                                                 "): into the BASIC area"));
        }
        break;
      }
      case Event::usr: {
        const unsigned a = *e.value;
        if (a < kRamStart) break;
        bool inside = false;
        std::string ranges;
        for (size_t k = 0; k < blocks.size(); ++k) {
          inside = inside || (a >= lands[k] && a < lands[k] + length(k));
          ranges += (k ? ", " : "") + name_of(blocks[k]) + " " + std::to_string(lands[k]) + "-" +
                    std::to_string(lands[k] + length(k) - 1);
        }
        if (!inside) {
          warnings.push_back(warning(e.line, "USR " + std::to_string(a) + " points outside every CODE block" +
                                                 (ranges.empty() ? "" : " (" + ranges + ")")));
        }
        break;
      }
    }
  }
  return warnings;
}

void check_loader(const ProgramImage& program, const Warn& warn) {
  for (const std::string& w : loader_warnings(program.image(), program.blocks)) warn(w);
}

}  // namespace tapeloom
