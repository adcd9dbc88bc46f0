// docview-convert's work: its command line, and each document streamed
// from its standard into another, or its standard guessed.
#pragma once

#include <string>
#include <vector>

#include "platform/emulated/standard_names.h"

namespace convert {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;   // a file could not be read, or the output written
constexpr int kExitRefused = 2;  // bad usage

struct Request {
  emu::StandardChoice from{true, emu::Encoding::LAT};  // -f, default auto
  emu::Encoding to = emu::Encoding::Utf8;              // -t
  bool guess = false;                                  // --guess
  std::vector<std::string> files;                      // none: standard input
};

enum class Asked : uint8_t { Convert, Help, Version, Refused };

// Reads the command line; Refused with `error` saying why.
Asked ParseCommandLine(int argc, const char* const* argv, Request& request, std::string& error);

// Converts (or guesses) every file in turn, onto `output` (a descriptor);
// what fails is said on standard error and the other files still done.
// The exit status.
int Run(const Request& request, int output);

}  // namespace convert
