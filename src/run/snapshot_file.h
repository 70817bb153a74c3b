// Snapshot files of a 48K or 128K Spectrum, .z80, .szx and .sna, both ways, through
// libspectrum (Debian's libspectrum-dev, the library the Fuse emulator
// reads and writes them with).
//
// What goes into the file: the RAM at 0x4000 to 0xFFFF, every Z80 register
// (R whole, bit 7 too; IFF1, IFF2, the interrupt mode), the T-states into
// the frame and the border colour; the machine is a 48K Spectrum, or a 128
// with its eight banks and the last write to its paging port (a state
// whose Snapshot::banks are filled). The
// ROM is not part of a snapshot: the one given with -R runs it on. A .sna
// file keeps the PC on the machine's stack, as the format does.
//
// What comes out of one: the same, for a snapshot of a 48K (or 16K)
// Spectrum, or of a 128 (or a +2) with its banks; the frames since
// power-on are not in the file and start at 1.

#ifndef TAPELOOM_RUN_SNAPSHOT_FILE_H_
#define TAPELOOM_RUN_SNAPSHOT_FILE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/spectrum.h"

namespace tapeloom::run {

/// The snapshot formats, told by a file name's extension.
enum class SnapshotFormat { z80, szx, sna };

/// The format a file named `name` has by its extension (.z80, .szx, .sna,
/// in any case), or none.
std::optional<SnapshotFormat> snapshot_format(std::string_view name);

/// A snapshot file of `format` holding `state`. Throws Error when
/// libspectrum cannot write it.
std::vector<uint8_t> write_snapshot(const machine::Snapshot& state, SnapshotFormat format);

/// The machine state in the snapshot file `bytes`, named `name` in the
/// messages. Throws Error for bytes that are no snapshot of that format,
/// or a snapshot of a machine other than the 48K and 128K Spectrums.
machine::Snapshot read_snapshot(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_SNAPSHOT_FILE_H_
