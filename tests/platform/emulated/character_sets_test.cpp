#include "platform/emulated/character_sets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "docview-sim/sim.h"
#include "letters/letter_tables.h"
#include "support/code_pages.h"

namespace emu {
namespace {

// The Polish letters in the order of the letter tables.
constexpr char32_t kLetters[] = U"ĄĆĘŁŃÓŚŻŹąćęłńóśżź";

std::string Utf8Of(char32_t character) {
  return sim::Utf8(std::u32string(1, character));
}

struct SetCase {
  Encoding set;
  const char* codePage;  // as the C library's iconv names the code page it was made from
};

constexpr SetCase kSets[] = {
    {Encoding::LAT, "CP852"},  {Encoding::MAZ, "CP437"},           {Encoding::DHN, "CP437"},
    {Encoding::CSK, "CP437"},  {Encoding::CFR, "CP437"},           {Encoding::MVX, "CP437"},
    {Encoding::WIN, "CP1250"}, {Encoding::Iso88592, "ISO-8859-2"},
};

// Every upper code of every set is its letter or its code page's character,
// by the C library's own tables, and leads back to itself, but where the
// standard has the character at its letter code too (ó at A2h of the DOS
// standards).
TEST(CharacterSets, EachCodeIsItsLetterOrItsCodePagesCharacter) {
  for (const SetCase& c : kSets) {
    const char* letters =
        IsLetterStandard(c.set) ? docview::LetterTables[static_cast<uint8_t>(c.set)] : "";
    for (int code = 0x80; code < 0x100; ++code) {
      SCOPED_TRACE(std::string(c.codePage) + " " + std::to_string(code));
      const char* letter = std::strchr(letters, code);
      const std::string base =
          testing_support::FromCodePage(std::string(1, static_cast<char>(code)), c.codePage);
      const char32_t character = CharacterOf(c.set, static_cast<uint8_t>(code));
      if (letter != nullptr) {
        EXPECT_EQ(character, kLetters[letter - letters]);
      } else if (base == "undecodable") {
        EXPECT_EQ(character, kReplacementCharacter);
      } else {
        EXPECT_EQ(Utf8Of(character), base);
      }
      if (character == kReplacementCharacter) continue;
      // Back to itself, or, for a Polish letter a DOS code page also has
      // (ó at A2h), to the standard's letter code.
      const int back = CodeOf(c.set, character);
      EXPECT_TRUE(back == code || (back > 0 && std::strchr(letters, back) != nullptr)) << back;
    }
  }
}

TEST(CharacterSets, ThePolishLettersAreTheStandardsLetterCodes) {
  for (uint8_t standard = docview::LAT; standard <= docview::WIN; ++standard) {
    for (uint16_t i = 0; i < docview::kPolishLetterCount; ++i) {
      EXPECT_EQ(CodeOf(static_cast<Encoding>(standard), kLetters[i]),
                static_cast<uint8_t>(docview::LetterTables[standard][i]));
    }
  }
  EXPECT_EQ(CodeOf(Encoding::LAT, U'ą'), 0xA5);
  EXPECT_EQ(CodeOf(Encoding::LAT, U'日'), -1);
  EXPECT_EQ(CodeOf(Encoding::WIN, kReplacementCharacter), -1);
  EXPECT_EQ(CodeOf(Encoding::MAZ, U'\n'), '\n');
}

TEST(CharacterSets, StandInsAreAsciiOrNothing) {
  const struct {
    char32_t character;
    const char* standIn;  // nullptr: none
  } cases[] = {
      {U'“', "\""},    {U'„', "\""},  {U'–', "-"},      {U'—', "-"},     {U'…', "..."},
      {U'’', "'"},     {U'á', "a"},   {U'Č', "C"},      {U'ß', "ss"},    {U'Œ', "OE"},
      {U'\uFEFF', ""}, {U'€', "EUR"}, {U'日', nullptr}, {U'÷', nullptr}, {U'╤', nullptr},
  };
  for (const auto& c : cases) {
    std::string_view text;
    const bool found = StandIn(c.character, text);
    EXPECT_EQ(found, c.standIn != nullptr) << Utf8Of(c.character);
    if (found) {
      EXPECT_EQ(text, c.standIn) << Utf8Of(c.character);
    }
  }
}

}  // namespace
}  // namespace emu
