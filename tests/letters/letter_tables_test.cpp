/*
 * Tests the two ways Polish letters are rewritten: byte for byte from one standard's table to
 * another's, and as a three-character overstrike sequence. Both rest on the tables sharing one
 * letter order, so position i means the same letter in each. The tables themselves are checked for
 * length and repeated codes, and two of them against iconv's code pages. ASC needs exceptions
 * throughout, because its Ż and Ź share the letter Z.
 */
#include "letters/letter_tables.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace docview {
namespace {

// The 18 letters in table order, as UTF-8.
constexpr const char* kLettersUtf8 = "ĄĆĘŁŃÓŚŻŹąćęłńóśżź";

// Takes the text by value, as ConvertLetters writes into the buffer it is given.
std::string Convert(std::string text, const char* source, const char* target) {
  ConvertLetters(text.data(), source, target);
  return text;
}

// `bytes` read in the code page `codePage`, as UTF-8.
std::string Decode(const char* codePage, const std::string& bytes) {
  // Failures come back as readable text, which matches no expected letters and so shows in the
  // test's message.
  iconv_t converter = iconv_open("UTF-8", codePage);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
  if (converter == reinterpret_cast<iconv_t>(-1)) return "no " + std::string(codePage);
  std::string in = bytes;
  // Four bytes is the longest UTF-8 character, so the output cannot run out of room; the unused
  // rest is cut off below.
  std::string out(bytes.size() * 4, '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  size_t inLeft = in.size();
  size_t outLeft = out.size();
  const size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) return "undecodable";
  out.resize(out.size() - outLeft);
  return out;
}

struct ConvertCase {
  const char* name;
  std::string text;
  const char* source;
  const char* target;
  std::string expected;
};

TEST(ConvertLetters, Cases) {
  // The d of Łódź is written \x64 because a plain d after \xA2 would be read as another hex digit
  // of the escape. In the DHN case 89h becomes 90h, which is also DHN's ż: only a single pass
  // keeps it from going on to 97h.
  const ConvertCase cases[] = {
      {"Łódź LAT to MAZ: d untouched, ó the same code in both", "\x9D\xA2\x64\xAB",
       LetterTables[LAT], LetterTables[MAZ], "\x9C\xA2\x64\xA6"},
      {"each byte looked at once: DHN ą ż to CFR (a second look gives 97 97)", "\x89\x90",
       LetterTables[DHN], LetterTables[CFR], "\x90\x97"},
      {"CSK keeps Ż Ź ż ź at 87h 88h A7h A8h", "\xBD\x8D\xBE\xAB", LetterTables[LAT],
       LetterTables[CSK], "\x87\x88\xA7\xA8"},
      {"ASC Z and z become Ż and ż", "\x5A\x7A", LetterTables[ASC], LetterTables[LAT], "\xBD\xBE"},
      {"LAT Ż and Ź both become Z", "\xBD\x8D", LetterTables[LAT], LetterTables[ASC], "ZZ"},
      {"box drawing stays, even where the target has letters", "\xDA\xC4\x9D\xB3",
       LetterTables[LAT], LetterTables[WIN], "\xDA\xC4\xA3\xB3"},
      {"a table to itself", "\x9D\xA2\x64\xAB", LetterTables[LAT], LetterTables[LAT],
       "\x9D\xA2\x64\xAB"},
      {"no letters of the source", "Lodz 123", LetterTables[LAT], LetterTables[MAZ], "Lodz 123"},
      {"empty text", "", LetterTables[LAT], LetterTables[MAZ], ""},
      {"tables of unequal length", "\x9D\xA2", LetterTables[LAT], "\x9C", "\x9D\xA2"},
  };
  for (const ConvertCase& c : cases) {
    EXPECT_EQ(Convert(c.text, c.source, c.target), c.expected) << c.name;
  }
}

TEST(ConvertLetters, EveryLetterReachesTheSameLetterOfEveryStandard) {
  for (int from = 0; from < kLetterStandardCount; ++from) {
    for (int to = 0; to < kLetterStandardCount; ++to) {
      std::string expected = LetterTables[to];
      if (from == ASC) {  // its Z and z name Ż and ż
        // Places 7 and 8 are Ż and Ź, 16 and 17 ż and ź. A Z from ASC matches place 7 first, so Ź
        // can only come out as the target's Ż.
        expected[8] = expected[7];
        expected[17] = expected[16];
      }
      EXPECT_EQ(Convert(LetterTables[from], LetterTables[from], LetterTables[to]), expected)
          << StandardAbbreviations[from] << " to " << StandardAbbreviations[to];
    }
  }
}

TEST(LetterTables, HoldEighteenLettersEach) {
  for (int standard = 0; standard < kLetterStandardCount; ++standard) {
    const char* table = LetterTables[standard];
    // The length must hold before the loop below indexes all the places.
    ASSERT_EQ(std::strlen(table), kPolishLetterCount) << StandardAbbreviations[standard];
    if (standard == ASC) continue;
    for (int i = 0; i < kPolishLetterCount; ++i) {
      // strchr finds the first occurrence, so a code already used at an earlier place gives a
      // pointer below table + i.
      EXPECT_EQ(std::strchr(table, table[i]), table + i)
          << StandardAbbreviations[standard] << " holds letter " << i << "'s code twice";
    }
  }
}

TEST(LetterTables, MatchThePublishedCodePages) {
  EXPECT_EQ(Decode("CP852", LetterTables[LAT]), kLettersUtf8);
  EXPECT_EQ(Decode("CP1250", LetterTables[WIN]), kLettersUtf8);
}

TEST(LetterTables, AsciiLettersAreTheBaseLettersOfTheOverstrikes) {
  for (int i = 0; i < kPolishLetterCount; ++i) {
    const char* sequence = OverstrikeSequences[i];
    // Base letter, backspace, accent: the printer strikes the third character over the first.
    EXPECT_EQ(std::strlen(sequence), 3u) << i;
    EXPECT_EQ(sequence[0], LetterTables[ASC][i]) << i;
    EXPECT_EQ(sequence[1], '\b') << i;
  }
}

struct OverstrikeCase {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(OverstrikeLetter, Cases) {
  const OverstrikeCase cases[] = {
      {"ł from Latin 2", "\x88", "l\b/"},
      {"Ż takes the hyphen, Ź the apostrophe", "\xBD", "Z\b-"},
      {"a plain l stays", "l", "l"},
      {"empty text", "", ""},
      {"the first letter and all after it are replaced", "a\x9D\xA2z", "aL\b/"},
  };
  for (const OverstrikeCase& c : cases) {
    char buffer[16] = {};
    // Copies the terminator too; the longest text here fits the 16 bytes with room for a sequence
    // to be written over its end.
    std::memcpy(buffer, c.text.c_str(), c.text.size() + 1);
    // The call must return the buffer it was given, changed or not. In the last case Ł at place 1
    // becomes three characters and the ó and z behind it are gone.
    EXPECT_EQ(OverstrikeLetter(buffer, LetterTables[LAT], OverstrikeSequences), buffer) << c.name;
    EXPECT_EQ(std::string(buffer), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace docview
