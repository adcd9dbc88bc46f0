#include "letters/letter_tables.h"

#include <cstring>

namespace docview {

// The letters' codes, one string a standard, in the letter order
//  Ą   Ć   Ę   Ł   Ń   Ó   Ś   Ż   Ź   ą   ć   ę   ł   ń   ó   ś   ż   ź
constexpr LetterTable LetterTables[kLetterStandardCount] = {
    "\xA4\x8F\xA8\x9D\xE3\xE0\x97\xBD\x8D\xA5\x86\xA9\x88\xE4\xA2\x98\xBE\xAB",  // LAT
    "\x8F\x95\x90\x9C\xA5\xA3\x98\xA1\xA0\x86\x8D\x91\x92\xA4\xA2\x9E\xA7\xA6",  // MAZ
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91",  // DHN
    // CSK puts Ż before Ź (87h, 88h; A7h, A8h), as the CSK standard itself does.
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8",  // CSK
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x90\x91\x92\x93\x94\x95\x96\x97\x98",  // CFR
    "\x8F\x80\x90\x9C\xA5\x93\x98\x92\x9D\xA0\x9B\x82\x9F\xA4\xA2\x87\x91\xA8",  // MVX
    "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F",  // WIN
    "ACELNOSZZacelnoszz",                                                        // ASC
};
static_assert(sizeof LetterTables == kLetterStandardCount * (kPolishLetterCount + 1));

// Base letter, backspace, accent: comma for the ogonek, apostrophe for the
// acute, slash for the stroke of Ł, hyphen for the dot of Ż.
constexpr const char* OverstrikeSequences[kPolishLetterCount] = {
    "A\b,", "C\b'", "E\b,", "L\b/", "N\b'", "O\b'", "S\b'", "Z\b-", "Z\b'",  // Ą..Ź
    "a\b,", "c\b'", "e\b,", "l\b/", "n\b'", "o\b'", "s\b'", "z\b-", "z\b'",  // ą..ź
};

constexpr const char* StandardAbbreviations[kLetterStandardCount] = {
    "LAT", "MAZ", "DHN", "CSK", "CFR", "MVX", "WIN", "ASC",
};

char* ConvertLetters(char* text, const char* source, const char* target) {
  if (std::strlen(source) != std::strlen(target)) return text;
  char* at = text;
  while ((at = std::strpbrk(at, source)) != nullptr) {
    *at = target[std::strchr(source, *at) - source];
    ++at;  // never look at the byte just written again
  }
  return text;
}

char* OverstrikeLetter(char* text, const char* source, const char* const* sequences) {
  char* letter = std::strpbrk(text, source);
  if (letter == nullptr) return text;
  const char* sequence = sequences[std::strchr(source, *letter) - source];
  std::memcpy(letter, sequence, std::strlen(sequence) + 1);
  return text;
}

}  // namespace docview
