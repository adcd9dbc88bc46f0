#include "platform/terminal/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "invocation/executable_image.h"
#include "invocation/options.h"
#include "platform/emulated/document_files.h"
#include "platform/emulated/printable.h"
#include "platform/emulated/transcoder.h"

namespace terminal {

namespace {

constexpr const char* kHelp = "--help";
constexpr const char* kVersion = "--version";
constexpr const char* kStandardInput = "-";
constexpr std::string_view kStandardOptionName = "--standard";
constexpr const char* kEndOfOptions = "--";
constexpr const char* kStandardInputClosed = "standardowe wejscie jest zamkniete";
constexpr const char* kStandardInputTerminal = "standardowe wejscie jest terminalem";

bool NamesAFile(const char* argument) {
  return docview::ClassifyArgument(argument).kind == docview::ArgumentKind::FileName;
}

// The program's own file carries a document after its image.
bool CarriesADocument(const std::string& ownExecutable) {
  std::FILE* file = std::fopen(ownExecutable.c_str(), "rb");
  if (file == nullptr) return false;
  const uint32_t start = docview::EmbeddedDocumentStart(file);
  // The seek must come before ftell, which then gives the file's size; a document is there only if
  // bytes lie beyond the start offset.
  const bool carries = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > long{start} &&
                       start != docview::kImageTooLarge;
  std::fclose(file);
  return carries;
}

bool StandardInputIsADocument() {
  struct stat info {};
  if (fstat(0, &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode);
}

// Why the standard input cannot be read as a document, if it cannot.
const char* StandardInputProblem() {
  if (fcntl(0, F_GETFD) < 0) return kStandardInputClosed;
  if (isatty(0) != 0) return kStandardInputTerminal;
  return nullptr;
}

// The choice `name` stands for, from `where`; the first mistake is kept.
void Choose(StandardOption& option, std::string_view where, const char* name) {
  emu::StandardChoice choice;
  if (emu::ParseStandardName(name, choice)) {
    option.choice = choice;
  } else if (option.error.empty()) {
    option.error = std::string(where) + ": nieznany standard '" + emu::Printable(name) +
                   "' (znane: " + emu::kStandardNames + ")";
  }
}

bool Exists(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0;
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// How many bytes the UTF-8 sequence that `lead` begins takes; 0 for a byte
// no sequence begins with.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;  // a continuation byte, or a longer form of ASCII
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 0;
}

// Whether the `length` bytes at `at` are one UTF-8 character in its
// shortest form, not a surrogate and at most U+10FFFF.
bool IsOneCharacter(const unsigned char* at, size_t length) {
  uint32_t code = length == 1 ? at[0] : at[0] & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return false;
    code = (code << 6) | (at[i] & 0x3Fu);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  return code >= kLeast[length] && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF;
}

// Whether `text` is well-formed UTF-8.
bool IsUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(bytes[at]);
    if (length == 0 || at + length > text.size() || !IsOneCharacter(bytes + at, length)) {
      return false;
    }
    at += length;
  }
  return true;
}

std::string InCodePage852(const std::string& name) {
  emu::Transcoder transcoder(emu::Encoding::Utf8, emu::Encoding::LAT,
                             emu::Replacement::QuestionMarks);
  std::string converted;
  transcoder.Convert(reinterpret_cast<const uint8_t*>(name.data()), name.size(), converted);
  transcoder.Finish(converted);
  return converted;
}

// One argument as the program gets it, and the host's name beside it where
// the two differ: an existing file's name, or any after `--`, that reads as
// an option is written as a path to the same file.
void AddArgument(ProgramArguments& program, const char* argument, bool optionsEnded) {
  if (std::strcmp(argument, kStandardInput) == 0) {
    program.standardInputProblem = StandardInputProblem();
    program.arguments.emplace_back(kStandardInputPath);
    return;
  }
  std::string given = argument;
  if (!NamesAFile(argument) && (optionsEnded || Exists(argument))) given = AsFileName(given);
  // A UTF-8 name is shown in the screen's letters; any other keeps its
  // bytes, as a name in a DOS code page always has.
  if (!IsAscii(given) && IsUtf8(given)) given = InCodePage852(given);
  if (given != argument) program.hostNames.push_back({given, argument});
  program.arguments.push_back(given);
}

}  // namespace

StandardOption TakeStandardOption(int argc, const char* const* argv, const char* variable) {
  StandardOption option;
  if (argc > 0) option.arguments.push_back(argv[0]);
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    ended = ended || word == kEndOfOptions;
    const bool named = !ended && word.starts_with(kStandardOptionName);
    const bool joined = named && word.size() > kStandardOptionName.size() &&
                        word[kStandardOptionName.size()] == '=';
    if (joined) {
      Choose(option, kStandardOptionName, argv[i] + kStandardOptionName.size() + 1);
    } else if (named && word == kStandardOptionName) {
      if (i + 1 < argc) {
        Choose(option, kStandardOptionName, argv[++i]);
      } else if (option.error.empty()) {
        option.error = "--standard: brak nazwy (znane: " + std::string(emu::kStandardNames) + ")";
      }
    } else {
      option.arguments.push_back(argv[i]);  // --standardx too: a file name, as ever
    }
  }
  if (!option.choice && option.error.empty() && variable != nullptr && *variable != '\0') {
    Choose(option, kStandardVariable, variable);
  }
  return option;
}

GnuRequest FindGnuRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], kEndOfOptions) != 0; ++i) {
    if (std::strcmp(argv[i], kHelp) == 0) return GnuRequest::Help;
    if (std::strcmp(argv[i], kVersion) == 0) return GnuRequest::Version;
  }
  return GnuRequest::None;
}

ProgramArguments ArgumentsForProgram(int argc, const char* const* argv,
                                     const std::string& ownExecutable) {
  ProgramArguments program;
  bool fileNamed = false;
  bool optionsEnded = false;
  program.arguments.emplace_back(argc > 0 ? argv[0] : "docview");
  for (int i = 1; i < argc; ++i) {
    if (!optionsEnded && std::strcmp(argv[i], kEndOfOptions) == 0) {
      optionsEnded = true;
      continue;
    }
    AddArgument(program, argv[i], optionsEnded);
    fileNamed = fileNamed || NamesAFile(program.arguments.back().c_str());
  }
  if (!fileNamed && !CarriesADocument(ownExecutable) && StandardInputIsADocument()) {
    program.arguments.emplace_back(kStandardInputPath);
    program.standardInputAdded = true;
  }
  return program;
}

std::string AsFileName(const std::string& argument) {
  // Every option begins with a slash and has no second one.
  return "/." + argument;
}

std::string NameForMessages(const std::string& opened, const ProgramArguments& program) {
  if (opened != kStandardInputPath) return opened;
  return program.standardInputAdded ? "stdin" : kStandardInput;
}

std::string OpenFailureReason(const emu::OpenFailure& failure) {
  std::string reason = std::strerror(failure.errorNumber);
  if (!failure.temporaryCopy) return reason;
  return "kopia w $TMPDIR (" + emu::Printable(emu::TemporaryDirectory()) + "): " + reason;
}

}  // namespace terminal
