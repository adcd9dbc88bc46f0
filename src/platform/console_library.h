// What the console library does alike on every machine.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace pc {

// What every console keeps: the attribute text is written in, and the keys
// owed to the next reads.
struct ConsoleRecord {
  uint8_t attribute = 0x07;
  int16_t ungotKey = -1;     // the key pushed back, or -1
  int16_t pendingScan = -1;  // scan code owed after a 0 byte, or -1
};

// The int 10h function 01h cursor type that shows `shape` on a monochrome
// or a colour adapter.
constexpr uint16_t CursorTypeOf(CursorShape shape, bool mono) {
  switch (shape) {
    case CursorShape::Underline:
      return mono ? video::kMonoUnderline : video::kColourUnderline;
    case CursorShape::Block:
      return mono ? video::kMonoBlock : video::kColourBlock;
    default:
      return video::kHiddenCursor;
  }
}

// The attribute with its background (bits 4-6) or its foreground and blink
// (bits 0-3 and 7) replaced, as the console library's colour calls do.
constexpr uint8_t WithBackground(uint8_t attribute, uint8_t colour) {
  return static_cast<uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
}
constexpr uint8_t WithColour(uint8_t attribute, uint8_t colour) {
  return static_cast<uint8_t>((attribute & 0x70) | (colour & 0x8F));
}

// GotoXY's 1-based position lies on a screen of `columns` by `rows`; off it,
// the cursor stays where it is.
constexpr bool OnConsoleScreen(int16_t column, int16_t row, uint16_t columns, uint16_t rows) {
  return column >= 1 && row >= 1 && column <= columns && row <= rows;
}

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
inline bool TakeHeldKey(ConsoleRecord& console, uint8_t& key) {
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
