// What the backend needs to know of a buffered file beyond <cstdio>.
#pragma once

#include <cstdint>
#include <cstdio>

namespace dos {

// The DOS handle under an open file.
uint16_t HandleOf(FILE* file);
// The error code DOS gave the last fopen that failed for it (0: none).
uint16_t LastOpenError();

// The open files' buffers give their DOS memory back, for a block that
// needs it more; Retake then gives each a buffer from what is left.
void ReleaseFileBuffers();
void RetakeFileBuffers();

}  // namespace dos
