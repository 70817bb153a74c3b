// The tape images other than .TAP, read through libspectrum
// (tapeimage/libspectrum_loader.h) into the .TAP image of their data, for
// the lister and tapeloom-run, which read .TAP.
//
// Told by their first bytes:
//
//   TZX   "ZXTape!" and 0x1A
//   PZX   "PZXT"
//   CSW   "Compressed Square Wave" and 0x1A
//
// What each block of the image gives:
//
//   - a block that holds its data as bytes (TZX standard-speed, turbo and
//     pure data blocks): those bytes, as one .TAP block (flag, content,
//     checksum, whatever they hold; the .TAP reader judges them);
//   - blocks that hold only pulses (TZX pure tone, pulses, raw, CSW and
//     generalised data blocks; a PZX image's pulses and data; a CSW
//     recording): read as one signal, run after run of such blocks, by
//     tapeimage/pulse_decoder.h, each block found in it one .TAP block;
//   - an archive info block, a text description and a message: a comment
//     line of the listing, its texts shown in printable ASCII;
//   - any other block (pauses, groups, loops, jumps, stops, glue, hardware
//     types...): nothing.
//
// The .TAP blocks are numbered in the order they are made, which is not
// the image's own numbering of its blocks.

#ifndef TAPELOOM_TAPEIMAGE_TAPE_IMAGE_H_
#define TAPELOOM_TAPEIMAGE_TAPE_IMAGE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tapeloom::tapeimage {

/// The images read through libspectrum.
enum class ImageKind { tzx, pzx, csw };

/// The kind of image `file` is by its first bytes, or none (a .TAP image,
/// a +3DOS file, anything else).
std::optional<ImageKind> image_kind(std::span<const uint8_t> file);

/// "TZX", "PZX" or "CSW".
const char* kind_name(ImageKind kind);

/// What an image gave.
struct TapeImage {
  std::vector<uint8_t> tap;              ///< the .TAP image of its data
  std::vector<std::string> descriptions; ///< comment lines ("# TZX archive info: ..."), each ended by a newline
};

/// Whether this build reads images through libspectrum at all.
bool reads_images();

/// Reads the image `file` of `kind`. Throws Error "libspectrum cannot read
/// the KIND image: REASON" (the library's own words) for an image the
/// library refuses (a bad or truncated one), the loader's message when the
/// library cannot be loaded, and "the input is a KIND image, which this
/// build reads only with libspectrum (it was built without it)" in a build
/// without it.
TapeImage read_tape_image(std::span<const uint8_t> file, ImageKind kind);

}  // namespace tapeloom::tapeimage

#endif  // TAPELOOM_TAPEIMAGE_TAPE_IMAGE_H_
