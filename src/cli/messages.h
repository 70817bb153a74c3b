// How a program writes its messages: as they are ("line 3: column 8:
// warning: ..."), or in the GNU form that editors and build tools read
// (--gnu-messages):
//
//   FILE:LINE:COLUMN: error: text     a message about a place in the source
//   FILE:LINE: warning: text          one that names no column
//   FILE: error: text                 one that names no source line
//
// The place is taken from the message's own "line N: " and "column C: "
// (or the syntax check's "Spectrum line L, statement S, column C: ", which
// stays in the text); a "warning: " or "note: " after it gives the kind,
// else the message is an error (thrown) or a warning (warned). Each line of
// a message of several lines (the refusals of -c) is a message of its own.
// Standard input is named "<stdin>".

#ifndef TAPELOOM_CLI_MESSAGES_H_
#define TAPELOOM_CLI_MESSAGES_H_

#include <string>
#include <string_view>

namespace tapeloom {

/// The kind of a message that does not say its own.
enum class MessageKind { error, warning };

/// How the program writes its messages; filled from the command line.
struct MessageStyle {
  bool gnu = false;   ///< --gnu-messages
  std::string file;   ///< the input's name in GNU messages ("-" for standard input)
};

/// `message` written in `style`, without a last newline.
std::string styled_message(const MessageStyle& style, std::string_view message, MessageKind kind);

/// The name GNU messages give the input `file`: "<stdin>" for "-".
std::string_view message_file_name(std::string_view file);

}  // namespace tapeloom

#endif  // TAPELOOM_CLI_MESSAGES_H_
