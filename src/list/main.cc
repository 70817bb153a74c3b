// tapeloom-list: a .TAP image (or a bare program image) back to tapeloom
// source. The only place that prints a message and picks the exit status:
// 0 when every line converts back identically, 3 when the listing was
// written but some of it does not, 1 after an error (nothing written then).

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

/// Every byte of `input`.
std::vector<uint8_t> read_all(tapeloom::Source& input) {
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (size_t got; (got = input.read(buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + got);
  return bytes;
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
    const Listing listing = settings.raw ? list_raw(input) : list_tape(input);
    OutputFile output(settings.outfile);
    output.write({reinterpret_cast<const uint8_t*>(listing.text.data()), listing.text.size()});
    output.commit();
    for (const std::string& note : listing.notes) print_line(note);
    return listing.exact ? 0 : kInexact;
  });
}
