// tapeloom-list: a .TAP or TZX image (or a bare program image) back to tapeloom
// source. The only place that prints a message and picks the exit status:
// 0 when every program block came back byte for byte and nothing was
// skipped or damaged, 3 when the listing was written but is not all of the
// input, 1 after an error (nothing written then).
//
// With -x the listing goes to a file in the folder, beside the code blocks
// (list/extract.h), and the output gets the tapeloom command that rebuilds
// the tape. Exit 0 then means that command gives the tape back byte for
// byte. Without -x a code block's bytes are on no file: the listing alone
// does not give the tape back, so a tape with code blocks exits with 3.
// A TZX, PZX or CSW image is read through libspectrum as the .TAP image of
// its data (tapeimage/tape_image.h); -x of one writes a command that
// rebuilds it as a .TAP image, and exits with 3.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli/files.h"
#include "cli/program_main.h"
#include "list/extract.h"
#include "list/list_options.h"
#include "list/lister.h"
#include "list/plus3_reader.h"
#include "tape/plus3_format.h"
#include "tapeimage/tape_image.h"

namespace {

/// The exit status of a listing that does not all come back identical.
constexpr int kInexact = 3;

/// The largest input read: far beyond any real tape (a 48K program is at
/// most 41 KB, a whole cassette side a few hundred), so that a device or a
/// huge file is refused before it fills the memory.
constexpr size_t kMaxInput = 16 * 1024 * 1024;

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  using namespace tapeloom::list;
  return program_main([&] {
    ListSettings settings;
    const ListCommand asked = parse_list_options(settings, argc, argv);
    if (const auto status = answer_text_request(asked, list_version_text, list_usage_text)) return *status;
    refuse_same_file(settings.infile, settings.outfile);
    const bool extracting = !settings.extract_dir.empty();
    if (extracting) {
      if (settings.raw) throw Error("The `x' option takes a tape apart, which a raw program (-r) is not.");
      struct stat folder;
      if (stat(settings.extract_dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        throw Error("-x " + settings.extract_dir + ": no such folder.");
      }
    }
    std::vector<uint8_t> input;
    {
      std::unique_ptr<Source> source = open_input(settings.infile);
      input = read_all(*source, kMaxInput, "the input is larger than 16 MB, more than any tape holds: not listed");
    }
    // A tape image is listed as the .TAP image of its data, what its info
    // blocks say first; a +3DOS file as a tape of its program, its header
    // described first.
    const char* image_name = nullptr;  // "TZX" and the like, for a tape image
    std::string image_description;
    if (const auto kind = settings.raw ? std::nullopt : tapeimage::image_kind(input)) {
      image_name = tapeimage::kind_name(*kind);
      tapeimage::TapeImage image = tapeimage::read_tape_image(input, *kind);
      input = std::move(image.tap);
      for (const std::string& line : image.descriptions) image_description += line;
    }
    std::optional<Plus3File> plus3;
    if (!settings.raw && is_plus3dos(input)) {
      if (extracting) throw Error("The `x' option takes a tape apart, which a +3DOS file is not.");
      plus3 = read_plus3(input);
      input = plus3->tap;
    }
    Listing listing = settings.raw ? list_raw(input, settings.utf8) : list_tape(input, extracting, settings.utf8);
    listing.text.insert(0, image_description);
    if (plus3) {
      listing.text = plus3->description + with_plus3_option(listing.text);
      listing.notes.insert(listing.notes.begin(), plus3->notes.begin(), plus3->notes.end());
      if (!plus3->notes.empty()) listing.exact = false;
    }
    const auto text = [](const std::string& s) {
      return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    if (!extracting) {
      OutputFile output(settings.outfile);
      output.write(text(listing.text));
      output.commit();
      for (const std::string& note : listing.notes) print_warning(note);
      return listing.exact ? 0 : kInexact;
    }
    const Extraction extraction = plan_extraction(listing.tape, text(listing.text), settings.extract_dir);
    for (const ExtractedFile& file : extraction.files) refuse_same_file(settings.infile, file.path);
    // Every file is in place before the command is written, and a failure
    // anywhere takes away the files this run made.
    ExtractionWriter writer;
    writer.write(extraction);
    const std::string command = extraction.command.empty() ? "" : extraction.command + "\n";
    OutputFile output(settings.outfile);
    output.write(text(command));
    output.commit();
    writer.keep();
    for (const std::string& note : listing.notes) print_warning(note);
    for (const std::string& note : extraction.notes) print_warning(note);
    if (image_name != nullptr && !extraction.command.empty()) {
      print_warning(std::string("the tape is a ") + image_name + " image: the command rebuilds it as a .TAP image");
    }
    return listing.exact && extraction.notes.empty() && image_name == nullptr ? 0 : kInexact;
  });
}
