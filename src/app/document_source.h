// Where the document comes from: a file named on the command line, or the
// text appended to the program's own executable.
#pragma once

#include <cstdint>
#include <cstdio>

namespace docview {

constexpr uint16_t kDisplayNameBytes = 13;
constexpr const char* kEmbeddedName = "WBUDOWANY";

// The name and extension of a file-name argument, without drive and
// directory, in lower case: at most 8 + 4 characters.
void MakeDisplayName(const char* argument, char* displayName);

// The offset at which a document appended to the executable `file` would
// begin: the end of its image. For a DOS executable that is the header's
// page count x 512; for an ELF executable the end of the furthest of its
// headers, sections and segments, rounded up to 512 bytes. 0xFFFFFFFF when
// the image is too large for 32-bit offsets.
uint32_t EmbeddedDocumentStart(std::FILE* file);

}  // namespace docview
