// Cells written straight into text video memory. A screen position is the
// byte offset of its cell, 2 x (row x screenColumns + column): the character
// at the even byte, its attribute at the odd one.
#pragma once

#include <cstdint>

namespace docview {

constexpr uint16_t CellOffset(uint16_t row, uint16_t column, uint16_t columns) {
  return static_cast<uint16_t>(2u * (row * columns + column));
}

void PutCell(uint16_t offset, uint8_t character, uint8_t attribute);
// Writes each character into the cell after `position` and leaves `position`
// on the last cell written.
void PutText(uint16_t& position, const char* text, uint8_t attribute);
void SetCellAttribute(uint16_t offset, uint8_t attribute);
// The 29 cells inside the frame of item `item` (0..8) of the printer
// dialog whose cells follow `origin`, in selectionAttr / barAttr.
void HighlightMenuRow(uint16_t origin, int16_t item);
void UnhighlightMenuRow(uint16_t origin, int16_t item);
// Every cell of the screen, status row included, a space in `attribute`.
void ClearScreen(uint8_t attribute);

}  // namespace docview
