#include "list/round_trip.h"

#include <algorithm>

#include "list/byte_text.h"
#include "driver/convert.h"
#include "cli/memory_io.h"

namespace tapeloom::list {
namespace {

/// The converter's message without the "line N: " that places it in the
/// source: the lister names the line itself.
std::string without_place(const std::string& message) {
  // rfind with position 0 only tests for the prefix; a message without it, or without a colon and
  // blank after it, passes unchanged.
  if (message.rfind("line ", 0) == 0) {
    const size_t colon = message.find(": ");
    if (colon != std::string::npos) return message.substr(colon + 2);
  }
  return message;
}

/// Up to six bytes of `bytes` from `at`, in hexadecimal, or "nothing".
std::string bytes_from(std::span<const uint8_t> bytes, size_t at) {
  if (at >= bytes.size()) return "nothing";
  return hex_bytes(bytes.subspan(at, std::min<size_t>(6, bytes.size() - at)));
}

/// Where `got` first departs from `wanted`, for a reader.
std::string first_difference(std::span<const uint8_t> wanted, std::span<const uint8_t> got) {
  // With both ends given, the search stops at the shorter sequence. If the tape has three bytes
  // and the result only the first two, the difference is at byte 2, where the result has
  // "nothing".
  const auto [w, g] = std::mismatch(wanted.begin(), wanted.end(), got.begin(), got.end());
  const auto at = static_cast<size_t>(w - wanted.begin());
  return "from byte " + std::to_string(at) + " on it gives " + bytes_from(got, at) + " where the tape has " +
         bytes_from(wanted, at);
}

}  // namespace

Reconverter::Reconverter() : conv_(std::make_unique<Conversion>()) {
  conv_->warn = [](const std::string&) {};
  conv_->count_refused = false;  // the count would only be a warning
}

std::vector<uint8_t> Reconverter::convert(std::string_view source) {
  MemorySource input(source);
  tapeloom::convert(*conv_, input);
  const std::span<const uint8_t> image = conv_->program.image();
  return {image.begin(), image.end()};
}

void Reconverter::set_rom_numbers(bool on) { conv_->settings.rom_numbers = on; }

std::string compare_line(Reconverter& reconverter, std::string_view source, std::span<const uint8_t> record) {
  std::vector<uint8_t> image;
  try {
    image = reconverter.convert(source);
  } catch (const Error& error) {
    return "the converter refuses the listed line: " + without_place(error.what());
  }
  // Comparing with both ends also makes a difference in length count as a mismatch.
  if (std::equal(image.begin(), image.end(), record.begin(), record.end())) return {};
  return "the listed line converts back differently: " + first_difference(record, image);
}

std::string compare_program(Reconverter& reconverter, std::string_view source, std::span<const uint8_t> image) {
  std::vector<uint8_t> converted;
  try {
    converted = reconverter.convert(source);
  } catch (const Error& error) {
    // Unlike in compare_line, the "line N: " stays, as it tells which line of the whole listing
    // was refused.
    return "the converter refuses the listing: " + std::string(error.what());
  }
  if (std::equal(converted.begin(), converted.end(), image.begin(), image.end())) return {};
  return "the listing converts back differently: " + first_difference(image, converted);
}

}  // namespace tapeloom::list
