// Cells written straight into text video memory. A screen position is the
// byte offset of its cell, 2 x (row x screenColumns + column): the character
// at the even byte, its attribute at the odd one. Writers that take a row
// and a column, counted from 0 and possibly off the screen, write only the
// cells that are on it: that is how popups and messages are cut at the
// screen's edges.
#pragma once

#include <cstdint>

namespace docview {

constexpr uint16_t CellOffset(uint16_t row, uint16_t column, uint16_t columns) {
  return static_cast<uint16_t>(2u * (row * columns + column));
}

// The printer dialog's menu rows: item k stands on the dialog's row k + 4,
// and its 29 cells lie inside the frame, from the dialog's second column.
constexpr int16_t kMenuFirstItemRow = 4;
constexpr int16_t kMenuRowCells = 29;
constexpr int16_t kMenuItems = 9;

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

// The cell at `row`, `column` lies on the screen (the status row included).
bool CellOnScreen(int32_t row, int32_t column);
// PutCell and SetCellAttribute for a cell that may lie off the screen.
void PutCellAt(int32_t row, int32_t column, uint8_t character, uint8_t attribute);
void SetCellAttributeAt(int32_t row, int32_t column, uint8_t attribute);
// `text` from `row`, `column` rightwards, cut at the screen's edge.
void PutTextAt(int32_t row, int32_t column, const char* text, uint8_t attribute);
// Item `item` of a menu dialog whose top-left cell is `topRow`, `firstColumn`.
void PaintMenuRow(int32_t topRow, int32_t firstColumn, int16_t item, uint8_t attribute);

}  // namespace docview
