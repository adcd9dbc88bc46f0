// How large the emulated adapter is made for a terminal of a given size.
#pragma once

#include <cstdint>

namespace terminal {

// The emulated adapter's size for a terminal of `rows` x `columns`: at most
// 255 columns and 256 rows (the BIOS answers in a byte), at least 2 rows
// (a text row and the status row), and no more cells than the 64 KiB of
// text memory hold, so a wide terminal may get fewer rows than it has (255
// columns take 128 rows at most); the rest of the terminal stays blank.
struct Geometry {
  uint16_t rows = 25;
  uint16_t columns = 80;
};
Geometry FitGeometry(int rows, int columns);

}  // namespace terminal
