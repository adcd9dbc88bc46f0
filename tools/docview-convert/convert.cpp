#include "convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/emulated/transcoder.h"

namespace convert {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;
constexpr std::string_view kStandardInput = "-";
constexpr const char* kOutputName = "stdout";

// The value of -f or -t, at argv[i + 1].
bool TakeName(int& i, int argc, const char* const* argv, emu::StandardChoice& choice,
              std::string& error) {
  const std::string option = argv[i];
  if (i + 1 >= argc) {
    error = option + ": brak nazwy standardu";
    return false;
  }
  const char* name = argv[++i];
  if (emu::ParseStandardName(name, choice)) return true;
  error = option + ": nieznany standard '" + name + "' (znane: " + emu::kStandardNames + ")";
  return false;
}

bool TakeTarget(int& i, int argc, const char* const* argv, Request& request, std::string& error) {
  emu::StandardChoice to;
  if (!TakeName(i, argc, argv, to, error)) return false;
  if (to.automatic) {
    error = "-t: auto nie jest standardem wyniku";
    return false;
  }
  request.to = to.encoding;
  return true;
}

// --help and --version anywhere before "--" answer alone, as docview's do.
Asked FindRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word == "--help") return Asked::Help;
    if (word == "--version") return Asked::Version;
  }
  return Asked::Convert;
}

// What became of one file.
struct Outcome {
  enum class What : uint8_t { Done, ReadFailed, WriteFailed } what = What::Done;
  int error = 0;
};

Outcome Failed(Outcome::What what) {
  return {what, errno};
}

bool WriteAll(int output, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(output, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno != EINTR) return false;
    if (put > 0) done += static_cast<size_t>(put);
  }
  return true;
}

// One read into `chunk`; `full` reads on until the chunk is full or the
// file ends (the first chunk is the detector's sample).
bool ReadChunk(int fd, std::vector<uint8_t>& chunk, size_t& got, bool full) {
  got = 0;
  while (got < chunk.size()) {
    const ssize_t read = ::read(fd, chunk.data() + got, chunk.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    got += static_cast<size_t>(read);
    if (read == 0 || !full) break;
  }
  return true;
}

Outcome ConvertFile(int fd, const Request& request, int output) {
  std::vector<uint8_t> chunk(kChunkBytes);
  size_t got = 0;
  if (!ReadChunk(fd, chunk, got, true)) return Failed(Outcome::What::ReadFailed);
  const emu::Encoding from =
      request.from.automatic ? emu::GuessEncoding(chunk.data(), got) : request.from.encoding;
  emu::Transcoder transcoder(from, request.to);
  std::string converted;
  while (got > 0) {
    converted.clear();
    transcoder.Convert(chunk.data(), got, converted);
    if (!WriteAll(output, converted)) return Failed(Outcome::What::WriteFailed);
    if (!ReadChunk(fd, chunk, got, false)) return Failed(Outcome::What::ReadFailed);
  }
  converted.clear();
  transcoder.Finish(converted);
  if (!WriteAll(output, converted)) return Failed(Outcome::What::WriteFailed);
  return {};
}

Outcome GuessFile(int fd, const std::string& name, int output) {
  std::vector<uint8_t> sample(kChunkBytes);
  size_t got = 0;
  if (!ReadChunk(fd, sample, got, true)) return Failed(Outcome::What::ReadFailed);
  const std::string line =
      name + ": " + emu::EncodingName(emu::GuessEncoding(sample.data(), got)) + "\n";
  if (!WriteAll(output, line)) return Failed(Outcome::What::WriteFailed);
  return {};
}

void Complain(const std::string& name, int error) {
  std::fprintf(stderr, "docview-convert: %s: %s\n", name.c_str(), std::strerror(error));
}

Outcome DoFile(const std::string& file, const Request& request, int output) {
  const bool standardInput = file == kStandardInput;
  const int fd = standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failed(Outcome::What::ReadFailed);
  const Outcome outcome =
      request.guess ? GuessFile(fd, file, output) : ConvertFile(fd, request, output);
  if (!standardInput) close(fd);
  return outcome;
}

}  // namespace

Asked ParseCommandLine(int argc, const char* const* argv, Request& request, std::string& error) {
  const Asked asked = FindRequest(argc, argv);
  if (asked != Asked::Convert) return asked;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (onlyFiles || word == kStandardInput || word.empty() || word[0] != '-') {
      request.files.emplace_back(word);
    } else if (word == "--") {
      onlyFiles = true;
    } else if (word == "--guess") {
      request.guess = true;
    } else if (word == "-f") {
      if (!TakeName(i, argc, argv, request.from, error)) return Asked::Refused;
    } else if (word == "-t") {
      if (!TakeTarget(i, argc, argv, request, error)) return Asked::Refused;
    } else {
      error = "nieznana opcja " + std::string(word);
      return Asked::Refused;
    }
  }
  return Asked::Convert;
}

int Run(const Request& request, int output) {
  std::vector<std::string> files = request.files;
  if (files.empty()) files.emplace_back(kStandardInput);
  int status = kExitOk;
  for (const std::string& file : files) {
    const Outcome outcome = DoFile(file, request, output);
    if (outcome.what == Outcome::What::WriteFailed) {
      Complain(kOutputName, outcome.error);
      return kExitFailed;  // nothing more can be written
    }
    if (outcome.what == Outcome::What::ReadFailed) {
      Complain(file, outcome.error);
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace convert
