// What the glyphs of the adapter's character generator draw, as Unicode, and
// which known font the generator holds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/emulated/machine.h"

namespace emu {

// The character that the glyph of `code` draws in the current generator:
// U+0020 for a blank glyph, U+FFFD for a glyph no known font has.
char32_t GlyphCharacter(const Adapter& adapter, uint8_t code);

// GlyphCharacter of every code, for drawing a whole screen.
using GlyphCharacters = std::array<char32_t, 256>;
GlyphCharacters CharactersOfGlyphs(const Adapter& adapter);

// CharactersOfGlyphs kept from look to look: looked up again only when the
// adapter's generator has changed since (Adapter::generatorChanges), so a
// look costs one array lookup a cell. One table serves one adapter.
class GlyphTable {
 public:
  const GlyphCharacters& Of(const Adapter& adapter);

 private:
  GlyphCharacters characters_{};
  uint32_t generatorChanges_ = 0;
  bool built_ = false;
};

// The known font the generator holds as a whole.
FontSet IdentifyFontSet(const Adapter& adapter);

// The code whose glyph draws `character` in the current generator; -1 if none.
int16_t CodeForCharacter(const Adapter& adapter, char32_t character);

}  // namespace emu
