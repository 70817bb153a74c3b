// libFuzzer target: the lister, in process, on tapes, bare program images
// and the images the converter makes of a source, checked for its
// properties rather than mere survival.
//
// Layout of one input:
//
//   0      mode (mode % 5): 0 a .TAP image, 1 a bare program image (-r),
//          2 a BASIC source that the converter turns into a program image
//          first, 3 the blocks of a TZX image (behind its file header, read
//          through libspectrum where the build has it), 4 the program of a
//          +3DOS file (with the auto-start line 10 where mode / 5 is odd)
//   1...   the bytes
//
// Properties checked on every input:
//   - the lister ends, with a listing or with an Error (no other exception),
//     within a bound on its time far below libFuzzer's timeout;
//   - every claim of exactness is true: the listing converted back by the
//     converter (convert() over a MemorySource, with the options of each
//     program's "# tapeloom" line, or -e where a bare image's listing says
//     its numbers are the ROM's) gives the program image, and for a tape
//     the very same file, block for block; only DEF FN value slots may come
//     back as zeros (and a block's checksum with them), no more of them
//     than the listing's comments name;
//   - a program image that the converter made from a source lists exactly,
//     or falls short only where a line near the converter's length limit
//     (sources that type hidden number forms or byte escapes themselves)
//     lists longer than the converter reads, and the listing says so for
//     each such line;
//   - a TZX image is listed as the .TAP image the library's reading gives,
//     its comment lines first, with the same properties; a +3DOS file as
//     its program's tape, with the same properties, and its exact listing
//     (the header's comment first, -3 on the options line) converts back
//     to the very same +3DOS file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "driver/options.h"
#include "list/lister.h"
#include "list/plus3_reader.h"
#include "list/test_bytes.h"
#include "tape/plus3_format.h"
#include "tape/tape.h"
#include "tape/tzx_format.h"
#include "tapeimage/tape_image.h"
#include "tapeloom.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// The lister's time for one input may not exceed this: a 32 KB image takes
/// a few milliseconds, some tens under the sanitizers.
constexpr auto kTimeBound = std::chrono::seconds(3);

/// Ends the run with a report when a property does not hold.
void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::fflush(stderr);
  __builtin_trap();
}

/// Converts `source` with `settings` as the command line would; the whole
/// output (a tape, or the image with -r), or nothing when the converter
/// refuses it.
std::optional<Bytes> convert(const tapeloom::Settings& settings, const std::string& source) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  conv->settings = settings;
  conv->warn = [](const std::string&) {};
  tapeloom::MemorySource input(source);
  try {
    tapeloom::convert(*conv, input);
    tapeloom::MemorySink out;
    tapeloom::write_output(conv->settings, conv->program, out);
    return out.bytes();
  } catch (const tapeloom::Error&) {
    return std::nullopt;
  }
}

/// The comment line that says a program's numbers are the ROM's.
constexpr std::string_view kRomNumbers = "# numbers as the 48K ROM's editor stores them (-e)\n";
/// The start of the comment that names a filled DEF FN slot.
constexpr std::string_view kSlotComment = ": the DEF FN value slot of ";

/// The settings of a program's listing: -r for a bare image (and -e where
/// its first comment says so), else those of its "# tapeloom" line.
tapeloom::Settings settings_of(const std::string& listing, bool raw) {
  tapeloom::Settings settings;
  settings.output_tap = !raw;
  settings.rom_numbers = raw && listing.rfind(kRomNumbers, 0) == 0;
  // The options line starts a line; a program line that holds the same
  // text (in a string, say) is no options line.
  size_t at = listing.rfind("# tapeloom ", 0) == 0 ? 0 : listing.find("\n# tapeloom ");
  if (raw || at == std::string::npos) return settings;
  if (listing[at] == '\n') ++at;
  const std::string line = listing.substr(at + 2, listing.find('\n', at) - at - 2);
  const std::vector<std::string> words = tapeloom::list::test_bytes::shell_words(line);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  require(tapeloom::parse_options(settings, static_cast<int>(argv.size()), argv.data()) ==
              tapeloom::OptionsResult::convert,
          "the options line of an exact listing is a valid command line");
  return settings;
}

/// How many times `word` stands in `text`.
size_t count_of(const std::string& text, std::string_view word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

/// Whether `got` is `want` but for DEF FN value slots that `got` holds as
/// zeros where `want` has other bytes: a marker 14 in both, then five bytes,
/// all zeros in `got`. Adds the slots that differ to `slots`.
bool same_but_slots(std::span<const uint8_t> got, std::span<const uint8_t> want, size_t& slots) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i] == want[i]) continue;
    size_t marker = i;  // the slot's marker, at most five bytes before i
    while (marker > 0 && marker + 5 > i && got[marker] != 14) --marker;
    if (got[marker] != 14 || want[marker] != 14 || marker + 5 < i || marker + 6 > want.size()) return false;
    for (size_t k = marker + 1; k <= marker + 5; ++k) {
      if (got[k] != 0) return false;
    }
    ++slots;
    i = marker + 5;
  }
  return true;
}

/// As same_but_slots for two whole tapes, block for block: the checksum of
/// a block may differ only where its bytes did.
bool same_tape_but_slots(std::span<const uint8_t> got, std::span<const uint8_t> want, size_t& slots) {
  if (got.size() != want.size()) return false;
  size_t p = 0;
  while (p + 2 < want.size()) {
    const size_t n = want[p] | (want[p + 1] << 8);
    if (got[p] != want[p] || got[p + 1] != want[p + 1] || n == 0 || p + 2 + n > want.size()) break;
    const size_t before = slots;
    if (!same_but_slots(got.subspan(p + 2, n - 1), want.subspan(p + 2, n - 1), slots)) return false;
    if (slots == before && got[p + 1 + n] != want[p + 1 + n]) return false;
    p += 2 + n;
  }
  return std::equal(got.begin() + static_cast<ptrdiff_t>(p), got.end(), want.begin() + static_cast<ptrdiff_t>(p));
}

/// Lists `input` and checks the properties, the listing's text made
/// `head` (comment lines) and the text; returns the listing.
tapeloom::list::Listing check_listing(std::span<const uint8_t> input, bool raw, const std::string& head = "") {
  const auto start = std::chrono::steady_clock::now();
  tapeloom::list::Listing listing;
  try {
    listing = raw ? tapeloom::list::list_raw(input) : tapeloom::list::list_tape(input);
    listing.text.insert(0, head);
  } catch (const tapeloom::Error& error) {
    require(error.what()[0] != 0, "an error has a message");
    listing.exact = false;
    listing.text.clear();
  }
  require(std::chrono::steady_clock::now() - start < kTimeBound, "the lister ends within its time bound");
  if (!listing.exact) return listing;
  require(listing.notes.empty(), "an exact listing has no notes");
  if (raw) {
    const std::optional<Bytes> image = convert(settings_of(listing.text, true), listing.text);
    size_t slots = 0;
    require(image.has_value() && same_but_slots(*image, input, slots),
            "an exact listing of an image converts back to the image, DEF FN slots aside");
    require(slots <= count_of(listing.text, kSlotComment), "every slot that comes back as zeros is named");
    return listing;
  }
  // A tape: each program's part of the listing, from its heading on,
  // converted with its options; the tapes one after another are the file.
  Bytes remade;
  size_t from = 0;
  // The comment lines before the first program go with it.
  while (from < listing.text.size()) {
    size_t next = listing.text.find("\n# program \"", from == 0 ? head.size() : from);
    next = next == std::string::npos ? listing.text.size() : next + 1;
    const std::string part = listing.text.substr(from, next - from);
    const std::optional<Bytes> tape = convert(settings_of(part, false), part);
    require(tape.has_value(), "each program of an exact listing converts");
    remade.insert(remade.end(), tape->begin(), tape->end());
    from = next;
  }
  size_t slots = 0;
  require(same_tape_but_slots(remade, input, slots),
          "an exact listing of a tape converts back to the very same tape, DEF FN slots aside");
  require(slots <= count_of(listing.text, kSlotComment), "every slot that comes back as zeros is named");
  return listing;
}

/// The bytes as the blocks of a TZX image, read through the library and
/// listed.
void check_tzx(std::span<const uint8_t> bytes) {
  Bytes file(tapeloom::kTzxHeader.begin(), tapeloom::kTzxHeader.end());
  file.insert(file.end(), bytes.begin(), bytes.end());
  const auto start = std::chrono::steady_clock::now();
  tapeloom::tapeimage::TapeImage image;
  try {
    image = tapeloom::tapeimage::read_tape_image(file, tapeloom::tapeimage::ImageKind::tzx);
  } catch (const tapeloom::Error& error) {
    require(error.what()[0] != 0, "an error has a message");
    return;
  }
  require(std::chrono::steady_clock::now() - start < kTimeBound, "an image is read within the time bound");
  std::string head;
  for (const std::string& line : image.descriptions) {
    require(line.rfind("# TZX ", 0) == 0 && line.find('\n') == line.size() - 1, "a description is one comment line");
    head += line;
  }
  check_listing(image.tap, false, head);
}

/// The bytes as the program of a +3DOS file, listed, and its exact
/// listing converted back.
void check_plus3(std::span<const uint8_t> bytes, bool autostart) {
  if (bytes.size() > 0xFFFF - tapeloom::kPlus3HeaderSize) return;
  tapeloom::MemorySink sink;
  tapeloom::write_plus3_program(sink, bytes, autostart ? 10 : tapeloom::kNoAutostart);
  const Bytes file = sink.bytes();
  const tapeloom::list::Plus3File plus3 = tapeloom::list::read_plus3(file);
  require(plus3.notes.empty(), "a +3DOS file as the converter writes it has a sound header");
  tapeloom::list::Listing listing = check_listing(plus3.tap, false);
  if (!listing.exact) return;
  const std::string text = plus3.description + tapeloom::list::with_plus3_option(listing.text);
  const std::optional<Bytes> remade = convert(settings_of(text, false), text);
  size_t slots = 0;
  require(remade.has_value() && same_but_slots(*remade, file, slots),
          "an exact listing of a +3DOS file converts back to the file, DEF FN slots aside");
}

/// Whether every line of `listing` that does not come back falls short
/// only by its length: each note names a listing longer than the converter
/// reads, or is the count of such lines.
bool only_too_long(const tapeloom::list::Listing& listing) {
  bool too_long = false;
  for (const std::string& note : listing.notes) {
    if (note.find("characters long after the line number, more than the ") != std::string::npos &&
        note.find(" the converter reads") != std::string::npos) {
      too_long = true;
    } else if (note.find(" lines do not convert back identically") == std::string::npos) {
      return false;
    }
  }
  return too_long;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 5;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  if (mode < 2) {
    check_listing(bytes, mode == 1);
    return 0;
  }
  if (mode == 3) {
    check_tzx(bytes);
    return 0;
  }
  if (mode == 4) {
    check_plus3(bytes, data[0] / 5 % 2 == 1);
    return 0;
  }
  tapeloom::Settings settings;
  settings.output_tap = false;
  const std::optional<Bytes> image = convert(settings, std::string(bytes.begin(), bytes.end()));
  if (!image) return 0;
  const tapeloom::list::Listing listing = check_listing(*image, true);
  if (!listing.exact && !only_too_long(listing)) {
    std::fprintf(stderr, "%s", listing.text.c_str());
    for (const std::string& note : listing.notes) std::fprintf(stderr, "note: %s\n", note.c_str());
    require(false, "what the converter makes of a source lists exactly");
  }
  return 0;
}
