#include "platform/terminal/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "invocation/executable_image.h"
#include "invocation/options.h"

namespace terminal {

namespace {

constexpr const char* kHelp = "--help";
constexpr const char* kVersion = "--version";
constexpr const char* kStandardInput = "-";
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

}  // namespace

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
    const bool standardInput = std::strcmp(argv[i], kStandardInput) == 0;
    if (standardInput) program.standardInputProblem = StandardInputProblem();
    std::string argument = standardInput ? kStandardInputPath : argv[i];
    if (optionsEnded && !standardInput && !NamesAFile(argv[i])) {
      argument = AsFileName(argument);
      program.renamed.emplace_back(argument, argv[i]);
    }
    fileNamed = fileNamed || NamesAFile(argument.c_str());
    program.arguments.push_back(std::move(argument));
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
  for (const auto& [written, typed] : program.renamed) {
    if (written == opened) return typed;
  }
  if (opened != kStandardInputPath) return opened;
  return program.standardInputAdded ? "stdin" : kStandardInput;
}

std::string Printable(const char* text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char* at = text; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte >= 0x20 && byte < 0x7F) {
      out += *at;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

}  // namespace terminal
