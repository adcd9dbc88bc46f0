// How the console library writes text, on any machine: BEL is ignored, BS,
// CR and LF move the cursor, every other character is stored at the cursor,
// which moves on; the cursor wraps at the right edge, and below the last row
// the screen scrolls up one row.
#pragma once

#include <cstdint>

namespace pc {

// `store(row, column, character)` writes a cell; `scrollUp()` moves the
// screen up one row. `row` and `column` are the cursor, moved as the text
// says.
template <typename Store, typename ScrollUp>
void WriteConsoleText(const char* text, uint16_t rows, uint16_t columns, uint16_t& row,
                      uint16_t& column, Store store, ScrollUp scrollUp) {
  for (const char* p = text; *p != '\0'; ++p) {
    const auto character = static_cast<uint8_t>(*p);
    switch (character) {
      case '\a':
        break;
      case '\b':
        if (column > 0) --column;
        break;
      case '\r':
        column = 0;
        break;
      case '\n':
        ++row;
        break;
      default:
        store(row, column, character);
        ++column;
        break;
    }
    if (column >= columns) {
      column = 0;
      ++row;
    }
    if (row >= rows) {
      scrollUp();
      row = static_cast<uint16_t>(rows - 1);
    }
  }
}

}  // namespace pc
