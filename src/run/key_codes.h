// The keys of -k as the machine types them.
//
// The text is read as UTF-8: each character the Spectrum has beyond ASCII
// (translate/charset.h: the pound sign, the up arrow, the copyright sign and
// the quadrant blocks) becomes its one-byte Spectrum code, which the
// machine types with the keys of the 48K (the pound sign as Symbol Shift
// and X, the copyright sign in Extended mode, a block graphic in Graphics
// mode). ASCII and bytes that are not well-formed UTF-8 stay as they are,
// for the machine to type or refuse.

#ifndef TAPELOOM_RUN_KEY_CODES_H_
#define TAPELOOM_RUN_KEY_CODES_H_

#include <string>
#include <vector>

#include "machine/spectrum.h"

namespace tapeloom::run {

/// `keys` (the -k text, its escapes decoded) with each UTF-8 character the
/// Spectrum has replaced by its Spectrum code. Throws Error "no key types
/// the character U+XXXX" for a UTF-8 character the Spectrum does not have.
std::string key_codes(const std::string& keys);

/// The keys the machine types for `codes` (key_codes' result), each with
/// the timing that the timing commands before it set (run_options.h's
/// kKeyCommand): \w waits before the next key only, \h, \u, \r and \d
/// hold for every key after them.
std::vector<machine::TypedKey> timed_keys(const std::string& codes);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_KEY_CODES_H_
