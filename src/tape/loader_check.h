// The loader checks: what the program's own text says about the blocks that
// -b and -S put after it, wherever it says so with literal numbers.
//
// The checks read the stored lines (keyword codes, and each number's value
// from its hidden 5-byte form), so they see the program as the Spectrum
// will. A statement starts a line, follows a ':' outside strings, or
// follows THEN; a REM ends the line. The k-th statement LOAD ... CODE or
// LOAD ... SCREEN$ in the program's text is taken to load the k-th added
// block, as a loader run from top to bottom does. They warn about
//
//   - a block that loads at or below the address of the last CLEAR n
//     before its LOAD, and so into the system variables and BASIC area
//     (a block that ends below 23552, the printer buffer's, is left alone);
//   - a LOAD ... CODE a whose literal a is not the block's address, and a
//     LOAD ... SCREEN$ (always 16384) that meets a block saved elsewhere;
//   - a USR a (RANDOMIZE USR, PRINT USR, LET x=USR, anywhere) whose literal a
//     lies in RAM (16384 and above) but in no block where the loader puts
//     it; addresses in the ROM are calls of its routines, not of our code;
//   - a LOAD ... CODE or SCREEN$ beyond the last added block (once).
//
// Anything that is not a literal number (a variable, an expression after
// CLEAR, a signed number) is not guessed at.

#ifndef TAPELOOM_TAPE_LOADER_CHECK_H_
#define TAPELOOM_TAPE_LOADER_CHECK_H_

#include <span>
#include <string>
#include <vector>

#include "tapeloom.h"

namespace tapeloom {

/// The warnings about `image` as the loader of `blocks`, in the order of the
/// program's lines, each beginning "program line N: warning: ".
std::vector<std::string> loader_warnings(std::span<const uint8_t> image, std::span<const AddedBlock> blocks);

/// Gives the loader_warnings of the program's image and blocks through `warn`.
void check_loader(const ProgramImage& program, const Warn& warn);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_LOADER_CHECK_H_
