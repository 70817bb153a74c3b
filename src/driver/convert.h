// The conversion of a whole source into the program image.
//
// Numbered mode makes one pass over the source; labels mode makes two, the
// first only numbering lines and collecting labels, the second, after the
// input was rewound, converting them. Each logical line goes through the
// stages in a fixed order, all working in place on `linebuf` and handing on
// only the body start, and ends as a line record in `filebuf`:
//
//   0   2   line number, 0 to 9999, high byte first
//   2   2   n, the length of the rest, low byte first: body plus 0x0D
//   4   n-1 the encoded body
//   3+n 1   0x0D
//
// The image is the records one after another, at most 32767 bytes.

#ifndef TAPELOOM_DRIVER_CONVERT_H_
#define TAPELOOM_DRIVER_CONVERT_H_

#include "tapeloom.h"

namespace tapeloom {

/// Runs every pass over `source` and then resolves the auto-start label, so
/// that on return the image in `filebuf` is ready to be written. Throws Error
/// at the first fault. Once the program is converted, its warnings go to
/// `warn` (driver/program_warnings.h): without -c, how many lines the 48K's
/// editor would refuse; an empty program; an auto-start line that names no
/// line. The image and the label table start empty, so one Conversion may
/// convert one source after another.
void convert(Conversion& conv, Source& source);

/// Readies `conv` for a conversion of `source`: attaches the reader, and
/// empties the image, the label table and the refusals, so that the first
/// line may take any number.
void start_conversion(Conversion& conv, Source& source);

/// Readies `conv` for pass `conv.passnum` over the source: in labels mode
/// the line numbering starts again (the first line gets `autostart`), the
/// physical lines are counted from 0 again, and pass 2 rewinds the source.
/// Throws Error("Need seekable input for label support") when it cannot be
/// rewound.
void start_pass(Conversion& conv);

/// Carries the logical line in `linebuf` through the per-line stages.
void convert_line(Conversion& conv);

/// Appends to the program image the line record of `linenum` with the `n`
/// bytes of `outbuf`. Throws Error("program too big!") when the image would
/// reach 32768 bytes.
void append_line_record(const LineBuffers& lines, ProgramImage& program, size_t n);

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_CONVERT_H_
