// The program's start and end on DOS.
#pragma once

#include <cstdint>

namespace dos {

// The arguments from the command tail in the PSP, split at blanks as the
// classic DOS C libraries split them, after the program's own path.
int SplitArguments(const char**& argv);

// Gives the break and critical-error vectors back and ends with `status`.
[[noreturn]] void EndProgram(uint8_t status);

}  // namespace dos
