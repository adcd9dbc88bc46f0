// What docview's own command line adds to the DOS program's: --help and
// --version, `-` for standard input, and standard input as the document
// when nothing else is one; and the names its messages use.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace terminal {

enum class GnuRequest : uint8_t { None, Help, Version };

// The first --help or --version on the command line before `--`.
GnuRequest FindGnuRequest(int argc, const char* const* argv);

// The standard input's name for the program: a path it can open.
constexpr const char* kStandardInputPath = "/dev/stdin";

struct ProgramArguments {
  std::vector<std::string> arguments;  // the program's name first
  bool standardInputAdded = false;     // no document was named or carried
  // Why `-` cannot be the document (standard input closed, or a terminal);
  // nullptr when it may be.
  const char* standardInputProblem = nullptr;
  // File names written otherwise for the program (after `--`), and as typed.
  std::vector<std::pair<std::string, std::string>> renamed;
};

// The arguments the program runs with: `-` stands for the standard input,
// every argument after `--` is a file name (`--` itself is dropped), and
// with no file named and no document in the program's own file
// (`ownExecutable`), the standard input is the document when it is a pipe,
// a FIFO, a socket or a regular file, never a terminal or another device.
ProgramArguments ArgumentsForProgram(int argc, const char* const* argv,
                                     const std::string& ownExecutable);

// `argument` as the program takes it for a file name: an option's
// spelling (/v) as a path to the same file (/./v).
std::string AsFileName(const std::string& argument);

// The name of a file the program opened, as its messages give it: as the
// user wrote it, "-" or "stdin" for the standard input.
std::string NameForMessages(const std::string& opened, const ProgramArguments& program);

// `text` with every byte that is not printable ASCII shown as \xHH, so that
// a message never carries a control sequence to the terminal.
std::string Printable(const char* text);

}  // namespace terminal
