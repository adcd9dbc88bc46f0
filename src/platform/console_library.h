// What the console library does alike on every machine.
#pragma once

#include <cstdint>

namespace pc {

// Text output: BEL is ignored, BS, CR and LF move the cursor, every other
// character is stored at the cursor, which moves on; the cursor wraps at the
// right edge, and below the last row the screen scrolls up one row.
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

// What a key read answers before the keyboard is asked: a key given back
// with UngetKey, then the scan code of an extended key whose 0 was read.
template <typename Console>
bool TakeHeldKey(Console& console, uint8_t& key) {
  if (console.ungotKey >= 0) {
    key = static_cast<uint8_t>(console.ungotKey);
    console.ungotKey = -1;
    return true;
  }
  if (console.pendingScan >= 0) {
    key = static_cast<uint8_t>(console.pendingScan);
    console.pendingScan = -1;
    return true;
  }
  return false;
}

}  // namespace pc
