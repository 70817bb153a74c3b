// A keyword's syntax in a line, for the editor's hover, written in this
// project's own words.

#ifndef TAPELOOM_LSP_KEYWORD_HELP_H_
#define TAPELOOM_LSP_KEYWORD_HELP_H_

#include <cstdint>
#include <string_view>

namespace tapeloom::lsp {

/// The syntax of the keyword with `code` (0xA3 to 0xFF) and what it does,
/// in one or two lines; empty for any other byte.
std::string_view keyword_help(uint8_t code);

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_KEYWORD_HELP_H_
