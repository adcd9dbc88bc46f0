// Names what the character generator draws by looking its glyphs up among
// the fonts this PC knows: the ROM's code page 437 glyphs and the viewer's
// Polish letters. A screen capture names every cell, so each height gets a
// table from glyph to character, built the first time it is needed.
#include "platform/emulated/font_catalogue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/emulated/code_page_437.h"
#include "platform/emulated/letter_glyphs.h"
#include "platform/emulated/rom_font.h"

namespace emu {

namespace {

// A glyph's scan lines, the unused ones zero.
using GlyphKey = std::array<uint8_t, kGlyphSlotBytes>;

// Eight bytes at a time: the table of a height is built from 290 glyphs
// at the first look at a screen, part of every start-up.
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& key) const {
    uint64_t hash = 0;
    for (size_t at = 0; at < key.size(); at += sizeof(uint64_t)) {
      uint64_t word = 0;
      std::memcpy(&word, key.data() + at, sizeof word);
      hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
      hash ^= hash >> 29;
    }
    return hash;
  }
};

struct KnownGlyphs {
  const uint8_t* rom = nullptr;  // 256 glyphs of the height
  const LetterGlyph* letters = nullptr;
  std::unordered_map<GlyphKey, char32_t, GlyphKeyHash> characters;
};

GlyphKey KeyOf(const uint8_t* rows, uint16_t height) {
  GlyphKey key{};
  std::memcpy(key.data(), rows, height);
  return key;
}

// The known glyphs of `height`; nullptr for a height the ROM has no font for.
const KnownGlyphs* KnownGlyphsOf(uint16_t height) {
  static std::unordered_map<uint16_t, KnownGlyphs> byHeight;
  const auto found = byHeight.find(height);
  if (found != byHeight.end()) return &found->second;
  const uint8_t* rom = RomFont(height);
  if (rom == nullptr) return nullptr;
  KnownGlyphs& known = byHeight[height];
  known.rom = rom;
  known.letters = BuiltInLetters(height);
  known.characters.reserve(256 + kBuiltInLetterCount);
  for (uint16_t code = 0; code < 256; ++code) {
    known.characters.emplace(KeyOf(rom + code * height, height),
                             Cp437Character(static_cast<uint8_t>(code)));
  }
  for (uint16_t i = 0; known.letters != nullptr && i < kBuiltInLetterCount; ++i) {
    known.characters.emplace(KeyOf(known.letters[i].rows, height), known.letters[i].letter);
  }
  return &known;
}

const uint8_t* SlotOf(const Adapter& adapter, uint8_t code) {
  return &adapter.glyphs[code * kGlyphSlotBytes];
}

bool IsBlank(const uint8_t* rows, uint16_t height) {
  for (uint16_t row = 0; row < height; ++row) {
    if (rows[row] != 0) return false;
  }
  return true;
}

// The glyph the built-in font of the height has at `code`.
const uint8_t* BuiltInGlyph(const KnownGlyphs& known, uint8_t code, uint16_t height) {
  for (uint16_t i = 0; known.letters != nullptr && i < kBuiltInLetterCount; ++i) {
    if (known.letters[i].code == code) return known.letters[i].rows;
  }
  return known.rom + code * height;
}

}  // namespace

char32_t GlyphCharacter(const Adapter& adapter, uint8_t code) {
  // An adapter whose ROM this PC does not know shows its own code page.
  if (!adapter.glyphsKnown) return Cp437Character(code);
  const uint16_t height = adapter.charHeight;
  const uint8_t* rows = SlotOf(adapter, code);
  if (IsBlank(rows, height)) return U' ';
  const KnownGlyphs* known = KnownGlyphsOf(height);
  if (known == nullptr) return U'\uFFFD';
  const auto found = known->characters.find(KeyOf(rows, height));
  return found == known->characters.end() ? U'\uFFFD' : found->second;
}

GlyphCharacters CharactersOfGlyphs(const Adapter& adapter) {
  GlyphCharacters characters{};
  for (size_t code = 0; code < characters.size(); ++code) {
    characters[code] = GlyphCharacter(adapter, static_cast<uint8_t>(code));
  }
  return characters;
}

const GlyphCharacters& GlyphTable::Of(const Adapter& adapter) {
  if (!built_ || generatorChanges_ != adapter.generatorChanges) {
    characters_ = CharactersOfGlyphs(adapter);
    generatorChanges_ = adapter.generatorChanges;
    built_ = true;
  }
  return characters_;
}

FontSet IdentifyFontSet(const Adapter& adapter) {
  if (!adapter.glyphsKnown) return FontSet::Rom;  // nothing loaded over the adapter's own font
  const uint16_t height = adapter.charHeight;
  const KnownGlyphs* known = KnownGlyphsOf(height);
  if (known == nullptr) return FontSet::Other;
  bool rom = true;
  bool builtIn = known->letters != nullptr;
  for (uint16_t code = 0; code < 256 && (rom || builtIn); ++code) {
    const uint8_t* rows = SlotOf(adapter, static_cast<uint8_t>(code));
    rom = rom && std::memcmp(rows, known->rom + code * height, height) == 0;
    builtIn = builtIn && std::memcmp(rows, BuiltInGlyph(*known, static_cast<uint8_t>(code), height),
                                     height) == 0;
  }
  if (rom) return FontSet::Rom;
  return builtIn ? FontSet::BuiltIn : FontSet::Other;
}

int16_t CodeForCharacter(const Adapter& adapter, char32_t character) {
  for (int16_t code = 0; code < 256; ++code) {
    if (GlyphCharacter(adapter, static_cast<uint8_t>(code)) == character) return code;
  }
  return -1;
}

}  // namespace emu
