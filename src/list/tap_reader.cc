#include "list/tap_reader.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "list/byte_text.h"
#include "tapeloom.h"

namespace tapeloom::list {
namespace {

/// Skipped blocks named one by one; the rest are counted in one note, so
/// that a file of many tiny blocks gives a short message and holds no note
/// per block.
constexpr size_t kMaxSkipNotes = 20;
/// Blocks kept as TapeFile entries; beyond them blocks are skipped and
/// counted, so that a file of many tiny blocks holds little memory. A real
/// tape has a handful.
constexpr size_t kMaxFiles = 1000;

/// `b` as "0x" and two hexadecimal digits.
std::string hex2(unsigned b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

/// A name field without its trailing blanks, shown for a reader.
std::string trimmed_name(std::span<const uint8_t> name) {
  while (!name.empty() && name.back() == ' ') name = name.first(name.size() - 1);
  return shown_bytes(name);
}

/// A data block: flag 0xFF.
bool is_data(const TapBlock& block) { return block.length >= 2 && block.flag == kDataFlag; }

/// "block N".
std::string block_name(const TapBlock& block) { return "block " + std::to_string(block.number); }

/// A checksum note for `block`, described as `what`, or nothing.
std::optional<std::string> checksum_note(const TapBlock& block, const std::string& what) {
  if (block.checksum == block.computed) return std::nullopt;
  return block_name(block) + " (" + what + "): checksum " + hex2(block.checksum) +
         ", but its bytes give " + hex2(block.computed);
}

/// Why `block` is passed over, when it is neither a header nor taken as the
/// data of one.
std::string skip_note(const TapBlock& block) {
  const std::string head = "skipping " + block_name(block) + ": ";
  if (block.length < 2) {
    return head + "length " + std::to_string(block.length) + ", too short for a flag and a checksum";
  }
  if (block.flag == kDataFlag) {
    return head + "a data block of " + std::to_string(block.content.size()) + " bytes without a header";
  }
  if (block.flag == kHeaderFlag) {
    return head + "a header block of " + std::to_string(block.content.size()) + " bytes, not " +
           std::to_string(kHeaderSize);
  }
  return head + "flag " + hex2(block.flag) + ", neither a header nor a data block";
}

}  // namespace

std::string file_kind(uint8_t type) {
  switch (type) {
    case kProgramType: return "program";
    case kNumberArrayType: return "number array";
    case kCharacterArrayType: return "character array";
    case kCodeType: return "code";
    default: return "file of type " + std::to_string(type);
  }
}

std::string program_name(const TapeProgram& program) { return trimmed_name(program.header.name); }

std::string file_name(const TapeFile& file) { return trimmed_name(file.header.name); }

TapeContents read_tape(std::span<const uint8_t> file) {
  TapeContents tape;
  size_t skipped_unsaid = 0;  // skipped blocks beyond the notes' limit
  // The note is made only when it is given.
  const auto skip = [&](const auto& note) {
    ++tape.skipped;
    if (tape.skipped <= kMaxSkipNotes) {
      tape.notes.push_back(note());
    } else {
      ++skipped_unsaid;
    }
  };
  // One block is read ahead: the data block that may follow a header.
  size_t at = 0;
  size_t number = 1;
  std::optional<TapBlock> next = next_tap_block(file, at, number++);
  while (next) {
    const TapBlock block = *next;
    next = next_tap_block(file, at, number++);
    if (is_data(block) && tape.files.size() < kMaxFiles) {
      TapeFile headerless;
      headerless.has_data = true;
      headerless.data = block.content;
      headerless.first_block = block.number;
      headerless.after_programs = tape.programs.size();
      if (auto bad = checksum_note(block, "data block without a header")) {
        tape.notes.push_back(*bad);
        headerless.checksums_ok = false;
      }
      tape.files.push_back(headerless);
      continue;
    }
    if (!is_header_block(block)) {
      skip([&] { return skip_note(block); });
      continue;
    }
    const TapeHeader header = header_of(block);
    const uint8_t type = header.type;
    const std::string title = file_kind(type) + " \"" + trimmed_name(header.name) + "\"";
    const bool has_data = next && is_data(*next);
    if (type != kProgramType && tape.files.size() >= kMaxFiles) {
      skip([&] { return "skipping " + block_name(block) + ": header of " + title; });
      if (has_data) {
        skip([&] { return "skipping " + block_name(*next) + ": data of " + title; });
        next = next_tap_block(file, at, number++);
      }
      continue;
    }
    if (type != kProgramType) {
      TapeFile other;
      other.has_header = true;
      other.header = header;
      other.first_block = block.number;
      other.after_programs = tape.programs.size();
      if (auto bad = checksum_note(block, "header of " + title)) {
        tape.notes.push_back(*bad);
        other.checksums_ok = false;
      }
      if (has_data) {
        other.has_data = true;
        other.data = next->content;
        if (auto bad = checksum_note(*next, "data of " + title)) {
          tape.notes.push_back(*bad);
          other.checksums_ok = false;
        }
        next = next_tap_block(file, at, number++);
      }
      tape.files.push_back(other);
      continue;
    }
    if (!has_data) throw Error(block_name(block) + ": " + title + " has a header but no data block");
    const TapBlock data = *next;
    next = next_tap_block(file, at, number++);
    TapeProgram program;
    program.header = header;
    program.data = data.content;
    program.header_block = block.number;
    program.data_block = data.number;
    if (program.data.size() < program.program_length()) {
      throw Error(block_name(data) + ": the data block of " + title + " holds " +
                  std::to_string(program.data.size()) + " bytes, fewer than the header's program length " +
                  std::to_string(program.program_length()));
    }
    if (auto bad = checksum_note(block, "header of " + title)) tape.notes.push_back(*bad);
    if (auto bad = checksum_note(data, "data of " + title)) tape.notes.push_back(*bad);
    tape.programs.push_back(program);
  }
  if (skipped_unsaid > 0) tape.notes.push_back("skipping " + std::to_string(skipped_unsaid) + " more blocks");
  return tape;
}

}  // namespace tapeloom::list
