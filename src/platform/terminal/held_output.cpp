/*
 * Swaps the stdout pointer for a memory stream and back, so the two calls work as a pair on one
 * HeldOutput, which owns the buffer between them.
 */
#include "platform/terminal/held_output.h"

#include <cstdlib>

namespace terminal {

bool HoldStandardOutput(HeldOutput& held) {
  std::FILE* memory = open_memstream(&held.bytes, &held.size);
  if (memory == nullptr) return false;
  if (std::fflush(stdout) != 0) {
    std::fclose(memory);
    std::free(held.bytes);
    held.bytes = nullptr;
    return false;
  }
  held.standardOutput = stdout;
  stdout = memory;
  return true;
}

bool ReleaseStandardOutput(HeldOutput& held) {
  if (held.standardOutput == nullptr) return true;
  // Closing comes first: it flushes the stream and settles `bytes` and `size`, which are read
  // below.
  const bool closed = std::fclose(stdout) == 0;
  stdout = held.standardOutput;
  held.standardOutput = nullptr;
  bool written = closed;
  if (closed && held.size > 0) {
    written = std::fwrite(held.bytes, 1, held.size, stdout) == held.size;
  }
  std::free(held.bytes);
  held.bytes = nullptr;
  held.size = 0;
  return std::fflush(stdout) == 0 && written;
}

}  // namespace terminal
