// The program's messages while the terminal is taken: it writes them to
// standard output at any moment ("Brak pamieci !" comes as it shuts down,
// before the screen is given back), so they are held in memory and written
// out once the terminal shows the shell again.
#pragma once

#include <cstddef>
#include <cstdio>

namespace terminal {

struct HeldOutput {
  std::FILE* standardOutput = nullptr;  // the real one, while held
  char* bytes = nullptr;
  size_t size = 0;
};

// Puts a memory stream in place of stdout; false (and stdout as it was)
// when there is no memory for one.
bool HoldStandardOutput(HeldOutput& held);
// Puts stdout back and writes what was held to it; false when that write
// fails.
bool ReleaseStandardOutput(HeldOutput& held);

}  // namespace terminal
