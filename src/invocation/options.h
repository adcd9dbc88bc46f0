// The command line: each argument, compared in lower case, is one option or
// a document file name.
//
// Records: neither.
#pragma once

#include <cstdint>

namespace docview {

enum class ArgumentKind : uint8_t {
  FontOff,      // "/g"
  TabWidth,     // "/t" and a digit: value is the width
  Ignored,      // "/t" or "/lpt" without a digit
  Version,      // "/v" or "/?"
  PrinterPort,  // "/lpt" and a digit: value is the port index
  Monochrome,   // "/m"
  FileName,     // anything else
};

struct Argument {
  ArgumentKind kind = ArgumentKind::FileName;
  int16_t value = 0;
};

// The first of the option tests, in their order, that `text` passes.
Argument ClassifyArgument(const char* text);

}  // namespace docview
