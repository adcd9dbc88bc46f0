/*
 * Checks the built-in fonts at three heights in two ways: a few letters against rows written out
 * by hand, and all 256 codes against the ROM font of the same height. Glyphs lie packed, one byte
 * a row, so a code's glyph starts at code times height. The hex text of the rows serves both as
 * the compared value and as the failure message.
 */
#include "letters/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "letters/letter_tables.h"
#include "platform/emulated/rom_font.h"
#include "support/hex.h"

namespace docview {
namespace {

struct Font {
  uint16_t height;
  const uint8_t* glyphs;
};

const Font kFonts[] = {{8, Font8x8.data()}, {14, Font8x14.data()}, {16, Font8x16.data()}};

std::string Rows(const uint8_t* glyph, uint16_t height) {
  return testing_support::Hex(glyph, height, " ");
}

TEST(Fonts, LettersWithFixedRows) {
  struct Case {
    const char* name;
    const uint8_t* font;
    uint16_t height;
    uint8_t code;
    const char* rows;
  };
  const Case cases[] = {
      {"Ą 8x16", Font8x16.data(), 16, 0xA4, "00 00 10 38 6C C6 C6 FE C6 C6 C6 C6 0C 18 0E 00"},
      {"Ż 8x16", Font8x16.data(), 16, 0xBD, "18 18 FF C3 86 0C 18 30 60 C1 C3 FF 00 00 00 00"},
      {"Ą 8x14", Font8x14.data(), 14, 0xA4, "00 00 10 38 6C C6 C6 FE C6 C6 C6 0C 18 0E"},
      {"Ł 8x8", Font8x8.data(), 8, 0x9D, "F0 6C 78 70 E2 66 FE 00"},
  };
  for (const Case& c : cases) {
    // For A4h at 16 lines the glyph starts at byte 164 * 16 = 2624.
    EXPECT_EQ(Rows(c.font + c.code * c.height, c.height), c.rows) << c.name;
  }
}

// Code page 437 everywhere but at the Latin 2 codes of the Polish letters.
TEST(Fonts, DifferFromTheRomOnlyAtThePolishLetters) {
  const char* latin2 = LetterTables[LAT];
  for (const Font& font : kFonts) {
    const uint8_t* rom = emu::RomFont(font.height);
    // Stops here on null, since the loop below computes addresses from this pointer.
    ASSERT_NE(rom, nullptr) << font.height;
    for (int code = 0; code < 256; ++code) {
      // ó is A2h in both code pages.
      const bool polish = code != 0xA2 && std::memchr(latin2, code, kPolishLetterCount) != nullptr;
      const uint8_t* ours = font.glyphs + code * font.height;
      const uint8_t* theirs = rom + code * font.height;
      // Compares two truths, so it fails both ways: when a Polish letter still has the ROM's
      // glyph, and when another code has lost it.
      EXPECT_EQ(std::memcmp(ours, theirs, font.height) != 0, polish)
          << font.height << " lines, code " << std::hex << code << ": " << Rows(ours, font.height)
          << " against " << Rows(theirs, font.height);
    }
  }
}

}  // namespace
}  // namespace docview
