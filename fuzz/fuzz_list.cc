// libFuzzer target: the lister, in process, on tapes, bare program images
// and the images the converter makes of a source, checked for its
// properties rather than mere survival.
//
// Layout of one input:
//
//   0      mode: 0 a .TAP image, 1 a bare program image (-r), 2 a BASIC
//          source that the converter turns into a program image first
//          (mode % 3)
//   1...   the bytes
//
// Properties checked on every input:
//   - the lister ends, with a listing or with an Error (no other exception),
//     within a bound on its time far below libFuzzer's timeout;
//   - every claim of exactness is true: the listing converted back by the
//     converter (convert() over a MemorySource, with the options of each
//     program's "# tapeloom" line) gives the program image, and for a tape
//     the very same file, block for block;
//   - a program image that the converter made from a source lists exactly.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/convert.h"
#include "driver/memory_io.h"
#include "driver/options.h"
#include "list/lister.h"
#include "list/test_bytes.h"
#include "tape/tape.h"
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
  auto run = std::make_unique<tapeloom::Run>();
  run->settings = settings;
  run->warn = [](const std::string&) {};
  tapeloom::MemorySource input(source);
  try {
    tapeloom::convert(*run, input);
    tapeloom::MemorySink out;
    tapeloom::write_output(*run, out);
    return out.bytes();
  } catch (const tapeloom::Error&) {
    return std::nullopt;
  }
}

/// The settings of a program's listing: -r for a bare image, else those of
/// its "# tapeloom" line.
tapeloom::Settings settings_of(const std::string& listing, bool raw) {
  tapeloom::Settings settings;
  settings.output_tap = !raw;
  const size_t at = listing.find("# tapeloom ");
  if (raw || at == std::string::npos) return settings;
  const std::string line = listing.substr(at + 2, listing.find('\n', at) - at - 2);
  const std::vector<std::string> words = tapeloom::list::test_bytes::shell_words(line);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  require(tapeloom::parse_options(settings, static_cast<int>(argv.size()), argv.data()) ==
              tapeloom::OptionsResult::convert,
          "the options line of an exact listing is a valid command line");
  return settings;
}

/// Lists `input` and checks the properties; returns the listing.
tapeloom::list::Listing check_listing(std::span<const uint8_t> input, bool raw) {
  const auto start = std::chrono::steady_clock::now();
  tapeloom::list::Listing listing;
  try {
    listing = raw ? tapeloom::list::list_raw(input) : tapeloom::list::list_tape(input);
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
    require(image.has_value() && std::equal(image->begin(), image->end(), input.begin(), input.end()),
            "an exact listing of an image converts back to the image");
    return listing;
  }
  // A tape: each program's part of the listing, from its heading on,
  // converted with its options; the tapes one after another are the file.
  Bytes remade;
  size_t from = 0;
  while (from < listing.text.size()) {
    size_t next = listing.text.find("\n# program \"", from);
    next = next == std::string::npos ? listing.text.size() : next + 1;
    const std::string part = listing.text.substr(from, next - from);
    const std::optional<Bytes> tape = convert(settings_of(part, false), part);
    require(tape.has_value(), "each program of an exact listing converts");
    remade.insert(remade.end(), tape->begin(), tape->end());
    from = next;
  }
  require(std::equal(remade.begin(), remade.end(), input.begin(), input.end()),
          "an exact listing of a tape converts back to the very same tape");
  return listing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  if (mode < 2) {
    check_listing(bytes, mode == 1);
    return 0;
  }
  tapeloom::Settings settings;
  settings.output_tap = false;
  const std::optional<Bytes> image = convert(settings, std::string(bytes.begin(), bytes.end()));
  if (!image) return 0;
  const tapeloom::list::Listing listing = check_listing(*image, true);
  if (!listing.exact) {
    std::fprintf(stderr, "%s", listing.text.c_str());
    for (const std::string& note : listing.notes) std::fprintf(stderr, "note: %s\n", note.c_str());
  }
  require(listing.exact, "what the converter makes of a source lists exactly");
  return 0;
}
