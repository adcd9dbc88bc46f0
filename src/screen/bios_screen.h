// The video BIOS services the viewer uses: scrolling the text rows and the
// screen's size.
//
// Records: neither.
#pragma once

#include <cstdint>

namespace docview {

// Moves rows 0..rows-1, all columns, by `lines` (pc::video::kScrollUp moves
// them towards the top); freed rows blank in `attribute`.
void BiosScrollWindow(uint8_t direction, uint8_t lines, uint8_t attribute, uint16_t rows,
                      uint16_t columns);
// Rows on the screen; 25 from a BIOS that does not answer the query.
uint16_t BiosScreenRows();
uint16_t BiosScreenColumns();

}  // namespace docview
