// The Polish letters of the viewer's built-in fonts, glyph for glyph, so the
// emulated PC can say what a loaded font draws without depending on the
// viewer. Both copies come from the same generator (tools/fontgen).
#pragma once

#include <cstdint>

namespace emu {

struct LetterGlyph {
  uint8_t code = 0;  // the Latin 2 code the letter replaces a code page 437 glyph at
  char32_t letter = 0;
  uint8_t rows[16] = {};  // the height's scan lines, top first
};

constexpr uint16_t kBuiltInLetterCount = 17;

// The 17 letters of the `height`-line built-in font; nullptr for a height
// without one (there are fonts for 8, 14 and 16).
const LetterGlyph* BuiltInLetters(uint16_t height);

}  // namespace emu
