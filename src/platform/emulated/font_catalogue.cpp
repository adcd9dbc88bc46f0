#include "platform/emulated/font_catalogue.h"

#include "platform/emulated/code_page_437.h"

namespace emu {

// Until the glyph tables exist every generator reads as the ROM's code page.
char32_t GlyphCharacter(const Adapter& adapter, uint8_t code) {
  if (adapter.fontSet != FontSet::Rom) return U'\uFFFD';
  return Cp437Character(code);
}

FontSet IdentifyFontSet(const Adapter&) { return FontSet::Other; }

int16_t CodeForCharacter(const Adapter& adapter, char32_t character) {
  for (int16_t code = 0; code < 256; ++code) {
    if (GlyphCharacter(adapter, static_cast<uint8_t>(code)) == character) return code;
  }
  return -1;
}

}  // namespace emu
