// libFuzzer target: the whole conversion, in process, from settings and
// source bytes to the finished output, checked for its properties rather
// than mere survival.
//
// Layout of one input (bytes missing at the end read as 0):
//
//   0      flags: bit 0 -l, bit 1 -r, bit 2 -s, bit 3 -i, bit 4 -a with a
//          line number, bit 5 -a with '@' and a label, bit 6 -n, bit 7 the
//          source cannot be rewound
//   1..2   -s argument, little-endian u16 v: the number (v % 10002) - 1,
//          so -1 to 10000 (both ends just outside the range on purpose)
//   3..4   -i argument: v % 1002, so 0 to 1001
//   5..6   -a line argument: (v % 10002) - 1
//   7      bytes the source hands out per read; 0 means 4096
//   8      length of the -n name (low 4 bits: 0 to 15); bit 4 -e, bit 5 -c,
//          bit 6 -m 128
//   9      length of the -a label (low 5 bits: 0 to 31)
//   10...  the name, then the label, then the BASIC source (all the rest)
//
// The options go through the command-line parser as words, so the settings
// are those a real command line gives; a name or label is cut at a NUL, as
// no argument word can hold one. A seed is thus a BASIC file behind a
// 10-byte head plus the name and label, e.g. the head 00 00 00 00 00 00 00
// 00 00 00 converts a numbered-mode source to a tape with the defaults.
//
// Properties checked on every input:
//   - success: the image is a run of well-formed line records (numbers 0 to
//     9999 strictly increasing, in labels mode exactly -s, -s + -i, ...;
//     each length field matching, each record ending in 0x0D), at most
//     32767 bytes; a tape holds 25 + L bytes with correct framing, header
//     fields and both checksums (the name as read_tape_name reads it, and a
//     warning exactly when it is cut); a raw output is the image itself;
//   - failure: an Error with a non-empty message and nothing written;
//   - the outcome (bytes or message, and the warnings) does not depend on
//     how the source is split into reads;
//   - the loader checks read every program image that converts, as the
//     loader of a SCREEN$ and a CODE block, and give only well-formed
//     warnings;
//   - the warnings about a line begin "line N: ", those about the whole
//     program (given after a successful conversion) "warning: ";
//   - with -c: as many warnings about lines as the conversion without -c
//     gives (the tape writer's warning of a cut name apart); a success gives
//     the very bytes and warnings of that conversion; one that fails without
//     -c fails with its message last; one refused only
//     by the check has one "line N: Spectrum line ..." message a line, and
//     the conversion without -c counts exactly those lines, the first named,
//     in its first warning.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "driver/options.h"
#include "driver/program_warnings.h"
#include "driver/source_head.h"
#include "tape/loader_check.h"
#include "tape/tape.h"
#include "tapeloom.h"
#include "translate/tape_name.h"

namespace {

using tapeloom::Conversion;

/// Ends the run with a report when a property does not hold.
void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::fflush(stderr);
  __builtin_trap();
}

/// The head of an input, decoded.
struct Plan {
  bool labels = false;
  bool raw = false;
  bool rom_numbers = false;       ///< -e
  std::optional<int> start;       ///< -s
  std::optional<int> incr;        ///< -i
  std::optional<int> autoline;    ///< -a with a number
  std::optional<std::string> autolabel;  ///< -a with '@'
  std::optional<std::string> name;       ///< -n
  bool seekable = true;
  bool check = false;             ///< -c
  bool machine_128 = false;       ///< -m 128
  size_t chunk = 4096;
  std::string source;
};

/// Reads the input as laid out at the top of this file.
Plan decode(const uint8_t* data, size_t size) {
  const auto at = [&](size_t i) -> uint8_t { return i < size ? data[i] : 0; };
  const auto u16 = [&](size_t i) { return static_cast<unsigned>(at(i) | at(i + 1) << 8); };
  Plan plan;
  const uint8_t flags = at(0);
  plan.labels = flags & 0x01;
  plan.raw = flags & 0x02;
  if (flags & 0x04) plan.start = static_cast<int>(u16(1) % 10002) - 1;
  if (flags & 0x08) plan.incr = static_cast<int>(u16(3) % 1002);
  if (flags & 0x10) plan.autoline = static_cast<int>(u16(5) % 10002) - 1;
  plan.seekable = !(flags & 0x80);
  plan.chunk = at(7) == 0 ? 4096 : at(7);
  plan.rom_numbers = at(8) & 0x10;
  plan.check = at(8) & 0x20;
  plan.machine_128 = at(8) & 0x40;
  size_t pos = 10;
  const auto take = [&](size_t n) {
    std::string text;
    for (size_t i = 0; i < n && pos < size; ++i, ++pos) text += static_cast<char>(data[pos]);
    return text.substr(0, text.find('\0'));  // an argument word holds no NUL
  };
  std::string name = take(at(8) & 0x0F);
  std::string label = take(at(9) & 0x1F);
  if (flags & 0x20) plan.autolabel = label;
  if (flags & 0x40) plan.name = name;
  if (pos < size) plan.source.assign(reinterpret_cast<const char*>(data + pos), size - pos);
  return plan;
}

/// What one conversion gave.
struct Outcome {
  bool ok = false;
  std::vector<uint8_t> written;  ///< everything the sink received
  std::vector<uint8_t> image;    ///< the program image (success only)
  uint16_t startline = 0;
  std::string message;           ///< the error (failure only)
  int warnings = 0;              ///< about a line
  std::vector<std::string> program_warnings;  ///< about the whole program, in order
  int name_warnings = 0;  ///< given by the tape writer
};

/// Parses the plan's options as a command line and converts its source,
/// with `through_head` as the program does: its head read first by a
/// HeadSource (which keeps no options line here).
Outcome convert(const Plan& plan, size_t chunk, bool through_head = false) {
  std::vector<std::string> words = {"tapeloom"};
  const auto add = [&](const char* option, const std::string& arg) {
    words.emplace_back(option);
    words.push_back(arg);
  };
  if (plan.labels) words.emplace_back("-l");
  if (plan.check) words.emplace_back("-c");
  if (plan.machine_128) add("-m", "128");
  if (plan.raw) words.emplace_back("-r");
  if (plan.rom_numbers) words.emplace_back("-e");
  if (plan.start) add("-s", std::to_string(*plan.start));
  if (plan.incr) add("-i", std::to_string(*plan.incr));
  if (plan.autoline) add("-a", std::to_string(*plan.autoline));
  if (plan.autolabel) add("-a", "@" + *plan.autolabel);
  if (plan.name) add("-n", *plan.name);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  Outcome outcome;
  auto conv = std::make_unique<Conversion>();
  conv->warn = [&outcome](const std::string& w) {
    if (w.starts_with("warning: ")) {
      outcome.program_warnings.push_back(w);
    } else {
      require(w.starts_with("line "), "a warning names its line or is about the whole program");
      require(outcome.program_warnings.empty(), "the warnings about the program come after those about lines");
      ++outcome.warnings;
    }
  };
  tapeloom::MemorySink sink;
  try {
    const auto result = tapeloom::parse_options(conv->settings, static_cast<int>(words.size()), argv.data());
    require(result == tapeloom::OptionsResult::convert, "the generated command line asks for the usage text");
    tapeloom::MemorySource source(plan.source, plan.seekable, chunk);
    if (through_head) {
      tapeloom::HeadSource head(source, [](std::string_view) { return false; });
      tapeloom::convert(*conv, head);
    } else {
      tapeloom::convert(*conv, source);
    }
    // The tape writer's one warning, a cut name, is counted on its own: it
    // comes after the conversion, which -c may have ended.
    tapeloom::write_output(conv->settings, conv->program, sink,
                           [&outcome](const std::string&) { ++outcome.name_warnings; });
    outcome.ok = true;
    outcome.image.assign(conv->program.image().begin(), conv->program.image().end());
    std::vector<tapeloom::AddedBlock> blocks(2);
    blocks[0].data.assign(6912, 0);
    tapeloom::fill_code_header(blocks[0].header, "screen", 6912, 16384);
    blocks[1].data.assign(300, 0xC9);
    tapeloom::fill_code_header(blocks[1].header, "code", 300, 32768);
    for (const std::string& w : tapeloom::loader_warnings(conv->program.image(), blocks)) {
      require(w.starts_with("program line ") && w.find(": warning: ") != std::string::npos,
              "a loader warning names the program line");
    }
    outcome.startline = conv->settings.startline;
  } catch (const tapeloom::Error& error) {
    outcome.message = error.what();
    require(!outcome.message.empty(), "an error has a message");
  }
  outcome.written = sink.bytes();
  if (!outcome.ok) require(outcome.written.empty(), "a failed conversion writes nothing");
  return outcome;
}

/// The little-endian 16-bit value at offset `at` of `b`.
unsigned le16(std::span<const uint8_t> b, size_t at) { return b[at] | b[at + 1] << 8; }

/// The image is a run of well-formed line records.
void check_image(const Plan& plan, std::span<const uint8_t> image) {
  require(image.size() <= 32767, "the image holds at most 32767 bytes");
  const int start = plan.start.value_or(10);
  const int incr = plan.incr.value_or(2);
  int previous = -1;
  size_t at = 0;
  for (int k = 0; at < image.size(); ++k) {
    require(image.size() - at >= 5, "a record has its head, at least one body byte");
    const int number = image[at] << 8 | image[at + 1];
    const size_t n = le16(image, at + 2);
    require(number <= 9999, "line numbers are at most 9999");
    require(number > previous, "line numbers strictly increase");
    if (plan.labels) require(number == start + k * incr, "labels mode numbers lines from -s in steps of -i");
    require(n >= 1 && n <= tapeloom::kOutBufSize, "a record's length is 1 to 1024");
    require(n <= image.size() - at - 4, "a record's length stays inside the image");
    require(image[at + 3 + n] == tapeloom::kLineEnd, "a record ends in 0x0D");
    previous = number;
    at += 4 + n;
  }
  require(at == image.size(), "the records fill the image exactly");
}

/// The tape framing around the image, with its header fields and checksums.
void check_tape(const Plan& plan, const Outcome& out) {
  const std::span<const uint8_t> tape(out.written);
  const size_t length = out.image.size();
  require(tape.size() == 25 + length, "a tape holds 25 + L bytes");
  require(tape[0] == 0x13 && tape[1] == 0x00 && tape[2] == 0x00, "the header block starts 13 00 00");
  const auto header = tape.subspan(3, 17);
  require(header[0] == 0x00, "the file type is program");
  const tapeloom::TapeName read = tapeloom::read_tape_name(plan.name.value_or(""));
  require(read.bytes.size() <= 10, "the name takes at most 10 bytes");
  require(out.name_warnings == (read.cut ? 1 : 0), "a cut name, and only that, is warned about");
  std::string name = read.bytes;
  name.resize(10, ' ');
  require(std::equal(name.begin(), name.end(), header.begin() + 1,
                     [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; }),
          "the name is padded with blanks to 10");
  require(le16(header, 11) == length, "the header's data length is L");
  require(le16(header, 15) == length, "the header's program length is L");
  const unsigned autostart = le16(header, 13);
  require(autostart == out.startline, "the header holds the auto-start line");
  if (plan.autolabel && !plan.autolabel->empty()) {
    const int start = plan.start.value_or(10);
    const int incr = plan.incr.value_or(2);
    require(plan.labels, "an auto-start label succeeds only in labels mode");
    require(autostart <= 9999 && static_cast<int>(autostart) >= start && (autostart - start) % incr == 0,
            "an auto-start label gives a generated line number");
  } else if (plan.autoline) {
    require(autostart == static_cast<unsigned>(*plan.autoline), "-a sets the auto-start line");
  } else {
    require(autostart == 0x8000, "without -a the auto-start field is 00 80");
  }
  uint8_t sum = 0;
  for (const uint8_t b : header) sum ^= b;
  require(tape[20] == sum, "the header checksum is the XOR of the header");
  require(le16(tape, 21) == length + 2, "the data block length is L + 2");
  require(tape[23] == 0xFF, "the data flag is FF");
  require(std::equal(out.image.begin(), out.image.end(), tape.begin() + 24), "the data block holds the image");
  sum = 0xFF;
  for (const uint8_t b : out.image) sum ^= b;
  require(tape[24 + length] == sum, "the data checksum is FF XOR the image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Plan plan = decode(data, size);
  const Outcome out = convert(plan, plan.chunk);
  if (out.ok) {
    check_image(plan, out.image);
    if (plan.raw) {
      require(out.written == out.image, "a raw output is the image");
    } else {
      check_tape(plan, out);
    }
  }
  // Where the reads end changes nothing, nor reading the head first.
  const Outcome again = convert(plan, plan.chunk == 1 ? 4096 : 1, true);
  require(again.ok == out.ok && again.written == out.written && again.message == out.message &&
              again.warnings == out.warnings && again.program_warnings == out.program_warnings,
          "the outcome does not depend on the size of the reads, nor on the head read first");
  if (plan.check) {
    Plan unchecked = plan;
    unchecked.check = false;
    const Outcome plain = convert(unchecked, plan.chunk);
    require(plain.warnings == out.warnings, "-c neither adds nor drops a warning about a line");
    if (out.ok) {
      require(plain.ok && plain.written == out.written, "an accepted program is the same with and without -c");
      require(plain.program_warnings == out.program_warnings, "an accepted program warns alike with and without -c");
    } else if (!plain.ok) {
      require(out.message.size() >= plain.message.size() &&
                  out.message.compare(out.message.size() - plain.message.size(), plain.message.size(),
                                      plain.message) == 0,
              "with -c an error that ends the conversion comes last");
    } else {
      size_t from = 0;
      int refused = 0;
      int first = 0;
      while (from < out.message.size()) {
        size_t end = out.message.find('\n', from);
        if (end == std::string::npos) end = out.message.size();
        const std::string line = out.message.substr(from, end - from);
        require(line.rfind("line ", 0) == 0 && line.find(": Spectrum line ") != std::string::npos &&
                    line.find(", statement ") != std::string::npos && line.find(", column ") != std::string::npos,
                "a refusal names the line, the Spectrum line, the statement and the column");
        if (refused++ == 0) first = std::stoi(line.substr(5));
        from = end + 1;
      }
      require(!plain.program_warnings.empty() &&
                  plain.program_warnings[0] == tapeloom::refused_lines_warning(refused, first, plan.machine_128),
              "without -c the refused lines are counted, the first named");
    }
  }
  return 0;
}
