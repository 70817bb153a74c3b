// The 48K's reports: the code letter and message the 48K prints when a
// program or a command stops, "C Nonsense in BASIC, 80:1".
//
// A report index runs 0 to 27: 0 to 9 are shown as the digits '0' to '9',
// 10 to 27 as the letters 'A' to 'R'. The wording is the 48K's own, whatever
// ROM ran the program, so a run on OpenSE and a run on the 48K read alike.

#ifndef TAPELOOM_RUN_REPORT_H_
#define TAPELOOM_RUN_REPORT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tapeloom::run {

/// Number of reports: 0 to 9 and A to R.
constexpr int kReportCount = 28;

/// The code of report `index` ('0' to '9', 'A' to 'R'). Throws Error for an
/// index outside 0 to 27.
char report_code(int index);

/// The 48K's message of report `index`, e.g. "Nonsense in BASIC". Throws
/// Error for an index outside 0 to 27.
std::string_view report_message(int index);

/// The report line as the 48K prints it: "C Nonsense in BASIC, 80:1".
/// A line number of 32768 or above (a command typed directly, whose line
/// the ROM holds as -2) is shown as 0, as the 48K shows it.
std::string report_line(int index, int line, int statement);

/// The report line as the 128 prints it, its message read from its ROMs:
/// for index 0 to 28 (codes '0' to '9', then 'A' on) the BASIC ROM's own
/// table in `rom1`, as ROM 0 prints them; from 29 on (codes 'a' to 'o',
/// 128 BASIC's own reports) the table of `rom0`. A copyright sign in one
/// is written as the screen text writes it: in UTF-8 with `utf8`, else as
/// its escape. Throws Error for an index outside 0 to 44 or ROMs without
/// the tables.
std::string report_line_128(int index, int line, int statement, std::span<const uint8_t> rom0,
                            std::span<const uint8_t> rom1, bool utf8 = false);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_REPORT_H_
