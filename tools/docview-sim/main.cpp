// docview-sim [OPTIONS] [-- DOCVIEW-ARGUMENTS...]: runs docview on the
// emulated PC with a key script and prints the run as JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "docview-sim/sim.h"

namespace {

// The defaults quoted here repeat the initial values in SimOptions, for instance 655360 for 640 *
// 1024, and must change with them.
constexpr const char* kUsage =
    "usage: docview-sim [OPTIONS] [-- DOCVIEW-ARGUMENTS...]\n"
    "  --mode 3|7             BIOS video mode at start (default 3)\n"
    "  --rows N  --cols N     screen size (default 25 x 80)\n"
    "  --char-height N        character height the adapter reports (default 16)\n"
    "  --no-font-services     an adapter without int 10h 11h services\n"
    "  --exe FILE             the program's own executable (default: this file)\n"
    "  --attr HH              console text attribute at start (default 07)\n"
    "  --keys SCRIPT | --keys-file FILE\n"
    "  --printer-status LIST  int 17h 02h answers, the last repeating (default 90)\n"
    "  --printer-write LIST   int 17h 00h answers, likewise (LIST: 90*3,08)\n"
    "  --memory BYTES         memory the program may allocate (default 655360)\n"
    "  --standard NAME        the documents' letter standard, as docview's --standard\n"
    "  --png PREFIX           also draw every screen as PREFIX-N.png\n"
    "  --out FILE             the JSON result (default: standard output)\n";

// Writes the result where it was asked for; false with `error` naming the
// place and the C library's reason.
bool WriteAll(const std::string& path, const std::string& text, std::string& error) {
  const std::string name = path.empty() ? "standard output" : path;
  std::FILE* out = path.empty() ? stdout : std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot write the result to " + name + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Saved at once, since the flush or close that follows may change errno.
  const int writeError = errno;
  // Buffered bytes may reach the disk only now, so a full disk can show up here after a complete
  // fwrite. A file is closed even after a short write; standard output is flushed and left open.
  const bool closed = path.empty() ? std::fflush(out) == 0 : std::fclose(out) == 0;
  if (written && closed) return true;
  error = "cannot write the result to " + name + ": " + std::strerror(written ? errno : writeError);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  // Recognised only as the sole argument; next to others it goes through ParseCommandLine, which
  // knows no such option.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A wrong command line exits with 2, a result that cannot be written with 1. The emulated
  // program's own exit status never becomes this one's; it travels in the result. Parsing also
  // makes the checks RunSimulation relies on, so it has to come first.
  if (!sim::ParseCommandLine(argc, argv, options, error)) {
    std::fprintf(stderr, "docview-sim: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const sim::SimResult result = sim::RunSimulation(options);
  // Pictures come before the JSON, so a failed picture means no JSON is written, though pictures
  // already finished stay on disk.
  if (!options.pngPrefix.empty() && !sim::WritePictures(result, options.pngPrefix, error)) {
    std::fprintf(stderr, "docview-sim: %s\n", error.c_str());
    return 1;
  }
  if (!WriteAll(options.outPath, sim::ToJson(result), error)) {
    std::fprintf(stderr, "docview-sim: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
