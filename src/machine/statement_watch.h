// A watch on the BASIC statements the ROM runs.
//
// The ROM's statement loop (STMT-L-1, 0x1B29) counts SUBPPC up once for
// every statement, an empty one between two colons too, and reaches
// 0x1B3D only for a statement that holds a command: that is where the
// command is about to run. The loop serves the syntax check of a typed
// line as well; FLAGS bit 7 set tells a run from a check. A statement
// after THEN comes back to STMT-L-1 from IF, and so passes there too. The
// code from 0x1B29 to 0x1B40 and IF's jump back are the same in the 48K
// ROM and in OpenSE.
//
// PPC and SUBPPC then name the statement: PPC is 0xFFFE for the edit line
// (a command typed directly), which the watch is given as line 0, as the
// ROM's reports name it.

#ifndef TAPELOOM_MACHINE_STATEMENT_WATCH_H_
#define TAPELOOM_MACHINE_STATEMENT_WATCH_H_

#include <cstdint>

namespace tapeloom::machine {

/// The ROM's statement loop, with a command about to run.
constexpr uint16_t kStatementStart = 0x1B3D;
/// FLAGS bit 7: a line is being run, not checked.
constexpr uint8_t kRunningFlag = 0x80;

/// A statement about to run.
struct StatementStart {
  uint64_t frames = 0;   ///< frames since the program's start
  uint64_t clock = 0;    ///< T-states since power-on
  int line = 0;          ///< PPC, 0 for the edit line
  int statement = 0;     ///< SUBPPC, from 1
};

/// Told of every statement the program runs, from the program's start.
class StatementWatch {
 public:
  virtual ~StatementWatch() = default;
  /// The ROM is about to run `s`. True ends the run there, with
  /// Ending::breakpoint.
  virtual bool statement(const StatementStart& s) = 0;
  /// The run ended (any way) at T-state `clock` since power-on.
  virtual void ended(uint64_t clock) = 0;
};

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_STATEMENT_WATCH_H_
