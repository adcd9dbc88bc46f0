// What the backend needs to know of a buffered file beyond <cstdio>.
#pragma once

#include <cstdint>
#include <cstdio>

namespace dos {

// The DOS handle under an open file.
uint16_t HandleOf(FILE* file);

}  // namespace dos
