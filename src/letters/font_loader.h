// Loading the built-in font into the adapter's character generator.
#pragma once

#include <cstdint>

namespace docview {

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
