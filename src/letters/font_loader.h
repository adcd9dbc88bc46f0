// Loading the built-in font into the adapter's character generator.
//
// Records: neither.
#pragma once

#include <cstdint>

namespace docview {

// Interrupt 10h function 1130h, font pointer selector 0. Its registers are
// preset so that an adapter without the service, which leaves them alone,
// answers a height of 0 and 25 rows.
struct FontInformation {
  int16_t charHeight;  // scan lines of the current font
  uint16_t rows;       // screen rows: the last row number reported, plus one
};
FontInformation BiosFontInformation();

// Scan lines of the current font, as the BIOS reports them; 0 from an
// adapter without font services, which then gets no font.
int16_t BiosCharHeight();
// Interrupt 10h function 1110h: `count` glyphs from `firstCode` into `block`,
// and the display programmed for their height.
void BiosLoadFont(uint8_t bytesPerChar, uint8_t block, uint16_t count, uint16_t firstCode,
                  const uint8_t* table);
// The built-in font of `height` scan lines (8, 14 or 16); any other height
// loads nothing.
void LoadLetterFont(int16_t height);

}  // namespace docview
