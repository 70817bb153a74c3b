#include "run/debug_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/memory_io.h"

namespace tapeloom::run {
namespace {

machine::StatementStart at(int line, int statement, uint64_t clock, uint64_t frames = 0) {
  machine::StatementStart s;
  s.line = line;
  s.statement = statement;
  s.clock = clock;
  s.frames = frames;
  return s;
}

// Which statements hit -b 10: coming in from another line, or jumping back
// within it; not the statements that follow on in the line.
TEST(DebugWatch, LineBreakpointHitsOnComingIntoTheLine) {
  struct Step { int line, statement; };
  // 10 FOR i=1 TO 2: PRINT i: NEXT i, then 20 GO TO 10 once more.
  const Step steps[] = {{10, 1}, {10, 2}, {10, 3}, {10, 2}, {10, 3}, {20, 1}, {10, 1}, {10, 2}};
  // Counted through break_count: the n-th hit stops exactly at the n-th
  // statement that is one.
  const std::vector<size_t> hit_steps = {0, 3, 6};
  for (size_t k = 1; k <= hit_steps.size(); ++k) {
    WatchSettings ws;
    ws.breaks = {{10, 0}};
    ws.break_count = static_cast<int>(k);
    DebugWatch w(ws, nullptr);
    size_t stopped = 99;
    for (size_t i = 0; i < std::size(steps); ++i) {
      if (w.statement(at(steps[i].line, steps[i].statement, i))) {
        stopped = i;
        break;
      }
    }
    EXPECT_EQ(stopped, hit_steps[k - 1]) << "hit " << k;
  }
}

TEST(DebugWatch, StatementBreakpointAndTheCountOfAll) {
  WatchSettings ws;
  ws.breaks = {{10, 2}, {20, 0}};
  ws.break_count = 3;
  DebugWatch w(ws, nullptr);
  // Hits: 10:2, 20:1, then 10:2 again is the third.
  EXPECT_FALSE(w.statement(at(10, 1, 0)));
  EXPECT_FALSE(w.statement(at(10, 2, 1)));
  EXPECT_FALSE(w.statement(at(20, 1, 2)));
  EXPECT_FALSE(w.statement(at(20, 2, 3)));
  EXPECT_FALSE(w.statement(at(10, 1, 4)));
  EXPECT_TRUE(w.statement(at(10, 2, 5)));
}

// Each statement's T-states run to the next start, the last one's to the
// end; the trace lists every statement that started.
TEST(DebugWatch, TraceAndProfile) {
  WatchSettings ws;
  ws.trace = true;
  ws.profile = true;
  MemorySink trace;
  DebugWatch w(ws, &trace);
  EXPECT_FALSE(w.statement(at(0, 1, 1000, 0)));
  EXPECT_FALSE(w.statement(at(10, 1, 1100, 0)));
  EXPECT_FALSE(w.statement(at(10, 2, 1400, 1)));
  EXPECT_FALSE(w.statement(at(9999, 1, 2000, 70000)));
  w.ended(2050);
  EXPECT_EQ(std::string(trace.bytes().begin(), trace.bytes().end()), "0 0:1\n0 10:1\n1 10:2\n70000 9999:1\n");
  EXPECT_EQ(w.trace_lines(), 4u);
  EXPECT_EQ(w.costs()[0].statements, 1u);
  EXPECT_EQ(w.costs()[0].tstates, 100u);
  EXPECT_EQ(w.costs()[10].statements, 2u);
  EXPECT_EQ(w.costs()[10].tstates, 900u);
  EXPECT_EQ(w.costs()[9999].tstates, 50u);
  EXPECT_EQ(w.profile_text(),
            "profile: 4 statements, 1050 T-states\n"
            " line  statements      T-states   share\n"
            "   10           2           900   85.7%\n"
            "    0           1           100    9.5%\n"
            " 9999           1            50    4.8%\n");
}

// A long trace reaches its Sink whole and in order as the buffer fills,
// the rest when the run ends.
TEST(DebugWatch, LongTraceGoesOutAsItGrows) {
  WatchSettings ws;
  ws.trace = true;
  MemorySink trace;
  DebugWatch w(ws, &trace);
  std::string expected;
  for (uint64_t i = 0; i < 5000; ++i) {
    ASSERT_FALSE(w.statement(at(static_cast<int>(i % 9999), static_cast<int>(i % 127) + 1, i, i * 1000003)));
    expected += std::to_string(i * 1000003) + " " + std::to_string(i % 9999) + ":" + std::to_string(i % 127 + 1) + "\n";
  }
  EXPECT_GT(trace.bytes().size(), 0u);
  EXPECT_LT(trace.bytes().size(), expected.size());
  w.ended(5000);
  EXPECT_EQ(std::string(trace.bytes().begin(), trace.bytes().end()), expected);
}

}  // namespace
}  // namespace tapeloom::run
