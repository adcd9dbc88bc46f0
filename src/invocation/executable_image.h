// The end of an executable's image: where a document appended to it begins.
//
// Records: neither.
#pragma once

#include <cstdint>
#include <cstdio>

namespace docview {

// Images end on a whole page of this many bytes.
constexpr uint32_t kImagePageBytes = 512;
// What EmbeddedDocumentStart gives for an image beyond 32-bit offsets.
constexpr uint32_t kImageTooLarge = 0xFFFFFFFFu;

// The offset at which a document appended to the executable `file` would
// begin: the end of its image. For a DOS executable that is the header's
// page count x 512; for an ELF executable the end of the furthest of its
// headers, sections and segments, rounded up to 512 bytes. kImageTooLarge
// when the image is too large for 32-bit offsets.
uint32_t EmbeddedDocumentStart(std::FILE* file);

}  // namespace docview
