// Cells written straight into text video memory, by row and column counted
// from 0 (the status row is the last row). Every writer cuts at the
// screen's edges: a cell off the screen is never written, which is how
// popups and messages are cut on a small screen.
//
// Records: reads settings.screenColumns, textRows, videoSegment.
#pragma once

#include <cstdint>

namespace docview {

// The cell at `row`, `column` lies on the screen (the status row included).
bool CellOnScreen(int32_t row, int32_t column);
void PutCellAt(int32_t row, int32_t column, uint8_t character, uint8_t attribute);
// Changes the cell's attribute; its character stays.
void SetCellAttributeAt(int32_t row, int32_t column, uint8_t attribute);
// `text` from `row`, `column` rightwards, cut at the screen's edge.
void PutTextAt(int32_t row, int32_t column, const char* text, uint8_t attribute);
// Every cell of the screen, status row included, a space in `attribute`.
void ClearScreen(uint8_t attribute);

}  // namespace docview
