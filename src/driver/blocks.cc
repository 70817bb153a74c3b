/*
 * Turns each requested block file into a tape block held in memory, a header plus its bytes.
 * Reading stops one byte past the largest size accepted, so that an oversized file shows by its
 * length alone. The size checks come before the header is filled, because the header takes its
 * length from the final bytes. Once the blocks are in place, the program is checked as their
 * loader.
 */
#include "driver/blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "screen/png_screen.h"
#include "tape/loader_check.h"
#include "tape/tap_format.h"
#include "tape/tape.h"

namespace tapeloom {
namespace {

/// Reads at most `limit` bytes of `file` into `data`; a file that holds
/// more comes back with `limit` bytes, and the caller refuses it.
void read_bounded(const std::string& file, size_t limit, std::vector<uint8_t>& data) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error("Couldn't open block file `" + file + "'.");
  data.resize(limit);
  size_t got = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the limit or the end
  // of the file, where read gives 0.
  while (got < limit) {
    const ssize_t n = ::read(fd, data.data() + got, limit - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      throw Error("Couldn't read block file `" + file + "'.");
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  data.resize(got);
}

/// "1 byte", "N bytes".
std::string bytes(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

std::string block_name(std::string_view file) {
  const size_t slash = file.rfind('/');
  // The folders go first, so that a dot in one of them, as in "../a.d/game", is not taken for the
  // start of an extension.
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file.substr(0, kMaxSpeccyName));
}

AddedBlock read_block(const BlockRequest& request, const Warn& warn) {
  AddedBlock block;
  block.screen = request.screen;
  const std::string& file = request.file;
  if (request.screen && screen::is_png_name(file)) {
    screen::require_png_support(file);
    read_bounded(file, screen::kMaxPngFile + 1, block.data);
    if (block.data.size() > screen::kMaxPngFile) {
      throw Error("Screen file `" + file + "' holds more than " + std::to_string(screen::kMaxPngFile) + " bytes.");
    }
    // The picture's bytes are replaced here, so the header below gets the length of the screen,
    // not of the PNG.
    block.data = screen::screen_from_png(block.data, file, warn);
  } else if (request.screen) {
    // One byte more than a screen tells a longer file from a screen.
    read_bounded(file, kScreenLength + 1, block.data);
    if (block.data.size() > kScreenLength) {
      throw Error("Screen file `" + file + "' holds more than 6912 bytes.");
    }
    if (block.data.size() != kScreenLength) {
      throw Error("Screen file `" + file + "' holds " + bytes(block.data.size()) + ", not 6912.");
    }
  } else {
    read_bounded(file, kMaxBlockFile + 1, block.data);
    const size_t length = block.data.size();
    if (length == 0) throw Error("Block file `" + file + "' is empty.");
    if (length > kMaxBlockFile) throw Error("Block file `" + file + "' holds more than 65536 bytes.");
    // The sum may equal 65536, as the last byte then lands on 65535: 536 bytes at 65000 fit, 537
    // do not.
    if (request.address + length > kMaxBlockFile) {
      throw Error("Block file `" + file + "' (" + bytes(length) + " at " + std::to_string(request.address) +
                  ") runs past address 65535.");
    }
    if (length > kMaxBlockContent) {
      throw Error("Block file `" + file + "' (" + std::to_string(length) +
                  " bytes) is longer than a tape block holds (65533 bytes).");
    }
  }
  fill_code_header(block.header, block_name(file), block.data.size(), request.address);
  return block;
}

void add_blocks(const Settings& settings, ProgramImage& program, const Warn& warn) {
  program.blocks.clear();
  // When a file is refused, the exception leaves the blocks read before it in the program.
  for (const BlockRequest& request : settings.blocks) program.blocks.push_back(read_block(request, warn));
  if (!program.blocks.empty()) check_loader(program, warn);
}

}  // namespace tapeloom
