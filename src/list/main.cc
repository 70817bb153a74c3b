// tapeloom-list: a .TAP image (or a bare program image) back to tapeloom
// source. The only place that prints a message and picks the exit status:
// 0 when every program block came back byte for byte and nothing was
// skipped or damaged, 3 when the listing was written but is not all of the
// input, 1 after an error (nothing written then).

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/files.h"
#include "driver/program_main.h"
#include "list/list_options.h"
#include "list/lister.h"

namespace {

/// The exit status of a listing that does not all come back identical.
constexpr int kInexact = 3;

/// The largest input read: far beyond any real tape (a 48K program is at
/// most 41 KB, a whole cassette side a few hundred), so that a device or a
/// huge file is refused before it fills the memory.
constexpr size_t kMaxInput = 16 * 1024 * 1024;

/// Every byte of `input`, up to kMaxInput. Throws Error for more.
std::vector<uint8_t> read_all(tapeloom::Source& input) {
  std::vector<uint8_t> bytes;
  constexpr size_t kChunk = 65536;
  for (;;) {
    const size_t have = bytes.size();
    // Grown by doubling, but never beyond what the limit needs.
    if (bytes.capacity() < have + kChunk) bytes.reserve(std::min(2 * (have + kChunk), kMaxInput + kChunk));
    bytes.resize(have + kChunk);
    const size_t got = input.read(bytes.data() + have, kChunk);
    bytes.resize(have + got);
    if (got == 0) return bytes;
    if (bytes.size() > kMaxInput) {
      throw tapeloom::Error("the input is larger than 16 MB, more than any tape holds: not listed");
    }
  }
}

/// Writes `text` and a newline to standard error.
void print_line(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  using namespace tapeloom::list;
  return program_main([&] {
    ListSettings settings;
    const ListCommand asked = parse_list_options(settings, argc, argv);
    if (asked == ListCommand::version) {
      std::fputs(list_version_text().c_str(), stdout);
      return 0;
    }
    if (asked != ListCommand::list) {
      const std::string usage = list_usage_text();
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      return asked == ListCommand::help ? 0 : 1;
    }
    std::vector<uint8_t> input;
    {
      std::unique_ptr<Source> source = open_input(settings.infile);
      input = read_all(*source);
    }
    const Listing listing = settings.raw ? list_raw(input, settings.utf8) : list_tape(input, settings.utf8);
    OutputFile output(settings.outfile);
    output.write({reinterpret_cast<const uint8_t*>(listing.text.data()), listing.text.size()});
    output.commit();
    for (const std::string& note : listing.notes) print_line(note);
    return listing.exact ? 0 : kInexact;
  });
}
