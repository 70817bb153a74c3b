#include "machine/session.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cli/memory_io.h"
#include "machine/boot128.h"
#include "tape/tap_format.h"
#include "tape/tape.h"
#include "tapeloom.h"
#include "translate/keywords.h"

namespace tapeloom::machine {
namespace {

/// LINE-RUN, called by the main loop for the edit line; the instruction
/// after that CALL is where every report comes (errors come back there
/// through ERR_SP, which points at the CALL's return address).
constexpr uint16_t kLineRun = 0x1B8A;

/// ROM 0's report handler, where it has read ERR_NR and is about to print
/// the report (every report of 128 BASIC comes here, "0 OK" too).
constexpr uint16_t kRom0Report = 0x034A;
/// ROM 0's statement loop with a command about to run, as kStatementStart
/// is the BASIC ROM's: 128 BASIC runs its lines here.
constexpr uint16_t kRom0StatementStart = 0x17D6;

/// The address after the main loop's CALL LINE-RUN in the ROM image
/// `rom`, or 0 when there is none.
uint16_t find_report_point(std::span<const uint8_t> rom) {
  for (size_t a = 0x1280; a < 0x1340 && a + 2 < rom.size(); ++a)
    if (rom[a] == 0xCD && (rom[a + 1] | rom[a + 2] << 8) == kLineRun) return static_cast<uint16_t>(a + 3);
  return 0;
}

/// The report point of the BASIC ROM in `m` (ROM 1 of the 128): the address
/// after the main loop's CALL LINE-RUN. Throws Error when there is none.
uint16_t report_point(const Spectrum& m) {
  if (const uint16_t a = find_report_point(m.basic_rom())) return a;
  throw Error("the ROM is not a 48K Spectrum BASIC: its main loop does not call LINE-RUN");
}

/// The blocks of a tape file as the loader reads them: flag, content and
/// parity byte, each block whole. The one place that splits a tape file.
std::vector<std::span<const uint8_t>> tape_blocks(std::span<const uint8_t> file) {
  std::vector<std::span<const uint8_t>> blocks;
  for (const TapBlock& b : read_tap_blocks(file))
    blocks.push_back(file.subspan(b.offset + 2, b.length));
  return blocks;
}

/// The header of a program in `block` (flag, content, parity byte), or
/// nothing when the block holds none.
std::optional<TapeHeader> program_header(std::span<const uint8_t> block) {
  if (block.size() != kHeaderSize + 2 || block[0] != kHeaderFlag) return std::nullopt;
  const TapeHeader header = decode_header(block.subspan(1).first<kHeaderSize>());
  if (header.type != kProgramType) return std::nullopt;
  return header;
}

/// The 48K report index of an ERR_NR value (see session.h).
int report_index(uint8_t err_nr) { return err_nr == 0xFF ? 0 : (err_nr & 0x7F) + 1; }

/// One run: the machine, the tape's blocks and where the loader is in them.
class Session {
 public:
  Session(Spectrum& m, std::span<const uint8_t> tap_file, const RunOptions& options)
      : m_(m), blocks_(tape_blocks(tap_file)), options_(options) {}

  Outcome run();
  /// Runs on the program the machine holds, from where it stands.
  Outcome run_on();
  /// Goes on from the loader (LoaderState), LOAD "" typed already.
  Outcome run_loading(bool keyword_keys) {
    keyword_keys_ = keyword_keys;
    phase_ = Phase::loading;
    return run();
  }
  /// Whether the editor took keyword keys.
  bool keyword_keys() const { return keyword_keys_; }

 private:
  enum class Phase { typing_probe, loading, typing_run, running };

  /// The loader looks for a block: hands it the next one. False when the
  /// tape has none left.
  bool start_block();
  /// The loader wants a byte of the current block.
  void feed_byte();
  /// The main loop reached its report point. True when that ends the run.
  bool at_report();
  /// The program starts now: its frames count from here, its keys queue.
  void start_program();
  Outcome finish(Ending ending, int report = 0);
  /// The statement loop is at a command: tells the watch. True when the
  /// watch ends the run.
  bool at_statement();
  /// T-states since power-on.
  uint64_t clock() const { return m_.frames() * m_.frame_tstates() + m_.tstates(); }
  /// Marks or unmarks ROM 0's key waits as stops.
  void arm_rom0_waits(bool on) {
    m_.set_rom0_stop(kMenuKeyWait, on);
    m_.set_rom0_stop(kReportKeyWait, on);
  }
  /// The machine stopped at `pc` in the 128's ROM 0. True when that ends
  /// the run, with `outcome` set.
  bool at_rom0(uint16_t pc, Outcome& outcome);

  Spectrum& m_;
  std::vector<std::span<const uint8_t>> blocks_;
  const RunOptions& options_;
  Phase phase_ = Phase::typing_probe;
  uint64_t start_frame_ = 0;
  /// The editor takes keyword keys (the 48K's K mode) rather than letters.
  bool keyword_keys_ = true;
  size_t next_block_ = 0;
  std::span<const uint8_t> block_;
  size_t block_pos_ = 0;
  /// The program header that was loaded had an auto-start line.
  bool autostart_ = false;
  bool header_seen_ = false;
  /// On the 128: RUN is to be typed once 128 BASIC's editor waits.
  bool run_pending_ = false;
};

bool Session::start_block() {
  if (next_block_ == blocks_.size()) return false;
  block_ = blocks_[next_block_++];
  block_pos_ = 0;
  // As the ROM leaves its sync search: the parity byte H cleared, the
  // border colours in C switched to blue and yellow, the bit timing in B.
  const uint16_t hl = m_.reg(Reg::HL);
  m_.set_reg(Reg::HL, hl & 0x00FF);
  const uint16_t bc = m_.reg(Reg::BC);
  m_.set_reg(Reg::BC, static_cast<uint16_t>(0xB000 | ((bc & 0xFF) ^ 0x03)));
  m_.set_pc(kLoaderSync);
  return true;
}

void Session::feed_byte() {
  const uint16_t hl = m_.reg(Reg::HL);
  if ((hl & 0xFF) != 0x01) return;  // inside a byte: cannot happen, bits are never read
  if (block_pos_ < block_.size()) {
    m_.set_reg(Reg::HL, static_cast<uint16_t>((hl & 0xFF00) | block_[block_pos_++]));
    m_.set_pc(kLoaderByteDone);
    return;
  }
  // The block has ended before the ROM's count: no edge comes, LD-EDGE
  // returns carry reset and zero set ("time-up"), and so does LD-8-BITS.
  const uint16_t af = m_.reg(Reg::AF);
  m_.set_reg(Reg::AF, static_cast<uint16_t>((af & ~0x01) | 0x40));
  m_.ret();
}

bool Session::at_report() {
  if (phase_ == Phase::loading && !autostart_ && m_.peek(kErrNr) == 0xFF &&
      (m_.peek16(kPpc) & 0x8000)) {
    // LOAD "" ended with "0 OK" and nothing runs: RUN is typed. On the 128
    // the Tape Loader's report gives way to the main menu at a key, and
    // RUN is typed in 128 BASIC, the entry below the Tape Loader.
    if (m_.model() == Model::spectrum128) {
      // The key that leaves the report stays flagged new for the menu
      // (the report's wait does not take it): TRUE VIDEO, which the menu
      // ignores. RUN waits for the editor: keys typed while 128 BASIC
      // starts up would be lost.
      m_.type(std::string(1, kTrueVideo) + kCursorDown + "\n");
      run_pending_ = true;
    } else {
      m_.type(keyword_keys_ ? "r\n" : "run\n");
    }
    phase_ = Phase::typing_run;
    return false;
  }
  return true;
}

void Session::start_program() {
  phase_ = Phase::running;
  if (m_.model() == Model::spectrum128) arm_rom0_waits(true);
  start_frame_ = m_.frames();
  m_.type(options_.keys);
  m_.type(options_.timed_keys);
}

bool Session::at_statement() {
  // RUN's ENTER is down once no key is left to type: the RUN that runs now
  // and what it runs before the frame ends are the program's, at frame 0.
  const bool run_typed = phase_ == Phase::typing_run && m_.keys_left() == 0 && !run_pending_;
  if ((phase_ != Phase::running && !run_typed) || !(m_.peek(kFlags) & kRunningFlag)) return false;
  StatementStart s;
  s.frames = phase_ == Phase::running ? m_.frames() - start_frame_ : 0;
  s.clock = clock();
  const uint16_t ppc = m_.peek16(kPpc);
  s.line = (ppc & 0x8000) ? 0 : ppc;
  s.statement = m_.peek(kSubppc);
  return options_.watch->statement(s);
}

Outcome Session::finish(Ending ending, int report) {
  Outcome outcome;
  outcome.ending = ending;
  outcome.report = report;
  const uint16_t ppc = m_.peek16(kPpc);
  outcome.line = (ppc & 0x8000) ? 0 : ppc;
  outcome.statement = m_.peek(kSubppc);
  outcome.frames = phase_ == Phase::running ? m_.frames() - start_frame_ : 0;
  if (options_.watch != nullptr) options_.watch->ended(clock());
  return outcome;
}

Outcome Session::run_on() {
  start_program();
  return run();
}

bool Session::at_rom0(uint16_t pc, Outcome& outcome) {
  if (pc == kMenuKeyWait || pc == kReportKeyWait) {
    if (!m_.typing() && run_pending_) {
      // 128 BASIC's editor waits: RUN is typed now.
      run_pending_ = false;
      m_.type("run\n");
    }
    if (m_.typing()) {
      // The gate stays open until a key goes down: the waits need not be
      // seen again until the frame ends (the machine runs a frame at a
      // time until the program starts).
      m_.open_key_gate();
      arm_rom0_waits(false);
    } else if (!(m_.peek(kFlags) & kNewKeyFlag)) {
      outcome = finish(Ending::waiting_for_key);
      return true;
    }
  } else if (pc == kRom0Report) {
    if (at_report()) {
      outcome = finish(Ending::report, report_index(m_.peek(kErrNr)));
      return true;
    }
  } else if (pc == kRom0StatementStart) {
    if (at_statement()) {
      outcome = finish(Ending::breakpoint);
      return true;
    }
  }
  return false;
}

Outcome Session::run() {
  const bool is128 = m_.model() == Model::spectrum128;
  if (m_.frames() == 0) {
    if (is128) {
      // The menu's Tape Loader types LOAD "" itself; RUN is typed in
      // letters, as the 128 editor takes keywords.
      boot_to_menu(m_);
      choose_menu_entry(m_, MenuEntry::tape_loader);
      keyword_keys_ = false;
      phase_ = Phase::loading;
    } else {
      boot(m_);
    }
  }
  const uint16_t reports = report_point(m_);
  const uint64_t setup_end = m_.frames() + kSetupFrames;
  const uint64_t frames = static_cast<uint64_t>(options_.frames > 0 ? options_.frames : 0);
  m_.clear_stops();
  for (uint16_t a : {kWaitKey, kPauseLoop, kLoaderStart, kLoaderByte, reports}) m_.set_stop(a);
  if (options_.watch != nullptr) m_.set_stop(kStatementStart);
  if (is128) {
    for (uint16_t a : {kMenuKeyWait, kReportKeyWait, kRom0Report}) m_.set_rom0_stop(a);
    if (options_.watch != nullptr) m_.set_rom0_stop(kRom0StatementStart);
  }

  // A first key tells how the editor takes keys: J is LOAD in the 48K's
  // K mode; an editor that reads letters puts the letter in the line.
  if (phase_ == Phase::typing_probe) m_.type("j");
  for (;;) {
    // Until the program starts the machine runs a frame at a time, to see
    // when RUN's ENTER goes down.
    const uint64_t limit =
        phase_ == Phase::running ? start_frame_ + frames : std::min(m_.frames() + 1, setup_end);
    if (m_.run(limit) == Spectrum::Stop::frame_limit) {
      if (phase_ == Phase::running || m_.frames() >= setup_end) return finish(Ending::frame_limit);
      if (is128) arm_rom0_waits(true);
      if (phase_ == Phase::typing_run && m_.keys_left() == 0 && !run_pending_) start_program();
      continue;
    }
    const uint16_t pc = m_.pc();
    if (m_.rom0_paged()) {
      Outcome outcome;
      if (at_rom0(pc, outcome)) return outcome;
    } else if (pc == kWaitKey) {
      if (m_.typing()) {
        m_.open_key_gate();
      } else if (phase_ == Phase::typing_probe) {
        keyword_keys_ = m_.peek(m_.peek16(kELine)) == kLoadCode;
        m_.type(keyword_keys_ ? "\"\"\n" : "\bload \"\"\n");
        phase_ = Phase::loading;
      } else if (waits_for_ever(m_)) {
        return finish(Ending::waiting_for_key);
      }
      // The ROM goes round this loop until an interrupt brings a key: the
      // rounds up to the frame's end need not be stepped one by one.
      m_.skip_idle_rounds();
    } else if (pc == kPauseLoop) {
      if (m_.typing())
        m_.open_key_gate();
      else if (waits_for_ever(m_))
        return finish(Ending::waiting_for_key);
    } else if (pc == kLoaderStart) {
      // The tape starts once ENTER is up: a program loaded in no time would
      // otherwise see it still down. Until then the ROM's own edge search
      // finds no signal and comes back here.
      if (m_.key_in_progress()) continue;
      if (!start_block()) return finish(Ending::waiting_for_tape);
      const std::optional<TapeHeader> header = header_seen_ ? std::nullopt : program_header(block_);
      if (header) {
        // LOAD "" takes the first program header; the ROM runs the program
        // itself, once loaded, when its auto-start field is below 32768.
        header_seen_ = true;
        autostart_ = header->param1 < kNoAutostart;
      } else if (autostart_ && phase_ == Phase::loading) {
        start_program();
      }
    } else if (pc == kLoaderByte) {
      feed_byte();
    } else if (pc == reports) {
      if (at_report()) return finish(Ending::report, report_index(m_.peek(kErrNr)));
    } else if (pc == kStatementStart) {
      if (at_statement()) return finish(Ending::breakpoint);
    }
  }
}

}  // namespace

void boot(Spectrum& m) {
  m.clear_stops();
  m.set_stop(kEditor);
  if (m.run(m.frames() + kBootFrames) != Spectrum::Stop::address)
    throw Error("the ROM does not boot: it never reaches its editor");
  m.clear_stops();
  report_point(m);
}

void check_rom(const Spectrum& m) { report_point(m); }

bool is_basic_rom(std::span<const uint8_t> rom) { return find_report_point(rom) != 0; }

Outcome run_program(Spectrum& m, std::span<const uint8_t> tap_file, const RunOptions& options) {
  Session session(m, tap_file, options);
  return session.run();
}

LoaderState prepare_loader(Spectrum& m) {
  // A tape with no block: the run ends where the loader first looks for
  // one, with LOAD's ENTER up, before anything of a tape is read.
  const RunOptions options;  // the Session keeps a reference to it
  Session session(m, {}, options);
  const Outcome outcome = session.run();
  if (outcome.ending != Ending::waiting_for_tape || m.pc() != kLoaderStart) {
    if (m.model() == Model::spectrum128) throw Error("the 128's Tape Loader does not reach the ROM's loader");
    throw Error("the ROM does not reach its loader after LOAD \"\"");
  }
  LoaderState state;
  m.save(state.machine);
  state.keyword_keys = session.keyword_keys();
  return state;
}

Outcome run_from_loader(Spectrum& m, const LoaderState& state, std::span<const uint8_t> tap_file,
                        const RunOptions& options) {
  m.restore(state.machine);
  Session session(m, tap_file, options);
  return session.run_loading(state.keyword_keys);
}

Outcome continue_program(Spectrum& m, const RunOptions& options) {
  Session session(m, {}, options);
  return session.run_on();
}

std::vector<uint8_t> program_tape(std::span<const uint8_t> image, std::string_view name) {
  if (image.size() >= kFileBufSize) throw Error("program too big!");
  std::array<uint8_t, kHeaderSize> header{};
  fill_program_header(header, name, image.size(), kNoAutostart);
  MemorySink sink;
  write_tape(sink, header, image);
  return sink.bytes();
}

}  // namespace tapeloom::machine
