#include "list/lister.h"

#include <memory>
#include <string_view>

#include "list/byte_text.h"
#include "list/detokenise.h"
#include "list/exact_body.h"
#include "list/program_scan.h"
#include "tape/line_record.h"
#include "list/round_trip.h"
#include "list/shell_word.h"
#include "list/tap_reader.h"
#include "tapeloom.h"

namespace tapeloom::list {
namespace {

/// Lists programs, with the conversion state it converts back with.
class Lister {
 public:
  explicit Lister(bool utf8 = false) : scratch_(std::make_unique<LineBuffers>()), utf8_(utf8) {}

  /// Lists the lines of a program as `scan` found it (its image with the
  /// DEF FN slots cleared) in the reading that gives them back: the scan's,
  /// or where lines do not come back in that one, the other where every
  /// line does (a literal's text and a marker behind it may be bytes that
  /// the source typed in a string or the comment, or the literals may be
  /// where an escaped quote or REM lets the encoder write them), and sets
  /// the scan's reading to it. `label` names it in notes ("program \"X\""),
  /// or is empty for a bare image.
  Listing list_lines(ProgramScan& scan, const std::string& label) {
    Listing lines;
    list_program(scan, label, lines);
    if (lines.exact) return lines;
    const NumberReading first = scan.reading;
    scan.reading = first == NumberReading::rom ? NumberReading::exact : NumberReading::rom;
    Listing again;
    list_program(scan, label, again);
    if (again.exact) return again;
    scan.reading = first;
    return lines;
  }

  /// Lists a program as `scan` found it, in the scan's reading.
  void list_program(const ProgramScan& scan, const std::string& label, Listing& out) {
    const std::string where = label.empty() ? "" : label + ": ";
    // The slots were named in a comment; the round trip is that of the rest.
    const std::span<const uint8_t> image = scan.cleared;
    const bool rom = scan.reading == NumberReading::rom;
    reconverter_.set_rom_numbers(rom);
    const std::vector<LineRecord> records = split_line_records(image, where);
    std::string program_text;
    long previous = -1;
    size_t failing = 0;
    for (const LineRecord& record : records) {
      const std::string number = std::to_string(record.number);
      ListedBody body = list_body(record.body, *scratch_, kMaxLineText - number.size() - 1, rom, utf8_);
      std::string rest = body.text.empty() ? "" : " " + body.text;
      std::vector<std::string> reasons;
      if (record.number > kMaxLineNumber) {
        reasons.push_back("its line number is above 9999");
      } else if (static_cast<long>(record.number) <= previous) {
        reasons.push_back("its line number does not follow " + std::to_string(previous));
      }
      const bool numbered_badly = !reasons.empty();
      // A line number the converter refuses is checked as line 0.
      std::vector<uint8_t> wanted(record.record.begin(), record.record.end());
      std::string source = number;
      if (record.number > kMaxLineNumber) {
        wanted[0] = wanted[1] = 0;
        source = "0";
      }
      std::string difference = compare_line(reconverter_, source + rest + "\n", wanted);
      if (!difference.empty() || !body.problems.empty()) {
        // The readable listing does not give the line back: the exact one
        // gives it wherever some source can, with the keywords as text for
        // the reader first, then all as raw codes, then shorter still.
        // Its room is all the converter reads after the number: the blank
        // after the number is needed only before a digit, and a body
        // whose text begins with one begins with a digit byte.
        const bool digit_first = !record.body.empty() && is_digit(record.body[0]);
        const size_t room = kMaxLineText - number.size() - (digit_first ? 1 : 0);
        ExactBody exact;
        std::string exact_rest;
        bool comes_back = false;
        for (const ExactStyle style : {ExactStyle::readable, ExactStyle::raw, ExactStyle::raw_cut}) {
          exact = list_body_exactly(record.body, *scratch_, room, style, rom, utf8_);
          // The blank after the line number goes where the line has room
          // for it, or where a digit would run into the number.
          exact_rest = exact.text;
          if (!exact.text.empty() && (number.size() + 1 + stored_length(exact.text) <= kMaxLineText ||
                                      is_digit(static_cast<uint8_t>(exact.text[0])))) {
            exact_rest = " " + exact.text;
          }
          comes_back = exact.ok && compare_line(reconverter_, source + exact_rest + "\n", wanted).empty();
          if (!exact.ok || comes_back) break;
        }
        if (comes_back) {
          rest = exact_rest;
          body.problems.clear();
          difference.clear();
        } else if (exact.ok && number.size() + stored_length(exact_rest) > kMaxLineText &&
                   record.body.size() < kOutBufSize) {
          // Every byte has its text, but they do not fit in a source line.
          body.problems = {"its listing is " + std::to_string(stored_length(exact.text)) +
                           " characters long after the line number, more than the " +
                           std::to_string(room) + " the converter reads"};
        } else if (!exact.ok) {
          // Why no source gives the line; the readable listing's own
          // findings may name bytes that only the exact listing can give.
          body.problems = {exact.reason};
        }
      }
      reasons.insert(reasons.end(), body.problems.begin(), body.problems.end());
      if (record.last != kLineEnd) reasons.push_back("its record ends in " + std::to_string(record.last) + ", not 13");
      if (!difference.empty() || numbered_badly) {
        ++failing;
        if (reasons.empty()) reasons.push_back(difference);
        const std::string line = (label.empty() ? "" : label + " ") + "line " + number + ": ";
        for (const std::string& reason : reasons) out.notes.push_back(line + reason);
      }
      const std::string listed = number + rest + "\n";
      program_text += listed;
      out.text += listed;
      previous = record.number;
    }
    if (image.size() >= kFileBufSize) {
      note(out, where + "the program is " + std::to_string(image.size()) + " bytes long, more than the " +
                    std::to_string(kFileBufSize - 1) + " the converter builds");
    } else if (failing == 0) {
      if (std::string difference = compare_program(reconverter_, program_text, image); !difference.empty()) {
        note(out, where + difference);
      }
    }
    if (failing > 0) {
      note(out, where + std::to_string(failing) + " of " + std::to_string(records.size()) + " lines " +
                    "do not convert back identically");
    }
  }

  /// Lists one program of a tape, with its comment lines.
  void list_tape_program(const TapeProgram& program, Listing& out) {
    const std::string name = program_name(program);
    const std::string label = "program \"" + name + "\"";
    const unsigned autostart = program.autostart();
    std::string heading = "# " + label;
    if (autostart < kNoAutostart) heading += ", auto-start line " + std::to_string(autostart);
    out.text += heading + "\n";
    std::string options;
    if (!name.empty()) options += " -n " + shell_word(name);
    if (autostart <= kMaxLineNumber) options += " -a " + std::to_string(autostart);
    ProgramScan scan = scan_program(program.program(), label + ": ");
    const Listing lines = list_lines(scan, label);
    if (scan.reading == NumberReading::rom) options += " -e";
    // SPECTRUM and PLAY are keywords on the 128 only: the program is for it,
    // and converting the listing back with -c checks it there.
    if (scan.keywords_128) options += " -m 128";
    if (!options.empty()) out.text += "# tapeloom" + options + "\n";
    out.text += scan_comments(scan);

    const std::string where = label + ": ";
    for (const uint8_t b : program.header.name) {
      if (b < 0x20 || b > 0x7E) {
        note(out, where + "its name holds bytes that the -n option cannot be given as text");
        break;
      }
    }
    if (autostart > kMaxLineNumber && autostart < kNoAutostart) {
      note(out, where + "its auto-start line " + std::to_string(autostart) + " is above 9999, which -a refuses");
    } else if (autostart > kNoAutostart) {
      note(out, where + "its auto-start field holds " + std::to_string(autostart) +
                    ", which means none; the converter writes " + std::to_string(kNoAutostart));
    }
    if (program.header.data_length != program.data.size()) {
      note(out, where + "its header gives the data length " + std::to_string(program.header.data_length) +
                    ", but the data block holds " + std::to_string(program.data.size()) + " bytes");
    }
    if (!program.variables().empty()) {
      note(out, where + "the " + std::to_string(program.variables().size()) +
                    " bytes of variables after the program are not listed");
    }
    append(lines, out);
  }

  /// Appends the listed lines `lines` to `out`.
  static void append(const Listing& lines, Listing& out) {
    out.text += lines.text;
    out.notes.insert(out.notes.end(), lines.notes.begin(), lines.notes.end());
    out.exact = out.exact && lines.exact;
  }

 private:
  /// A note about something that does not come back identically.
  static void note(Listing& out, std::string text) {
    out.notes.push_back(std::move(text));
    out.exact = false;
  }

  Reconverter reconverter_;               ///< converts listed lines back
  std::unique_ptr<LineBuffers> scratch_;  ///< the lister's own line buffer, for the converter's stages
  bool utf8_;                             ///< -u: the characters Unicode has as UTF-8
};

/// "block N" of `file`, and "and N+1" when its data block follows.
std::string file_blocks(const TapeFile& file) {
  const std::string first = std::to_string(file.first_block);
  if (file.has_header && file.has_data) return "blocks " + first + " and " + std::to_string(file.first_block + 1);
  return "block " + first;
}

/// What `file` is, for a reader: `code "game"`, `number array "a"`...
std::string file_title(const TapeFile& file) {
  if (!file.has_header) return "a data block without a header";
  const std::string kind = file.is_screen() ? "screen" : file_kind(file.header.type);
  return kind + " \"" + file_name(file) + "\"";
}

/// Adds the comment line that names `file` to the listing; returns the
/// note that says why it does not come back from the listing, or "".
std::string list_file(const TapeFile& file, bool files_written, Listing& out) {
  const std::string title = file_title(file);
  std::string line = "# " + title;
  if (file.is_screen()) line += " (SCREEN$)";
  if (file.has_data) line += ", " + std::to_string(file.data.size()) + " bytes";
  if (file.has_header && file.header.type == kCodeType) line += " at " + std::to_string(file.header.param1);
  if (!file.has_data) line += ", a header without its data block";
  out.text += line + "\n";
  const std::string where = title + " (" + file_blocks(file) + "): ";
  std::string why;
  if (!file.has_header || !file.has_data) {
    why = "not listed";
  } else if (file.data.size() != file.header.data_length) {
    why = "its header gives the length " + std::to_string(file.header.data_length) + ", but the data block holds " +
          std::to_string(file.data.size()) + " bytes";
  } else if (file.header.type != kCodeType) {
    why = "its " + std::to_string(file.data.size()) + " bytes are not listed";
  } else if (!files_written) {
    why = "its " + std::to_string(file.data.size()) + " bytes are not in the listing; -x DIR writes them out";
  }
  return why.empty() ? why : where + why;
}

/// Blocks that are not listed named one by one in notes; the rest are
/// counted in one, as the reader counts skipped blocks.
constexpr size_t kMaxFileNotes = 20;

}  // namespace

Listing list_tape(std::span<const uint8_t> file, bool files_written, bool utf8) {
  Listing listing;
  listing.tape = read_tape(file);
  const TapeContents& tape = listing.tape;
  listing.notes = tape.notes;
  if (tape.programs.empty()) listing.notes.push_back("no program found on the tape");
  // A skipped or damaged block, or no program at all: the listing is not
  // the tape.
  listing.exact = listing.notes.empty();
  Lister lister(utf8);
  size_t next_file = 0;
  size_t file_notes = 0;
  // The blocks that stand before program `programs` on the tape.
  const auto files_before = [&](size_t programs) {
    for (; next_file < tape.files.size() && tape.files[next_file].after_programs <= programs; ++next_file) {
      std::string why = list_file(tape.files[next_file], files_written, listing);
      if (why.empty()) continue;
      listing.exact = false;
      if (++file_notes <= kMaxFileNotes) listing.notes.push_back(std::move(why));
    }
  };
  for (size_t i = 0; i < tape.programs.size(); ++i) {
    files_before(i);
    if (i > 0 || next_file > 0) listing.text += "\n";
    lister.list_tape_program(tape.programs[i], listing);
  }
  files_before(tape.programs.size());
  if (file_notes > kMaxFileNotes) {
    listing.notes.push_back(std::to_string(file_notes - kMaxFileNotes) + " more blocks are not in the listing");
  }
  return listing;
}

Listing list_raw(std::span<const uint8_t> image, bool utf8) {
  Listing listing;
  Lister lister(utf8);
  ProgramScan scan = scan_program(image, "");
  const Listing lines = lister.list_lines(scan, "");
  listing.text += scan_comments(scan);
  Lister::append(lines, listing);
  return listing;
}

}  // namespace tapeloom::list
