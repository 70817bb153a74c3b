#include "tapeimage/tape_image.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tape/tzx_format.h"
#include "tapeloom.h"

#ifdef TAPELOOM_LIBSPECTRUM
#include <memory>

#include "tapeimage/libspectrum_loader.h"
#include "tapeimage/pulse_decoder.h"
#endif

namespace tapeloom::tapeimage {
namespace {

/// Whether `file` starts with `signature`.
bool starts_with(std::span<const uint8_t> file, std::string_view signature) {
  return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

}  // namespace

std::optional<ImageKind> image_kind(std::span<const uint8_t> file) {
  using namespace std::string_view_literals;
  if (starts_with(file, kTzxSignature)) return ImageKind::tzx;
  if (starts_with(file, "PZXT"sv)) return ImageKind::pzx;
  if (starts_with(file, "Compressed Square Wave\x1A"sv)) return ImageKind::csw;
  return std::nullopt;
}

const char* kind_name(ImageKind kind) {
  switch (kind) {
    case ImageKind::tzx: return "TZX";
    case ImageKind::pzx: return "PZX";
    case ImageKind::csw: break;
  }
  return "CSW";
}

#ifndef TAPELOOM_LIBSPECTRUM

bool reads_images() { return false; }

TapeImage read_tape_image(std::span<const uint8_t>, ImageKind kind) {
  throw Error(std::string("the input is a ") + kind_name(kind) +
              " image, which this build reads only with libspectrum (it was built without it)");
}

#else

namespace {

/// The edges read from the pulses of one image at most: far more than a
/// real tape has for its size (a standard block has about 16 per byte, a
/// header's pilot some 200 per byte), few enough that an image whose few
/// bytes claim endless pulses ends soon.
constexpr uint64_t kBaseEdges = uint64_t{1} << 20;
constexpr uint64_t kEdgesPerByte = 256;

/// The names of an archive info block's fields, by their ID.
std::string_view info_field(int id) {
  switch (id) {
    case 0x00: return "title";
    case 0x01: return "publisher";
    case 0x02: return "author";
    case 0x03: return "year";
    case 0x04: return "language";
    case 0x05: return "type";
    case 0x06: return "price";
    case 0x07: return "loader";
    case 0x08: return "origin";
    case 0xFF: return "comment";
    default: return "field";
  }
}

/// `text` on one line in printable ASCII: a line end becomes a blank,
/// every other byte outside 0x20 to 0x7E a '?'.
std::string printable(const char* text) {
  std::string shown;
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    const auto b = static_cast<unsigned char>(*c);
    shown += b == '\r' || b == '\n' ? ' ' : b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '?';
  }
  return shown;
}

/// Whether a block of `type` holds its data as bytes.
bool holds_bytes(libspectrum_tape_type type) {
  return type == LIBSPECTRUM_TAPE_BLOCK_ROM || type == LIBSPECTRUM_TAPE_BLOCK_TURBO ||
         type == LIBSPECTRUM_TAPE_BLOCK_PURE_DATA;
}

/// Whether a block of `type` holds pulses only.
bool holds_pulses(libspectrum_tape_type type) {
  switch (type) {
    case LIBSPECTRUM_TAPE_BLOCK_PURE_TONE:
    case LIBSPECTRUM_TAPE_BLOCK_PULSES:
    case LIBSPECTRUM_TAPE_BLOCK_RAW_DATA:
    case LIBSPECTRUM_TAPE_BLOCK_GENERALISED_DATA:
    case LIBSPECTRUM_TAPE_BLOCK_RLE_PULSE:
    case LIBSPECTRUM_TAPE_BLOCK_PULSE_SEQUENCE:
    case LIBSPECTRUM_TAPE_BLOCK_DATA_BLOCK: return true;
    default: return false;
  }
}

/// Whether a block of pulses holds none. libspectrum 1.5 reads past the end
/// of such a block when it is asked for its edges, so it is passed over as a
/// block without data.
bool holds_no_pulses(const Libspectrum& lib, libspectrum_tape_block* block, libspectrum_tape_type type) {
  switch (type) {
    case LIBSPECTRUM_TAPE_BLOCK_PULSES:
    case LIBSPECTRUM_TAPE_BLOCK_PULSE_SEQUENCE: return lib.tape_block_count(block) == 0;
    default: return false;
  }
}

/// The reading of one image.
class ImageReader {
 public:
  ImageReader(const Libspectrum& lib, libspectrum_tape* tape, ImageKind kind, size_t file_size)
      : lib_(lib), tape_(tape), kind_(kind), edges_left_(kBaseEdges + kEdgesPerByte * file_size) {}

  TapeImage read() {
    libspectrum_tape_iterator it;
    int index = 0;
    for (libspectrum_tape_block* block = lib_.tape_iterator_init(&it, tape_); block != nullptr;
         block = lib_.tape_iterator_next(&it), ++index) {
      const libspectrum_tape_type type = lib_.tape_block_type(block);
      if (holds_pulses(type) && !holds_no_pulses(lib_, block, type)) {
        if (run_length_ == 0) run_start_ = index;
        ++run_length_;
        continue;
      }
      read_pulses();
      if (holds_bytes(type)) {
        const size_t length = std::min<size_t>(lib_.tape_block_data_length(block), 0xFFFF);
        const libspectrum_byte* data = lib_.tape_block_data(block);
        if (length == 0 || data == nullptr) continue;
        image_.tap.insert(image_.tap.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
        image_.tap.insert(image_.tap.end(), data, data + length);
      } else {
        describe(block, type);
      }
    }
    read_pulses();
    return std::move(image_);
  }

 private:
  /// Reads the run of pulse blocks that ends here, if any, as one signal.
  void read_pulses() {
    if (run_length_ == 0) return;
    const size_t blocks = run_length_;
    run_length_ = 0;
    if (lib_.tape_nth_block(tape_, run_start_) != LIBSPECTRUM_ERROR_NONE) fail();
    PulseDecoder decoder(image_.tap);
    uint64_t pending = 0;  // the time of edges that do not change the level
    for (size_t ended = 0; ended < blocks && edges_left_ > 0; --edges_left_) {
      libspectrum_dword tstates = 0;
      int flags = 0;
      if (lib_.tape_get_next_edge(&tstates, &flags, tape_) != LIBSPECTRUM_ERROR_NONE) fail();
      pending += tstates;
      if ((flags & lib_.flag_no_edge) == 0) {
        decoder.pulse(static_cast<uint32_t>(std::min<uint64_t>(pending, UINT32_MAX)));
        pending = 0;
      }
      if (flags & lib_.flag_block) ++ended;
      if (flags & lib_.flag_tape) break;
    }
    decoder.end();
  }

  /// The comment line of an archive info block, a text or a message.
  void describe(libspectrum_tape_block* block, libspectrum_tape_type type) {
    const std::string head = std::string("# ") + kind_name(kind_) + " ";
    if (type == LIBSPECTRUM_TAPE_BLOCK_ARCHIVE_INFO) {
      std::string line = head + "archive info:";
      const size_t count = lib_.tape_block_count(block);
      for (size_t i = 0; i < count; ++i) {
        line += std::string(i == 0 ? " " : ", ") + std::string(info_field(lib_.tape_block_ids(block, i))) + " \"" +
                printable(lib_.tape_block_texts(block, i)) + "\"";
      }
      image_.descriptions.push_back(line + "\n");
    } else if (type == LIBSPECTRUM_TAPE_BLOCK_COMMENT || type == LIBSPECTRUM_TAPE_BLOCK_MESSAGE) {
      const char* what = type == LIBSPECTRUM_TAPE_BLOCK_COMMENT ? "text: \"" : "message: \"";
      image_.descriptions.push_back(head + what + printable(lib_.tape_block_text(block)) + "\"\n");
    }
  }

  /// Throws the library's reason.
  [[noreturn]] void fail() const {
    throw Error(std::string("libspectrum cannot read the ") + kind_name(kind_) + " image: " + last_error());
  }

  const Libspectrum& lib_;
  libspectrum_tape* tape_;
  ImageKind kind_;
  uint64_t edges_left_;
  int run_start_ = 0;
  size_t run_length_ = 0;
  TapeImage image_;
};

libspectrum_id_t id_of(ImageKind kind) {
  switch (kind) {
    case ImageKind::tzx: return LIBSPECTRUM_ID_TAPE_TZX;
    case ImageKind::pzx: return LIBSPECTRUM_ID_TAPE_PZX;
    case ImageKind::csw: break;
  }
  return LIBSPECTRUM_ID_TAPE_CSW;
}

}  // namespace

bool reads_images() { return true; }

TapeImage read_tape_image(std::span<const uint8_t> file, ImageKind kind) {
  const Libspectrum& lib = libspectrum(std::string(kind_name(kind)) + " images");
  const auto free_tape = [&lib](libspectrum_tape* tape) { lib.tape_free(tape); };
  std::unique_ptr<libspectrum_tape, decltype(free_tape)> tape(lib.tape_alloc(), free_tape);
  clear_last_error();
  if (lib.tape_read(tape.get(), file.data(), file.size(), id_of(kind), nullptr) != LIBSPECTRUM_ERROR_NONE) {
    const std::string reason = last_error().empty() ? "it is not a tape image of this kind" : last_error();
    throw Error(std::string("libspectrum cannot read the ") + kind_name(kind) + " image: " + reason);
  }
  return ImageReader(lib, tape.get(), kind, file.size()).read();
}

#endif

}  // namespace tapeloom::tapeimage
