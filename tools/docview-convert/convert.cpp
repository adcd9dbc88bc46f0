/*
 * Turns a command line into a Request, then handles the named files one by one, writing to a
 * single output descriptor. In a conversion, bytes are read, transcoded and written chunk by
 * chunk. When the source standard is automatic, a guess first reads from the same descriptor, and
 * the bytes it holds back are converted before reading goes on. Failures travel up as an Outcome
 * carrying the saved errno, and Run decides whether the remaining files are still tried.
 */
#include "convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/emulated/printable.h"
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
  // Moving the caller's index past the value keeps its loop from parsing that value as an option
  // or a file. The next word is taken whatever it looks like: "-f --guess" looks up "--guess" as a
  // standard.
  const char* name = argv[++i];
  if (emu::ParseStandardName(name, choice)) return true;
  error = option + ": nieznany standard '" + emu::Printable(name) +
          "' (znane: " + emu::kStandardNames + ")";
  return false;
}

bool TakeTarget(int& i, int argc, const char* const* argv, Request& request, std::string& error) {
  emu::StandardChoice to;
  if (!TakeName(i, argc, argv, to, error)) return false;
  // Auto parses as a valid choice but names no encoding to write, so it is turned down here,
  // before request.to is touched.
  if (to.automatic) {
    error = "-t: auto nie jest standardem wyniku";
    return false;
  }
  request.to = to.encoding;
  return true;
}

// --help and --version anywhere before "--" answer alone, as docview's do.
Asked FindRequest(int argc, const char* const* argv) {
  // Scans ahead of the real parsing, so "--help" is answered even when an earlier word is a bad
  // option.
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

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
Outcome Failed(Outcome::What what) {
  return {what, errno};
}

bool WriteAll(int output, const std::string& bytes) {
  // A write may take only part of the bytes: if 4 of 10 go out, the next starts at offset 4 with 6
  // left. An interrupted write is repeated from the same offset.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(output, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno != EINTR) return false;
    if (put > 0) done += static_cast<size_t>(put);
  }
  return true;
}

// One read into `chunk`: what it got, 0 at the end.
bool ReadChunk(int fd, std::vector<uint8_t>& chunk, size_t& got) {
  for (;;) {
    const ssize_t read = ::read(fd, chunk.data(), chunk.size());
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    got = static_cast<size_t>(read);
    return true;
  }
}

// Reads on until the guess is ready or the file ends; the ASCII before the
// first byte beyond it goes out as it is, the same in every encoding.
Outcome GuessAsYouGo(int fd, emu::DeferredGuess& guess, int output) {
  std::vector<uint8_t> chunk(kChunkBytes);
  while (!guess.Ready()) {
    size_t got = 0;
    if (!ReadChunk(fd, chunk, got)) return Failed(Outcome::What::ReadFailed);
    if (got == 0) break;
    // `passed` is the length of the chunk's leading part that can go out now; a negative `output`,
    // as GuessFile passes, drops it.
    const size_t passed = guess.Take(chunk.data(), got);
    if (output >= 0 && !WriteAll(output, std::string(chunk.begin(), chunk.begin() + passed))) {
      return Failed(Outcome::What::WriteFailed);
    }
  }
  return {};
}

Outcome ConvertFile(int fd, const Request& request, int output) {
  emu::Encoding from = request.from.encoding;
  std::vector<uint8_t> chunk;
  if (request.from.automatic) {
    emu::DeferredGuess guess;
    const Outcome guessed = GuessAsYouGo(fd, guess, output);
    if (guessed.what != Outcome::What::Done) return guessed;
    from = guess.Guess();
    chunk = guess.Held();
  }
  // After a guess the first chunk is the held bytes, already read from the descriptor and not yet
  // written. With none held, the loop below is skipped and only Finish remains.
  size_t got = chunk.size();
  if (!request.from.automatic) {
    chunk.resize(kChunkBytes);
    if (!ReadChunk(fd, chunk, got)) return Failed(Outcome::What::ReadFailed);
  }
  emu::Transcoder transcoder(from, request.to);
  std::string converted;
  while (got > 0) {
    converted.clear();
    transcoder.Convert(chunk.data(), got, converted);
    if (!WriteAll(output, converted)) return Failed(Outcome::What::WriteFailed);
    // The held bytes may have left the vector shorter, and ReadChunk asks for chunk.size() bytes;
    // a size of 0 would look like the end of the file.
    chunk.resize(kChunkBytes);
    if (!ReadChunk(fd, chunk, got)) return Failed(Outcome::What::ReadFailed);
  }
  // Still holds the last chunk's output, already written; without the clear it would go out twice.
  converted.clear();
  transcoder.Finish(converted);
  if (!WriteAll(output, converted)) return Failed(Outcome::What::WriteFailed);
  return {};
}

Outcome GuessFile(int fd, const std::string& name, int output) {
  emu::DeferredGuess guess;
  const Outcome guessed = GuessAsYouGo(fd, guess, -1);
  if (guessed.what != Outcome::What::Done) return guessed;
  const std::string line = name + ": " + emu::EncodingName(guess.Guess()) + "\n";
  if (!WriteAll(output, line)) return Failed(Outcome::What::WriteFailed);
  return {};
}

void Complain(const std::string& name, int error) {
  std::fprintf(stderr, "docview-convert: %s: %s\n", emu::Printable(name.c_str()).c_str(),
               std::strerror(error));
}

Outcome DoFile(const std::string& file, const Request& request, int output) {
  const bool standardInput = file == kStandardInput;
  const int fd = standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failed(Outcome::What::ReadFailed);
  const Outcome outcome =
      request.guess ? GuessFile(fd, file, output) : ConvertFile(fd, request, output);
  // Standard input was not opened here, so it stays open. The outcome already holds its errno,
  // which close can't disturb.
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
    // The empty word is tested before word[0], which it doesn't have. After "--" a lone "-" still
    // means standard input, since DoFile compares the name itself.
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
      error = "nieznana opcja " + emu::Printable(std::string(word).c_str());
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
      // All files share this output, so a failed write ends the run, while a failed read only sets
      // the status and the next file follows.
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
