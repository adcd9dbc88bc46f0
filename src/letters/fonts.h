// The built-in fonts: code page 437 glyphs with the Polish letters drawn at
// their Latin 2 codes. A glyph is one byte a scan line, top line first,
// bit 7 leftmost.
//
// Records: neither.
#pragma once

#include <array>
#include <cstdint>

namespace docview {

extern const std::array<uint8_t, 256 * 8> Font8x8;
extern const std::array<uint8_t, 256 * 14> Font8x14;
extern const std::array<uint8_t, 256 * 16> Font8x16;

}  // namespace docview
