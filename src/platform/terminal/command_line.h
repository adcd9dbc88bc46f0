// What docview's own command line adds to the DOS program's: --help and
// --version, --standard, `-` for standard input, and standard input as the
// document when nothing else is one; names as a Unix user types them; and
// the names its messages use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/emulated/standard_names.h"

namespace terminal {

enum class GnuRequest : uint8_t { None, Help, Version };

// The first --help or --version on the command line before `--`.
GnuRequest FindGnuRequest(int argc, const char* const* argv);

// The standard input's name for the program: a path it can open.
constexpr const char* kStandardInputPath = "/dev/stdin";

// The environment variable that names the standard of every document.
constexpr const char* kStandardVariable = "DOCVIEW_STANDARD";

// The standard the documents are written in: the last --standard=NAME or
// --standard NAME (before a `--`), else $DOCVIEW_STANDARD; the option's
// words taken out of the arguments.
struct StandardOption {
  std::vector<const char*> arguments;         // argv without the option's words
  std::optional<emu::StandardChoice> choice;  // none: neither was given
  std::string error;                          // a name missing or unknown: the message
};
StandardOption TakeStandardOption(int argc, const char* const* argv, const char* variable);

struct ProgramArguments {
  std::vector<std::string> arguments;  // the program's name first
  bool standardInputAdded = false;     // no document was named or carried
  // Why `-` cannot be the document (standard input closed, or a terminal);
  // nullptr when it may be.
  const char* standardInputProblem = nullptr;
  // The file names the program is given in another form than the user's.
  std::vector<emu::HostName> hostNames;
};

// The arguments the program runs with: `-` stands for the standard input,
// every argument after `--` is a file name (`--` itself is dropped), and
// with no file named and no document in the program's own file
// (`ownExecutable`), the standard input is the document when it is a pipe,
// a FIFO, a socket or a regular file, never a terminal or another device.
// An argument that names an existing file or folder is a file name before
// the option rules (`/tmp`, `/tabela.txt`), and a name in UTF-8 reaches
// the program in code page 852 (a character it lacks as '?'), so that the
// status line shows its letters and counts them as DOS does.
ProgramArguments ArgumentsForProgram(int argc, const char* const* argv,
                                     const std::string& ownExecutable);

// `argument` as the program takes it for a file name: an option's
// spelling (/v) as a path to the same file (/./v).
std::string AsFileName(const std::string& argument);

// The name of a file the program opened, as its messages give it: as the
// user wrote it, "-" or "stdin" for the standard input.
std::string NameForMessages(const std::string& opened, const ProgramArguments& program);

// Why a document could not be opened, as the message gives it: the C
// library's reason, and the temporary directory when its copy failed.
std::string OpenFailureReason(const emu::OpenFailure& failure);

}  // namespace terminal
