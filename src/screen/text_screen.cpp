#include "screen/text_screen.h"

#include "app/records.h"
#include "platform/pc.h"

namespace docview {

namespace {

constexpr uint16_t kMenuCells = 29;
constexpr uint16_t kMenuFirstItemRow = 4;

void PaintMenuRow(uint16_t origin, int16_t item, uint8_t attribute) {
  const uint16_t columns = settings.screenColumns;
  const uint16_t originCell = static_cast<uint16_t>(origin / 2);
  const uint16_t row = static_cast<uint16_t>(originCell / columns + item + kMenuFirstItemRow);
  const uint16_t column = static_cast<uint16_t>(originCell % columns + 2);
  for (uint16_t i = 0; i < kMenuCells; ++i) {
    SetCellAttribute(CellOffset(row, static_cast<uint16_t>(column + i), columns), attribute);
  }
}

}  // namespace

void PutCell(uint16_t offset, uint8_t character, uint8_t attribute) {
  pc::PokeWord(settings.videoSegment, offset, pc::MakeWord(attribute, character));
}

void PutText(uint16_t& position, const char* text, uint8_t attribute) {
  for (; *text != '\0'; ++text) {
    position = static_cast<uint16_t>(position + 2);
    PutCell(position, static_cast<uint8_t>(*text), attribute);
  }
}

void SetCellAttribute(uint16_t offset, uint8_t attribute) {
  pc::PokeByte(settings.videoSegment, static_cast<uint16_t>(offset + 1), attribute);
}

void HighlightMenuRow(uint16_t origin, int16_t item) {
  PaintMenuRow(origin, item, static_cast<uint8_t>(settings.selectionAttr));
}

void UnhighlightMenuRow(uint16_t origin, int16_t item) {
  PaintMenuRow(origin, item, static_cast<uint8_t>(settings.barAttr));
}

void ClearScreen(uint8_t attribute) {
  const uint32_t cells = uint32_t{settings.textRows + 1u} * settings.screenColumns;
  for (uint32_t cell = 0; cell < cells; ++cell) {
    PutCell(static_cast<uint16_t>(cell * 2), ' ', attribute);
  }
}

}  // namespace docview
