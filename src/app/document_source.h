// Where the document comes from: a file named on the command line, or the
// text appended to the program's own executable.
//
// Records: neither.
#pragma once

#include <cstdint>

namespace docview {

constexpr uint16_t kDisplayNameBytes = 13;
constexpr const char* kEmbeddedName = "WBUDOWANY";

// The name and extension of a file-name argument, without drive and
// directory, in lower case: at most 8 + 4 characters.
void MakeDisplayName(const char* argument, char* displayName);

}  // namespace docview
