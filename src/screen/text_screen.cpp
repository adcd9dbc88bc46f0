/*
 * Turns row and column into an offset in the video segment and pokes the cell there. Both cell
 * writers test CellOnScreen first, so the 16-bit offset is computed only for cells on the screen.
 */
#include "screen/text_screen.h"

#include "platform/pc.h"
#include "records/records.h"

namespace docview {

namespace {

// A cell's character at the even byte of its offset, its attribute at the
// odd byte after it.
uint16_t CellOffset(int32_t row, int32_t column) {
  // On 80 columns, row 1, column 2 gives 2 * 82 = 164.
  return static_cast<uint16_t>(2 * (row * settings.screenColumns + column));
}

}  // namespace

bool CellOnScreen(int32_t row, int32_t column) {
  // Rows run to textRows inclusive, since that index is the status row.
  return row >= 0 && row <= settings.textRows && column >= 0 && column < settings.screenColumns;
}

void PutCellAt(int32_t row, int32_t column, uint8_t character, uint8_t attribute) {
  if (!CellOnScreen(row, column)) return;
  pc::PokeWord(settings.videoSegment, CellOffset(row, column), pc::MakeWord(attribute, character));
}

void SetCellAttributeAt(int32_t row, int32_t column, uint8_t attribute) {
  if (!CellOnScreen(row, column)) return;
  pc::PokeByte(settings.videoSegment, static_cast<uint16_t>(CellOffset(row, column) + 1),
               attribute);
}

void PutTextAt(int32_t row, int32_t column, const char* text, uint8_t attribute) {
  // The column advances over cells that are cut, so text starting left of the screen appears from
  // its first visible character.
  for (; *text != '\0'; ++text) PutCellAt(row, column++, static_cast<uint8_t>(*text), attribute);
}

void ClearScreen(uint8_t attribute) {
  for (int32_t row = 0; row <= settings.textRows; ++row) {
    for (int32_t column = 0; column < settings.screenColumns; ++column) {
      PutCellAt(row, column, ' ', attribute);
    }
  }
}

}  // namespace docview
