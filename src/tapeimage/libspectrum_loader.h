// libspectrum (Debian's libspectrum-dev, the library of the Fuse emulator),
// opened at run time with dlopen by every unit that reads or writes through
// it: tape images (tapeimage/tape_image.h) and snapshots
// (run/snapshot_file.h).
//
// The library is opened when it is first needed, so that a program that
// reads a .TAP image loads neither libspectrum nor what it needs (glib,
// audiofile and more). Its functions are reached through the table below,
// loaded whole or not at all.

#ifndef TAPELOOM_TAPEIMAGE_LIBSPECTRUM_LOADER_H_
#define TAPELOOM_TAPEIMAGE_LIBSPECTRUM_LOADER_H_

#include <libspectrum.h>

#include <string>
#include <string_view>

namespace tapeloom::tapeimage {

/// The functions of libspectrum that the project calls, without their
/// libspectrum_ prefix: those of snapshots, then those of tapes.
#define TAPELOOM_LIBSPECTRUM_FUNCTIONS(X)                                                                         \
  X(free) X(init) X(machine_name) X(malloc) X(snap_a) X(snap_a_) X(snap_alloc) X(snap_bc) X(snap_bc_) X(snap_de)   \
  X(snap_de_) X(snap_f) X(snap_f_) X(snap_free) X(snap_halted) X(snap_hl) X(snap_hl_) X(snap_i) X(snap_iff1)      \
  X(snap_iff2) X(snap_im) X(snap_ix) X(snap_iy) X(snap_machine) X(snap_out_ula) X(snap_pages) X(snap_pc)          \
  X(snap_r) X(snap_read) X(snap_set_a) X(snap_set_a_) X(snap_set_bc) X(snap_set_bc_) X(snap_set_de)              \
  X(snap_set_de_) X(snap_set_f) X(snap_set_f_) X(snap_set_hl) X(snap_set_hl_) X(snap_set_i) X(snap_set_iff1)     \
  X(snap_set_iff2) X(snap_set_im) X(snap_set_ix) X(snap_set_iy) X(snap_set_machine) X(snap_set_out_ula)          \
  X(snap_set_pages) X(snap_set_pc) X(snap_set_r) X(snap_set_sp) X(snap_set_tstates) X(snap_sp) X(snap_tstates)   \
  X(snap_write) X(snap_out_128_memoryport) X(snap_set_out_128_memoryport)                                         \
  X(tape_alloc) X(tape_free) X(tape_read) X(tape_iterator_init) X(tape_iterator_next) X(tape_block_type)         \
  X(tape_block_data) X(tape_block_data_length) X(tape_block_count) X(tape_block_ids) X(tape_block_texts)          \
  X(tape_block_text) X(tape_nth_block) X(tape_get_next_edge)

/// libspectrum, opened with dlopen: its functions, its error callback and
/// the tape flags its edges carry.
struct Libspectrum {
#define TAPELOOM_MEMBER(name) decltype(&libspectrum_##name) name = nullptr;
  TAPELOOM_LIBSPECTRUM_FUNCTIONS(TAPELOOM_MEMBER)
#undef TAPELOOM_MEMBER
  libspectrum_error_function_t* error_function = nullptr;
  int flag_block = 0;    ///< LIBSPECTRUM_TAPE_FLAGS_BLOCK: the edge ends a block
  int flag_no_edge = 0;  ///< LIBSPECTRUM_TAPE_FLAGS_NO_EDGE: the level does not change
  int flag_tape = 0;     ///< LIBSPECTRUM_TAPE_FLAGS_TAPE: the tape has ended
};

/// libspectrum, opened once per process (a loaded library is the
/// process's), its error callback made to keep the message (last_error)
/// rather than print it, and the library initialised. Throws Error
/// "`needs` need libspectrum (Debian's libspectrum8 package), which cannot
/// be loaded." when it cannot be opened or lacks a function.
const Libspectrum& libspectrum(std::string_view needs);

/// The message of the library's last error (its own words), or "" when
/// there was none since clear_last_error. The library's callback has no
/// argument of the caller's, so the one message is the process's, as the
/// library is.
const std::string& last_error();

/// Forgets the last message, before a call whose failure is to be told.
void clear_last_error();

}  // namespace tapeloom::tapeimage

#endif  // TAPELOOM_TAPEIMAGE_LIBSPECTRUM_LOADER_H_
