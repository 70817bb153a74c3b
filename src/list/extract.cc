/*
 * Plans how a parsed tape becomes separate files and then writes them. Planning touches no disk:
 * it picks unique paths and gathers command words and notes side by side, and a single note is
 * enough to withhold the command while the files stay planned. Each planned file only borrows its
 * bytes through a span, so the data behind the tape and the listing has to outlive the write. The
 * writer deletes the files it created when it is destroyed, unless keep() came first.
 */
#include "list/extract.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "cli/files.h"
#include "list/shell_word.h"
#include "tape/tap_format.h"
#include "tapeloom.h"

namespace tapeloom::list {
namespace {

/// A name field as its bytes, without the trailing blanks.
std::string raw_name(std::span<const uint8_t> field) {
  while (!field.empty() && field.back() == ' ') field = field.first(field.size() - 1);
  return std::string(field.begin(), field.end());
}

/// `text` with ASCII letters in lower case, for names a case-blind file
/// system would take for one.
std::string folded(std::string text) {
  for (char& c : text) c = static_cast<char>(to_lower(static_cast<uint8_t>(c)));
  return text;
}

/// "block N (\"NAME\")", or "block N" for a block without a header.
std::string described(const TapeFile& file) {
  std::string text = "block " + std::to_string(file.first_block);
  if (file.has_header) text += " (\"" + file_name(file) + "\")";
  return text;
}

}  // namespace

std::string safe_file_stem(const std::string& name, const std::string& fallback) {
  std::string stem = name;
  for (char& c : stem) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b > 0x7E || b == '/') c = '_';
  }
  // Runs after the replacement above, so ".." becomes "_." and can no longer mean a folder.
  if (!stem.empty() && stem[0] == '.') stem[0] = '_';
  return stem.empty() ? fallback : stem;
}

Extraction plan_extraction(const TapeContents& tape, std::span<const uint8_t> listing, const std::string& dir) {
  Extraction x;
  // A folder whose name starts with '-' would make every path an option.
  std::string folder = dir[0] == '-' ? "./" + dir : dir;
  if (folder.back() != '/') folder += '/';
  std::set<std::string> used;  // file names taken, letter case folded
  const auto place = [&](const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    // Blocks named Data, DATA and data become Data.bin, DATA.bin2 and data.bin3, since the
    // comparison uses the folded name while the path keeps the letters as they were.
    for (int n = 2; used.count(folded(name)) > 0; ++n) name = stem + extension + std::to_string(n);
    used.insert(folded(name));
    return folder + name;
  };
  const auto cannot = [&](std::string why) { x.notes.push_back(std::move(why)); };

  std::vector<std::string> words = {"tapeloom"};
  std::string program_file, tape_file;
  if (tape.programs.empty()) {
    cannot("no program on the tape, and tapeloom writes one first");
  } else {
    const TapeProgram& program = tape.programs[0];
    if (tape.programs.size() > 1) {
      cannot(std::to_string(tape.programs.size()) + " programs on the tape, and tapeloom writes one");
    }
    const std::string name = raw_name(program.header.name);
    const std::string stem = safe_file_stem(name, "program");
    program_file = place(stem, ".bas");
    // Only an argument for -o in the command; it is not added to the files to write.
    tape_file = place(stem, ".tap");
    x.files.push_back({program_file, listing});
    // The raw name goes to -n, not the stem, so a program name that had to be altered for the file
    // system still comes back and needs no note, unlike a block's.
    if (!name.empty()) words.insert(words.end(), {"-n", name});
    if (program.autostart() <= kMaxLineNumber) words.insert(words.end(), {"-a", std::to_string(program.autostart())});
  }
  for (const TapeFile& file : tape.files) {
    const std::string what = described(file);
    if (file.after_programs == 0 && !tape.programs.empty()) {
      cannot(what + " stands before the program, and tapeloom writes the program first");
    }
    if (!file.is_code()) {
      cannot(what + " is no code block with its data, which is all that -b and -S add");
      continue;
    }
    const std::string name = raw_name(file.header.name);
    const std::string stem = safe_file_stem(name, "block");
    const std::string path = place(stem, file.is_screen() ? ".scr" : ".bin");
    x.files.push_back({path, file.data});
    if (stem != name) {
      cannot(what + ": its name cannot be given as a file name, which -b and -S name a block after; written as " +
             path);
    }
    if (file.header.param2 != kCodeParam2) {
      cannot(what + ": the third word of its header is " + std::to_string(file.header.param2) +
             ", not the 32768 that SAVE and tapeloom write");
    }
    if (!file.checksums_ok) cannot(what + ": a checksum does not match, and tapeloom writes right ones");
    if (file.data.empty()) cannot(what + ": it is empty, which -b refuses");
    // The sum is one past the last address: 536 bytes at 65000 give 65536 and pass, 537 do not.
    if (file.header.param1 + file.data.size() > 65536) cannot(what + ": it runs past address 65535, which -b refuses");
    if (file.is_screen()) {
      words.insert(words.end(), {"-S", path});
    } else {
      words.insert(words.end(), {"-b", path + "@" + std::to_string(file.header.param1)});
    }
  }
  if (x.notes.empty()) {
    words.insert(words.end(), {"-o", tape_file, program_file});
    // Each word is quoted on its own, so a blank in a name cannot split an argument.
    for (const std::string& word : words) x.command += (x.command.empty() ? "" : " ") + shell_word(word);
  } else {
    x.notes.push_back("no tapeloom command gives this tape back; the files that can be written are in " +
                      dir);
  }
  return x;
}

void ExtractionWriter::write(const Extraction& extraction) {
  for (const ExtractedFile& file : extraction.files) {
    struct stat info;
    // Has to be asked before commit() puts the file in place. lstat does not follow links, so even
    // a dangling link counts as existing and its path is not deleted later.
    const bool existed = lstat(file.path.c_str(), &info) == 0;
    OutputFile out(file.path);
    out.write(file.bytes);
    out.commit();
    // Recorded only once commit() has returned, so an exception leaves exactly the finished new
    // files for the destructor. Files that were replaced are not restored.
    if (!existed) created_.push_back(file.path);
  }
}

ExtractionWriter::~ExtractionWriter() {
  for (const std::string& path : created_) unlink(path.c_str());
}

}  // namespace tapeloom::list
