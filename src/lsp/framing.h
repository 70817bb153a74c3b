// The framing of the Language Server Protocol's base layer: each message is
// a header of "Name: value" lines, each ended by CR LF, then an empty line,
// then exactly Content-Length bytes of JSON.
//
// The reader bounds everything it keeps (a header line, the body), so that
// no input, however long or malformed, makes it hold more than that.

#ifndef TAPELOOM_LSP_FRAMING_H_
#define TAPELOOM_LSP_FRAMING_H_

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tapeloom::lsp {

/// Reads framed messages from a stream of bytes.
class MessageReader {
 public:
  /// The longest header line kept; a longer one is a framing fault.
  static constexpr size_t kMaxHeaderLine = 1024;
  /// The largest body taken; a larger one is read past and refused.
  static constexpr size_t kMaxBody = 64u << 20;

  /// Fills up to `max` bytes of `buf`; returns 0 at the end of the input.
  using ReadBytes = std::function<size_t(char* buf, size_t max)>;

  /// What next() found.
  enum class Status {
    message,      ///< a whole body, in `body`
    end,          ///< the input ended (inside a message too)
    bad_framing,  ///< a header without a usable Content-Length, or a body too large
  };

  /// The outcome of next().
  struct Result {
    Status status = Status::end;
    std::string body;   ///< the message's JSON text
    std::string fault;  ///< for bad_framing: what was wrong
  };

  explicit MessageReader(ReadBytes read) : read_(std::move(read)) {}

  /// Reads the next message. After a framing fault reading goes on behind
  /// the faulty header (and behind the body of one too large), so a client
  /// that got one message wrong can send the next.
  Result next();

 private:
  /// The next byte, or -1 at the end of the input.
  int byte();
  /// Reads a header line without its CR LF (or LF) into `line`; false at
  /// the end of the input. A line longer than kMaxHeaderLine is cut there
  /// and `too_long` set.
  bool header_line(std::string& line, bool& too_long);

  ReadBytes read_;
  std::array<char, 65536> buf_{};
  size_t pos_ = 0, len_ = 0;
  bool ended_ = false;
};

/// `body` framed as a message: its Content-Length header and the body.
std::string frame(std::string_view body);

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_FRAMING_H_
