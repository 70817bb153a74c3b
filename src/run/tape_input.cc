#include "run/tape_input.h"

#include <algorithm>
#include <memory>

#include "driver/files.h"
#include "list/tap_reader.h"
#include "tapeloom.h"

namespace tapeloom::run {

std::vector<uint8_t> read_input_file(const std::string& name, const std::string& what, size_t limit) {
  std::vector<uint8_t> bytes;
  bool too_long = false;
  try {
    std::unique_ptr<Source> source = open_input(name);
    std::vector<uint8_t> buf(65536);
    for (size_t got; !too_long && (got = source->read(buf.data(), buf.size())) > 0;) {
      too_long = got > limit - bytes.size();
      if (!too_long) bytes.insert(bytes.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got));
    }
  } catch (const Error&) {
    throw Error("Couldn't read the " + what + " file `" + name + "'.");
  }
  if (too_long) {
    throw Error("The " + what + " file `" + name + "' is longer than " + std::to_string(limit) + " bytes.");
  }
  return bytes;
}

void check_tape(std::span<const uint8_t> tape, const std::string& name) {
  list::TapeContents contents;
  try {
    contents = list::read_tape(tape);
  } catch (const Error& error) {
    throw Error(name + ": not a .TAP tape image: " + error.what());
  }
  if (contents.programs.empty()) throw Error(name + ": the tape holds no BASIC program");
}

}  // namespace tapeloom::run
