// tapeloom: ZX Spectrum BASIC text to tokenised program and .TAP image.
//
// The chief header of the converter: the settings, the conversion state with
// its fixed buffers, the error type, the two I/O interfaces the core talks to,
// and the byte classes every stage shares.
//
// All state of one conversion lives in one `Conversion` object, so any number of
// conversions can run one after another (tests, the fuzzer, the lister's round
// trip) without seeing each other. Nothing is allocated per source line.

#ifndef TAPELOOM_TAPELOOM_H_
#define TAPELOOM_TAPELOOM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tapeloom {

/// Longest logical source line, in characters as stored (a UTF-8 character
/// that becomes one Spectrum code counts once), after joining continuations.
constexpr size_t kMaxLineText = 493;
/// Longest logical line the reader takes, in source bytes: a character may
/// take up to three bytes of UTF-8 and still be stored as one.
constexpr size_t kMaxSourceLineBytes = 3 * kMaxLineText;
/// Size of `linebuf` and `lcasebuf`. A logical line is at most 493
/// characters, but label substitution may grow it: every reference consumes
/// at least one character (its '@') and puts back at most four digits, so the
/// text can reach 4 * 493 bytes; with the blank at index 0 and the NUL that
/// is below 2048.
constexpr size_t kLineBufSize = 2048;
/// Size of `outbuf`, the encoded body of one line and its closing 0x0D.
constexpr size_t kOutBufSize = 1024;
/// The encoder refuses a line once more than this many bytes were written.
constexpr size_t kMaxEncodedBody = 1014;
/// Size of `filebuf`; the program image holds at most one byte less.
constexpr size_t kFileBufSize = 32768;
/// Size of the tape header of a program file.
constexpr size_t kHeaderSize = 17;
/// Entries in the label table; one less can be defined.
constexpr size_t kLabelSlots = 500;
/// Slots of the label hash: a power of two, over twice `kLabelSlots`.
constexpr size_t kLabelHashSlots = 1024;
/// Longest label name.
constexpr size_t kMaxLabelName = 16;
/// Longest name for the tape header.
constexpr size_t kMaxSpeccyName = 10;
/// The highest line number a program line can have.
constexpr int kMaxLineNumber = 9999;
/// `startline` value meaning "no auto-start line".
constexpr uint16_t kNoAutostart = 0x8000;

/// Bytes with a meaning of their own inside a line body.
constexpr uint8_t kFiller = 0x01;       ///< written over consumed characters
constexpr uint8_t kNumberMarker = 0x0E; ///< precedes the 5-byte number form
constexpr uint8_t kLineEnd = 0x0D;      ///< closes every line record

/// A block the command line adds to the tape after the program.
struct BlockRequest {
  bool screen = false;   ///< -S: a SCREEN$ (6912 bytes at 16384); else -b: CODE
  std::string file;      ///< the file holding the block's bytes
  uint16_t address = 0;  ///< load address of a -b block
};

/// What the command line chose. Defaults are those of a bare `tapeloom`.
struct Settings {
  bool output_tap = true;          ///< false: write the raw image (-r)
  bool output_tzx = false;         ///< the tape as a TZX image (-t, or an output name ending in .tzx)
  bool output_plus3 = false;       ///< the program as a +3DOS file rather than a tape (-3)
  bool use_labels = false;         ///< labels mode (-l)
  /// Decimal literals get the form the 48K ROM's editor would store (-e)
  /// rather than the exact one.
  bool rom_numbers = false;
  bool syntax_check = false;       ///< refuse what the 48K's editor refuses (-c)
  bool run_warnings = false;       ///< warn of what a run would stop at (-w)
  bool gnu_messages = false;       ///< messages as FILE:LINE:COLUMN: ... (--gnu-messages)
  /// The program is for the 128 (-m 128): the check, and the count of lines
  /// it would refuse, are those of the 128's BASIC.
  bool machine_128 = false;
  uint16_t startline = kNoAutostart; ///< auto-start line for the tape header
  int16_t autostart = 10;          ///< first generated line number (-s)
  int16_t autoincr = 2;            ///< step between generated numbers (-i)
  std::string startlabel;          ///< auto-start label name (-a @name)
  std::string speccy_filename;     ///< name in the tape header (-n)
  std::string infile = "-";        ///< input file; "-" is standard input
  std::string outfile = "out.tap"; ///< output file (-o); "-" is standard output
  std::vector<BlockRequest> blocks; ///< -b and -S, in the order given
};

/// A block added after the program: its tape header, filled as SAVE fills
/// one for CODE (see tape/tape.h), and its bytes.
struct AddedBlock {
  std::array<uint8_t, kHeaderSize> header{};
  std::vector<uint8_t> data;
  bool screen = false;  ///< asked for with -S
};

/// The one error type: `message` is the exact text for standard error.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

/// Where source bytes come from.
class Source {
 public:
  virtual ~Source() = default;
  /// Reads up to `max` bytes into `buf`; returns 0 at the end of the input.
  /// Throws Error when the input cannot be read.
  virtual size_t read(uint8_t* buf, size_t max) = 0;
  /// Starts the input again from its first byte; false if it cannot.
  virtual bool rewind() = 0;
};

/// Where the finished output goes.
class Sink {
 public:
  virtual ~Sink() = default;
  /// Writes all of `bytes`; throws Error when they cannot be written.
  virtual void write(std::span<const uint8_t> bytes) = 0;
};

/// Receives a warning's text.
using Warn = std::function<void(const std::string&)>;
/// Writes `text` and a newline to standard error: every program's warnings
/// and notes, and the default `Warn` of a conversion.
void print_warning(const std::string& text);

struct LineBuffers;
/// Is shown each line of the last pass with its body start and whether it
/// is stored: a stored line once its keywords are tokenised (before label
/// references are replaced), and in labels mode a line that only defines a
/// label (not stored: its body is empty, its `linenum` that of the line
/// before).
using LineObserver = std::function<void(const LineBuffers&, size_t body, bool stored)>;

/// Is shown each stored line of the last pass once it is encoded: its body
/// start in `linebuf` and the `n` bytes of `outbuf` it became, the closing
/// 0x0D included.
using EncodedObserver = std::function<void(LineBuffers&, size_t body, size_t n)>;
/// With -c, is shown each refused line instead of noting it in `refusals`:
/// the physical line and the column (in characters, from 1) where the 48K
/// puts its error marker, and the message -c gives for it.
using RefusalObserver = std::function<void(int srcline, size_t column, const std::string& message)>;

/// A logical line as the stages that only read it see it, so that a caller
/// with a line of its own (the lister, a syntax check) needs no LineBuffers
/// for them: the text laid out as `linebuf` holds it (a blank at index 0, the
/// text from index 1, a NUL after it), where its body starts, and the
/// source line that messages name.
struct LineView {
  std::span<const uint8_t> text;  ///< NUL-terminated within the span
  size_t body = 1;                ///< index of the body's first character
  int srcline = 0;                ///< the physical line "line N: " names
};

/// Where the source bytes come from, and the bytes read ahead of the reader
/// (see driver/source.h).
struct SourceReader {
  Source* source = nullptr;
  std::array<uint8_t, 4096> inbuf{};  ///< raw bytes read ahead from `source`
  size_t inpos = 0;                    ///< next unread byte of `inbuf`
  size_t inlen = 0;                    ///< bytes held in `inbuf`
  bool input_ended = false;            ///< the end or a Ctrl-Z was reached
  /// The offset in the input (after a byte-order mark too) of `inbuf[0]`.
  size_t inbase = 0;
};

/// The current logical line, the buffers its stages write, and the numbers
/// its messages and its record name.
struct LineBuffers {
  /// The current logical line: a blank at index 0, the text from index 1,
  /// NUL-terminated.
  std::array<uint8_t, kLineBufSize> linebuf{};
  /// One bit for each position of `linebuf` that holds the second or a later
  /// byte of a UTF-8 character kept as its bytes (it has no Spectrum code),
  /// so that columns count such a character once; `has_utf8_tails` says
  /// whether any bit is set.
  std::array<uint64_t, kLineBufSize / 64> utf8_tails{};
  bool has_utf8_tails = false;
  /// Lower-cased shadow copy of the body, strings blanked (tokeniser only).
  std::array<uint8_t, kLineBufSize> lcasebuf{};
  /// Encoded body of the current line, closed by 0x0D.
  std::array<uint8_t, kOutBufSize> outbuf{};
  /// With -c, for a refused line: for each byte of `outbuf`, the index in
  /// `linebuf` of the character it came from (the closing 0x0D: the line's
  /// end), so that a position in the body can be named in the source text.
  std::array<uint16_t, kOutBufSize> outcol{};
  /// Labels mode with -c: for each index of `linebuf`, the index at which
  /// the character standing there stood before the label references were
  /// replaced by numbers, where `utf8_tails` and column_of still apply.
  std::array<uint16_t, kLineBufSize> linecol{};
  /// With -c: where the physical lines of the current logical line begin:
  /// the index in `linebuf` (in source bytes as the reader leaves the line,
  /// moved onto the decoded text by decode_characters), and the source line.
  /// Starts only grow: a physical line that added nothing gives way to the
  /// next one.
  std::array<uint16_t, kMaxSourceLineBytes + 2> piece_start{};
  std::array<int, kMaxSourceLineBytes + 2> piece_line{};
  size_t pieces = 0;
  /// When `note_offsets` is set (a caller that edits the source text, such
  /// as the renumberer): for each index of `linebuf` from 1, the offset in
  /// the input of the byte it holds (of a decoded character: its first
  /// byte), noted by the reader and moved by decode_characters with the
  /// text.
  std::array<uint32_t, kMaxSourceLineBytes + 2> srcpos{};
  bool note_offsets = false;
  int srcline = 0;     ///< physical lines read in this pass: the line messages name
  int linenum = -1;    ///< number of the program line being built
  /// Index in `linebuf` where a REM comment was cut off, or kNoRem.
  size_t remptr = 0;
  static constexpr size_t kNoRem = static_cast<size_t>(-1);

  /// The current line, `linebuf`, with its body from `body`.
  LineView line_view(size_t body = 1) const { return {linebuf, body, srcline}; }
};

/// The labels of labels mode: names (NUL-terminated) and the line number of
/// each (see labels/labels.h).
struct LabelTable {
  std::array<std::array<char, kMaxLabelName + 1>, kLabelSlots> labels{};
  std::array<int16_t, kLabelSlots> label_lines{};
  int labelend = 0;
  /// The labels by the hash of their name, for finding one by name in
  /// constant time: each slot holds a label's number plus 1, or 0.
  std::array<int16_t, kLabelHashSlots> label_hash{};
  /// Bit k set when some label's name has k characters.
  uint32_t label_lengths = 0;
};

/// What goes on the tape: the program image, its header and the blocks that
/// follow it.
struct ProgramImage {
  /// The program image: line records one after another.
  std::array<uint8_t, kFileBufSize> filebuf{};
  size_t fileptr = 0;  ///< bytes used in `filebuf`
  /// The 17-byte tape header, filled by write_output.
  std::array<uint8_t, kHeaderSize> headerbuf{};
  /// The blocks that follow the program on the tape, filled by add_blocks
  /// (driver/blocks.h) from `Settings::blocks`.
  std::vector<AddedBlock> blocks;

  /// The program image built so far.
  std::span<const uint8_t> image() const { return {filebuf.data(), fileptr}; }
};

/// The state of one conversion: its settings and parts, and what belongs to
/// the whole of it. Each stage is handed only the parts it reads or writes.
struct Conversion {
  Settings settings;
  SourceReader reader;
  LineBuffers lines;
  LabelTable labels;
  ProgramImage program;

  int passnum = 1;     ///< current pass, 1 or 2

  /// With -c: the messages of the lines refused so far, each followed by a
  /// newline.
  std::string refusals;
  /// Without -c: how many lines the 48K's editor would refuse, and the
  /// source line of the first of them, for the one warning after the
  /// conversion.
  int refused_lines = 0;
  int first_refused_line = 0;
  /// Whether lines are counted so without -c; a caller that drops every
  /// warning (the lister's round trip) saves the check by turning it off.
  bool count_refused = true;

  /// Receives every warning (an unknown escape, a UTF-8 character with no
  /// Spectrum code, those about the whole program of
  /// driver/program_warnings.h, the loader checks of tape/loader_check.h);
  /// the default prints it on standard error followed by a newline.
  Warn warn;

  /// When set, is shown every line the conversion stores (see LineObserver);
  /// the reader then notes the pieces and source offsets of each line.
  LineObserver observe;
  /// When set, is shown every stored line once it is encoded.
  EncodedObserver encoded;
  /// When set, takes each refusal of -c in place of `refusals`.
  RefusalObserver refused;

  Conversion();
};

/// Puts `text` into `linebuf` as the reader leaves a logical line (a blank at
/// index 0, the text from index 1, a NUL) and returns the body start, 1.
/// Throws "line N: line too big for input buffer" when it does not fit.
size_t load_line(LineBuffers& lines, std::span<const uint8_t> text);
/// The same for a text given as characters.
size_t load_line(LineBuffers& lines, std::string_view text);

/// The text "line N: " + `what`, N being the line's `srcline`.
std::string line_message(const LineView& line, std::string_view what);
/// Throws Error with line_message(line, what).
[[noreturn]] void fail_line(const LineView& line, std::string_view what);
/// The same, N being the current line's `srcline`.
std::string line_message(const LineBuffers& lines, std::string_view what);
/// Throws Error with line_message(lines, what).
[[noreturn]] void fail_line(const LineBuffers& lines, std::string_view what);

// Byte classes. The locale never enters: only ASCII letters are letters and
// bytes 0x80 to 0xFF belong to no class.

/// Tab, line feed, vertical tab, form feed, carriage return and blank.
constexpr bool is_space(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }
/// A to Z and a to z.
constexpr bool is_letter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
/// 0 to 9.
constexpr bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
/// The value of a hexadecimal digit of either case, or -1.
constexpr int hex_value(uint8_t c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
/// 0 to 9, a to f and A to F.
constexpr bool is_hex_digit(uint8_t c) { return hex_value(c) >= 0; }
/// Lower-cases A to Z; every other byte is returned unchanged.
constexpr uint8_t to_lower(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

/// Returns `pos` moved past characters of the space class in `text`, which
/// ends in a NUL (no class holds it).
constexpr size_t skip_blanks(const uint8_t* text, size_t pos) {
  while (is_space(text[pos])) ++pos;
  return pos;
}
/// The same over the current line, `linebuf`.
inline size_t skip_blanks(const LineBuffers& lines, size_t pos) { return skip_blanks(lines.linebuf.data(), pos); }
/// The same over the text of `line`.
inline size_t skip_blanks(const LineView& line, size_t pos) { return skip_blanks(line.text.data(), pos); }

}  // namespace tapeloom

#endif  // TAPELOOM_TAPELOOM_H_
