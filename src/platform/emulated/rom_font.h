// The adapter's ROM character set: code page 437 glyphs for the character
// heights a VGA ROM carries.
#pragma once

#include <cstdint>

namespace emu {

// 256 glyphs of `height` bytes each, in code order; nullptr for a height the
// ROM has no font for (8, 14 and 16 are there).
const uint8_t* RomFont(uint16_t height);

}  // namespace emu
