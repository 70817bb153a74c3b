// How single bytes of a stored program are shown as text.
//
// Every byte has one textual form in a listing, taken from the converter's
// own tables: keyword codes as the first text of their row in capitals, the
// copyright sign, the block graphics and the user-defined graphics as the
// converter's escapes, and a byte that no source text can produce as
// "\{N}" with its decimal code (the converter reads that back as an unknown
// escape, so a listing that holds one never converts back exactly).

#ifndef TAPELOOM_LIST_BYTE_TEXT_H_
#define TAPELOOM_LIST_BYTE_TEXT_H_

#include <cstdint>
#include <span>
#include <string>

namespace tapeloom::list {

/// The keyword text of `code` in capitals, e.g. "GO TO"; empty for a byte
/// that is no keyword code.
std::string keyword_text(uint8_t code);

/// The converter's escape for the copyright sign, a block graphic or a
/// user-defined graphic (0x7F to 0xA4), e.g. "\\::" or "\\a"; empty for any
/// other byte.
std::string graphic_escape(uint8_t b);

/// The form of a byte that no source text can produce: "\{N}".
std::string code_text(uint8_t b);

/// A byte shown for a reader: 0x20 to 0x7E as itself, a graphic as its
/// escape, a keyword code as its text, anything else as "\{N}".
std::string shown_byte(uint8_t b);

/// `bytes` shown byte by byte with shown_byte.
std::string shown_bytes(std::span<const uint8_t> bytes);

/// `bytes` as upper-case hexadecimal pairs separated by blanks, "00 2E 39".
std::string hex_bytes(std::span<const uint8_t> bytes);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_BYTE_TEXT_H_
