// -x DIR: a tape taken apart into the files that `tapeloom` rebuilds it
// from, and the one command that does it.
//
// The program's listing becomes DIR/NAME.bas, each code block DIR/NAME.bin
// and each SCREEN$ (code of 6912 bytes at 16384) DIR/NAME.scr, NAME being
// the block's name on tape without its trailing blanks. `tapeloom` names a
// -b or -S block after its file (driver/blocks.h: the file name without
// folder and extension), so a block comes back under its own name only when
// NAME is its name exactly. A name that cannot be a file name as it stands
// (empty, a leading dot, a '/', a byte outside 32 to 126) gets a safe one,
// each such byte a '_', and the tape cannot be rebuilt. Two files whose
// names differ only in letter case would meet on a case-blind file system:
// the second gets the extension .bin2 (.scr2, ...), which leaves its name
// on tape as it was, since only the last extension is dropped.
//
// The command is printed only for a tape that `tapeloom` options can give:
// one program, first, then code blocks as SAVE writes them (the third
// header word 32768, see tape/tap_format.h) that the converter accepts.

#ifndef TAPELOOM_LIST_EXTRACT_H_
#define TAPELOOM_LIST_EXTRACT_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "list/tap_reader.h"

namespace tapeloom::list {

/// One file that -x writes.
struct ExtractedFile {
  std::string path;                ///< DIR/NAME.EXT
  std::span<const uint8_t> bytes;  ///< what it holds
};

/// What -x writes and prints.
struct Extraction {
  std::vector<ExtractedFile> files;  ///< in tape order, the program first
  std::string command;               ///< the rebuilding command, or empty
  std::vector<std::string> notes;    ///< why the tape cannot be rebuilt
};

/// The file name (without extension) for a block named `name` (its name
/// field without trailing blanks), `fallback` when nothing of it is left.
std::string safe_file_stem(const std::string& name, const std::string& fallback);

/// Plans the files of `tape` in folder `dir`, the program's holding
/// `listing`. Throws nothing; what cannot be rebuilt is in the notes.
Extraction plan_extraction(const TapeContents& tape, std::span<const uint8_t> listing, const std::string& dir);

/// Writes every file of `extraction`, each through OutputFile (a temporary
/// file renamed into place). When one fails, the files this call created
/// are removed again and the Error is thrown on.
class ExtractionWriter {
 public:
  ExtractionWriter() = default;
  ExtractionWriter(const ExtractionWriter&) = delete;
  ExtractionWriter& operator=(const ExtractionWriter&) = delete;
  /// Writes the files; throws Error as OutputFile does.
  void write(const Extraction& extraction);
  /// Removes the files that write() created, unless keep() was called.
  ~ExtractionWriter();
  /// The run succeeded: the files stay.
  void keep() { created_.clear(); }

 private:
  std::vector<std::string> created_;  ///< files that did not exist before
};

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_EXTRACT_H_
