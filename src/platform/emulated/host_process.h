// The host process the emulated PC runs in: the file it was started from,
// and its standard output held in memory while a run must not write to the
// real one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace emu {

// The running executable's own file; "/proc/self/exe" when the link
// cannot be read.
std::string OwnExecutablePath();

// Standard output caught in memory: while a capture is on, stdout is a
// memory stream, and whatever the program writes to it waits there.
struct OutputCapture {
  std::FILE* realOutput = nullptr;  // the stdout in place before
  char* bytes = nullptr;
  size_t size = 0;
};

// Puts a memory stream in place of stdout; false (and stdout as it was)
// when there is no memory for one.
bool BeginCapture(OutputCapture& capture);
// Puts stdout back and gives what was written meanwhile; `complete` is
// false when some of it could not be kept.
std::string EndCapture(OutputCapture& capture, bool& complete);

}  // namespace emu
