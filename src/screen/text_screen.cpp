/*
 * Writes characters and attributes to video memory at two levels. The functions taking an offset
 * poke it unchecked; those taking a row and column first ask CellOnScreen, then turn the position
 * into an offset. Menu rows change attributes only, leaving the characters in place.
 */
#include "screen/text_screen.h"

#include "platform/pc.h"
#include "records/records.h"

namespace docview {

namespace {

// The dialog's top-left cell lies one cell after its origin.
void PaintMenuRowAfter(uint16_t origin, int16_t item, uint8_t attribute) {
  // Origin 500 is cell 250, so the dialog starts at cell 251: row 3, column 11 with 80 columns.
  const uint16_t originCell = static_cast<uint16_t>(origin / 2 + 1);
  PaintMenuRow(originCell / settings.screenColumns, originCell % settings.screenColumns, item,
               attribute);
}

}  // namespace

void PutCell(uint16_t offset, uint8_t character, uint8_t attribute) {
  pc::PokeWord(settings.videoSegment, offset, pc::MakeWord(attribute, character));
}

void PutText(uint16_t& position, const char* text, uint8_t attribute) {
  for (; *text != '\0'; ++text) {
    // The position moves before the write, so reaching the screen's first cell takes a start of
    // 0xFFFE, which wraps to 0.
    position = static_cast<uint16_t>(position + 2);
    PutCell(position, static_cast<uint8_t>(*text), attribute);
  }
}

void SetCellAttribute(uint16_t offset, uint8_t attribute) {
  pc::PokeByte(settings.videoSegment, static_cast<uint16_t>(offset + 1), attribute);
}

void HighlightMenuRow(uint16_t origin, int16_t item) {
  PaintMenuRowAfter(origin, item, static_cast<uint8_t>(settings.selectionAttr));
}

void UnhighlightMenuRow(uint16_t origin, int16_t item) {
  PaintMenuRowAfter(origin, item, static_cast<uint8_t>(settings.barAttr));
}

void ClearScreen(uint8_t attribute) {
  // 24 text rows and the status row give 25 x 80 = 2000 cells.
  const uint32_t cells = uint32_t{settings.textRows + 1u} * settings.screenColumns;
  for (uint32_t cell = 0; cell < cells; ++cell) {
    PutCell(static_cast<uint16_t>(cell * 2), ' ', attribute);
  }
}

bool CellOnScreen(int32_t row, int32_t column) {
  return row >= 0 && row <= settings.textRows && column >= 0 && column < settings.screenColumns;
}

void PutCellAt(int32_t row, int32_t column, uint8_t character, uint8_t attribute) {
  // This must precede the casts: column -1 would otherwise become 65535 and give the offset of
  // some other cell.
  if (!CellOnScreen(row, column)) return;
  PutCell(
      CellOffset(static_cast<uint16_t>(row), static_cast<uint16_t>(column), settings.screenColumns),
      character, attribute);
}

void SetCellAttributeAt(int32_t row, int32_t column, uint8_t attribute) {
  if (!CellOnScreen(row, column)) return;
  SetCellAttribute(
      CellOffset(static_cast<uint16_t>(row), static_cast<uint16_t>(column), settings.screenColumns),
      attribute);
}

void PutTextAt(int32_t row, int32_t column, const char* text, uint8_t attribute) {
  for (; *text != '\0'; ++text) PutCellAt(row, column++, static_cast<uint8_t>(*text), attribute);
}

void PaintMenuRow(int32_t topRow, int32_t firstColumn, int16_t item, uint8_t attribute) {
  // Item 2 of a dialog whose top row is 5 lies on row 11.
  const int32_t row = topRow + kMenuFirstItemRow + item;
  for (int32_t cell = 1; cell <= kMenuRowCells; ++cell) {
    SetCellAttributeAt(row, firstColumn + cell, attribute);
  }
}

}  // namespace docview
