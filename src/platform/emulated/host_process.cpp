/*
 * Finds the path of the running executable and swaps stdout for a memory stream and back, with
 * OutputCapture carrying the real stream and the buffer between the two calls.
 */
#include "platform/emulated/host_process.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace emu {

std::string OwnExecutablePath() {
  char path[PATH_MAX];
  // readlink writes no terminating zero; the returned length ends the string.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "/proc/self/exe";
  return std::string(path, static_cast<size_t>(length));
}

bool BeginCapture(OutputCapture& capture) {
  std::FILE* memory = open_memstream(&capture.bytes, &capture.size);
  if (memory == nullptr) return false;
  // Text already buffered must reach the real output before the swap.
  if (std::fflush(stdout) != 0) {
    std::fclose(memory);
    std::free(capture.bytes);
    capture.bytes = nullptr;
    return false;
  }
  capture.realOutput = stdout;
  stdout = memory;
  return true;
}

std::string EndCapture(OutputCapture& capture, bool& complete) {
  complete = true;
  if (capture.realOutput == nullptr) return {};
  // Closing flushes the stream and settles `bytes` and `size`, so it comes before they are read.
  complete = std::fclose(stdout) == 0;
  stdout = capture.realOutput;
  capture.realOutput = nullptr;
  std::string written(capture.bytes != nullptr ? capture.bytes : "", capture.size);
  std::free(capture.bytes);
  capture.bytes = nullptr;
  capture.size = 0;
  return written;
}

}  // namespace emu
