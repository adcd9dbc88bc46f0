/*
 * Tests how a character is named from the shape of its glyph in the adapter's generator, how a
 * code is found for a character, and how the whole font is recognised as the ROM's, the built-in
 * one or another. Holding fills an adapter directly with a known font, and the tests then change
 * single glyphs or bits. The last test takes the real route instead, loading the font into a
 * current machine and reading the set recorded in its adapter.
 */
#include "platform/emulated/font_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "letters/font_loader.h"
#include "letters/fonts.h"
#include "letters/letter_tables.h"
#include "platform/emulated/code_page_437.h"
#include "platform/emulated/rom_font.h"
#include "support/machine_fixture.h"

namespace emu {
namespace {

// The Polish letters in the order of the letter tables.
constexpr char32_t kLetters[] = U"ĄĆĘŁŃÓŚŻŹąćęłńóśżź";

const uint8_t* BuiltInFont(uint16_t height) {
  switch (height) {
    case 8:
      return docview::Font8x8.data();
    case 14:
      return docview::Font8x14.data();
    default:
      return docview::Font8x16.data();
  }
}

// An adapter of `height` lines whose generator holds `font` (256 glyphs).
Adapter Holding(const uint8_t* font, uint16_t height) {
  Adapter adapter;
  adapter.charHeight = height;
  adapter.glyphsKnown = true;
  for (int code = 0; code < 256; ++code) {
    // The source font is packed at `height` bytes a glyph, while the generator keeps a fixed slot
    // for each code. At 8 lines, code 2 comes from byte 16 of the font but goes to slot 2.
    std::memcpy(&adapter.glyphs[code * kGlyphSlotBytes], font + code * height, height);
  }
  return adapter;
}

// Points into the adapter itself, so writes through it change the generator.
uint8_t* Glyph(Adapter& adapter, uint8_t code) {
  return &adapter.glyphs[code * kGlyphSlotBytes];
}

constexpr uint16_t kHeights[] = {8, 14, 16};

TEST(FontCatalogue, RomGlyphsNameTheirCodePage437Character) {
  for (const uint16_t height : kHeights) {
    const Adapter adapter = Holding(RomFont(height), height);
    for (int code = 0; code < 256; ++code) {
      // FFh is the no-break space in code page 437; its glyph is blank, and a blank glyph is named
      // as a plain space.
      const char32_t expected = code == 0xFF ? U' ' : Cp437Character(static_cast<uint8_t>(code));
      EXPECT_EQ(GlyphCharacter(adapter, static_cast<uint8_t>(code)), expected)
          << height << " lines, code " << std::hex << code;
    }
    EXPECT_EQ(IdentifyFontSet(adapter), FontSet::Rom) << height;
  }
}

TEST(FontCatalogue, BuiltInGlyphsNameThePolishLetters) {
  for (const uint16_t height : kHeights) {
    const Adapter adapter = Holding(BuiltInFont(height), height);
    for (int i = 0; i < docview::kPolishLetterCount; ++i) {
      // Through uint8_t, as plain char may be signed and A4h would then be a negative code.
      const auto code = static_cast<uint8_t>(docview::LetterTables[docview::LAT][i]);
      EXPECT_EQ(GlyphCharacter(adapter, code), kLetters[i]) << height << " lines, letter " << i;
      // The way back: the letter must lead to the code it was found at.
      EXPECT_EQ(CodeForCharacter(adapter, kLetters[i]), code) << height << " lines, letter " << i;
    }
    EXPECT_EQ(GlyphCharacter(adapter, 'A'), U'A');
    EXPECT_EQ(GlyphCharacter(adapter, 0xC4), U'─');
    EXPECT_EQ(IdentifyFontSet(adapter), FontSet::BuiltIn) << height;
  }
}

TEST(FontCatalogue, NamesByGlyphWhateverTheCode) {
  Adapter adapter = Holding(RomFont(16), 16);
  EXPECT_EQ(CodeForCharacter(adapter, U'Ą'), -1) << "the ROM has no Ą";
  // A4h is ñ in the ROM but Ą in the built-in font, so the code alone cannot tell which character
  // is shown.
  EXPECT_EQ(CodeForCharacter(adapter, U'ñ'), 0xA4);
  // A font with Ą where Mazovia puts it.
  std::memcpy(Glyph(adapter, 0x8F), docview::Font8x16.data() + 0xA4 * 16, 16);
  EXPECT_EQ(GlyphCharacter(adapter, 0x8F), U'Ą');
  EXPECT_EQ(CodeForCharacter(adapter, U'Ą'), 0x8F);
  // One Polish glyph in a ROM font fits neither known set as a whole.
  EXPECT_EQ(IdentifyFontSet(adapter), FontSet::Other);
}

TEST(FontCatalogue, BlankAndUnknownGlyphs) {
  for (const uint16_t height : kHeights) {
    Adapter adapter = Holding(BuiltInFont(height), height);
    std::memset(Glyph(adapter, 'A'), 0, kGlyphSlotBytes);
    // One flipped bit is enough to make the glyph unknown; there is no nearest match.
    Glyph(adapter, 'B')[3] ^= 0x01;
    // The bottom row at each height, which a comparison stopping short of the full height would
    // miss.
    Glyph(adapter, 0xA4)[height - 1] ^= 0x80;
    EXPECT_EQ(GlyphCharacter(adapter, 'A'), U' ') << height;
    EXPECT_EQ(GlyphCharacter(adapter, 'B'), U'\uFFFD') << height;
    EXPECT_EQ(GlyphCharacter(adapter, 0xA4), U'\uFFFD') << height;
    EXPECT_EQ(IdentifyFontSet(adapter), FontSet::Other) << height;
  }
}

TEST(FontCatalogue, OneChangedGlyphMakesAnyFontOther) {
  // Starts once from each known set, at 14 lines, where row 13 is the last.
  for (const uint8_t* font : {RomFont(14), docview::Font8x14.data()}) {
    Adapter adapter = Holding(font, 14);
    Glyph(adapter, 0xFE)[13] ^= 0x10;  // the bottom line of the last glyph that is not blank
    EXPECT_EQ(IdentifyFontSet(adapter), FontSet::Other);
  }
}

TEST(FontCatalogue, AHeightWithoutRomFont) {
  Adapter adapter;
  // glyphsKnown is left unset here, so the names come from the codes and the set counts as the
  // ROM's.
  adapter.charHeight = 10;  // the generator holds nothing this PC knows
  EXPECT_EQ(GlyphCharacter(adapter, 0xA4), U'ñ') << "named by code until a font is loaded";
  EXPECT_EQ(IdentifyFontSet(adapter), FontSet::Rom);
  adapter.glyphsKnown = true;  // as after a load of 10-line glyphs
  // With the glyphs now known, A has a shape that matches nothing, while B's slot is still all
  // zeros and reads as a space.
  Glyph(adapter, 'A')[4] = 0x18;
  EXPECT_EQ(GlyphCharacter(adapter, 'A'), U'\uFFFD');
  EXPECT_EQ(GlyphCharacter(adapter, 'B'), U' ');
  EXPECT_EQ(IdentifyFontSet(adapter), FontSet::Other);
}

TEST(FontCatalogue, TheViewersFontLoadedThroughTheBios) {
  for (const uint16_t height : kHeights) {
    AdapterConfig config;
    config.charHeight = height;
    // A new machine for each height, so the ROM font is back before each load and the change to
    // BuiltIn comes from that load.
    testing_support::CurrentMachine pc(config);
    EXPECT_EQ(pc.machine().adapter.fontSet, FontSet::Rom) << height;
    docview::LoadLetterFont(static_cast<int16_t>(height));
    EXPECT_EQ(pc.machine().adapter.fontSet, FontSet::BuiltIn) << height;
    EXPECT_EQ(GlyphCharacter(pc.machine().adapter, 0xA4), U'Ą') << height;
  }
}

}  // namespace
}  // namespace emu
