// How single bytes of a stored program are shown as text.
//
// Every byte has one textual form in a listing, taken from the converter's
// own tables: keyword codes as the first text of their row in capitals, the
// copyright sign, the block graphics and the user-defined graphics as the
// converter's escapes, and a byte that has no text of its own (a control
// code, a keyword code inside a string) as the byte escape "\{N}" with its
// decimal code, which the converter stores as exactly that byte. With -u
// the characters Unicode has too (translate/charset.h) are their UTF-8.

#ifndef TAPELOOM_LIST_BYTE_TEXT_H_
#define TAPELOOM_LIST_BYTE_TEXT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tapeloom::list {

/// The keyword text of `code` in capitals, e.g. "GO TO"; empty for a byte
/// that is no keyword code.
std::string keyword_text(uint8_t code);

/// The converter's escape for the copyright sign, a block graphic or a
/// user-defined graphic (0x7F to 0xA4), e.g. "\\::" or "\\a"; empty for any
/// other byte.
std::string graphic_escape(uint8_t b);

/// The byte escape of `b`, "\{N}", for a byte with no text of its own.
std::string code_text(uint8_t b);

/// The UTF-8 of the character the Spectrum code `b` shows, for the codes
/// that Unicode has too (0x5E, 0x60, 0x7F, 0x81 to 0x8F); empty for any
/// other byte.
std::string utf8_text(uint8_t b);

/// Whether `b`, written after `text`, would end a UTF-8 character that the
/// converter decodes into one Spectrum code (the raw bytes C2 A3 become
/// 0x60), so that the raw bytes would not come back as they are.
bool ends_decoded_character(std::string_view text, uint8_t b);

/// A byte shown for a reader: 0x20 to 0x7E as itself, a graphic as its
/// escape, a keyword code as its text, anything else as "\{N}".
std::string shown_byte(uint8_t b);

/// The characters of the source text `text` as the converter counts them
/// against its line limit: a UTF-8 character it decodes (what -u writes)
/// counts once, every other byte once.
size_t stored_length(const std::string& text);

/// `bytes` shown byte by byte with shown_byte.
std::string shown_bytes(std::span<const uint8_t> bytes);

/// `bytes` as upper-case hexadecimal pairs separated by blanks, "00 2E 39".
std::string hex_bytes(std::span<const uint8_t> bytes);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_BYTE_TEXT_H_
