/*
 * Translates between the bytes of the single-byte encodings and Unicode, and finds ASCII text for
 * characters an encoding lacks. The constant code pages are merged with docview::LetterTables into
 * one table per set, all built at the first lookup that needs one and unchanged from then on.
 * CharacterOf reads such a table by code; CodeOf tries the Polish letters, then searches the same
 * data sorted by character. StandIn uses none of this, only two constant tables of its own, so a
 * caller can turn to it when CodeOf gives -1.
 */
#include "platform/emulated/character_sets.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "letters/letter_tables.h"
#include "platform/emulated/code_page_437.h"

namespace emu {

namespace {

// The upper halves of the code pages, sixteen codes a line; FFFD where a
// code page defines nothing. ISO-8859-2's 80h..9Fh are the C1 controls.
// clang-format off
constexpr std::array<uint16_t, 128> kCodePage852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 80
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 90
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C0
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D0
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E0
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F0
};

// Five codes are undefined here (81h, 83h, 88h, 90h and 98h), so FFFD occurs more than once and
// has no single code to go back to; CodeOf turns it away before searching.
constexpr std::array<uint16_t, 128> kCodePage1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 80
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 90
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F0
};

// Starts at A0h, not 80h, so the index is the code less A0h: B1h is entry 11h, U+0105.
constexpr std::array<uint16_t, 96> kIso88592 = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A0
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F0
};

// clang-format on

constexpr uint8_t kFirstUpperCode = 0x80;
constexpr uint8_t kFirstIsoTableCode = 0xA0;
constexpr uint16_t kUpperCodes = 128;
constexpr uint16_t kSingleByteSets = 8;  // every encoding but UTF-8

// A Latin letter's plain form, U+00C0 to U+017F; '*' for the two-letter
// forms below, '?' for a character that is not a letter.
constexpr char32_t kFirstPlainLatin = U'\u00C0';
// Indexed by the distance from U+00C0: U+0142 is entry 130, the third of the U+0140 row, 'l'. Each
// '*' needs its own row in kStandIns, or StandIn finds nothing for that character.
constexpr char kPlainLatin[] =
    "AAAAAA*CEEEEIIII"   // U+00C0 ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ
    "DNOOOOOxOUUUUY**"   // U+00D0 ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß
    "aaaaaa*ceeeeiiii"   // U+00E0 àáâãäåæçèéêëìíîï
    "dnooooo?ouuuuy*y"   // U+00F0 ðñòóôõö÷øùúûüýþÿ
    "AaAaAaCcCcCcCcDd"   // U+0100 ĀāĂăĄąĆćĈĉĊċČčĎď
    "DdEeEeEeEeEeGgGg"   // U+0110 ĐđĒēĔĕĖėĘęĚěĜĝĞğ
    "GgGgHhHhIiIiIiIi"   // U+0120 ĠġĢģĤĥĦħĨĩĪīĬĭĮį
    "Ii**JjKkkLlLlLlL"   // U+0130 İıĲĳĴĵĶķĸĹĺĻļĽľĿ
    "lLlNnNnNn*NnOoOo"   // U+0140 ŀŁłŃńŅņŇňŉŊŋŌōŎŏ
    "Oo**RrRrRrSsSsSs"   // U+0150 ŐőŒœŔŕŖŗŘřŚśŜŝŞş
    "SsTtTtTtUuUuUuUu"   // U+0160 ŠšŢţŤťŦŧŨũŪūŬŭŮů
    "UuUuWwYyYZzZzZzs";  // U+0170 ŰűŲųŴŵŶŷŸŹźŻżŽžſ
// sizeof counts the closing NUL, hence the 1 taken off: twelve rows of sixteen are 192, and C0h +
// 192 is 180h. A row one character short would shift the plain form of every later letter; the
// assertion stops the build instead.
constexpr char32_t kEndPlainLatin = kFirstPlainLatin + sizeof kPlainLatin - 1;
static_assert(kEndPlainLatin == U'\u0180');

struct StandInEntry {
  char32_t character;
  // An empty text is an answer too: the character is simply left out.
  const char* text;
};

// Sorted by character: the letters written with two, then the marks of
// typesetting that plain text writes with ASCII.
constexpr StandInEntry kStandIns[] = {
    {U'\u00AB', "\""}, {U'\u00BB', "\""},  {U'\u00C6', "AE"},   {U'\u00DE', "TH"},
    {U'\u00DF', "ss"}, {U'\u00E6', "ae"},  {U'\u00FE', "th"},   {U'\u0132', "IJ"},
    {U'\u0133', "ij"}, {U'\u0149', "'n"},  {U'\u0152', "OE"},   {U'\u0153', "oe"},
    {U'\u2000', " "},  {U'\u2001', " "},   {U'\u2002', " "},    {U'\u2003', " "},
    {U'\u2004', " "},  {U'\u2005', " "},   {U'\u2006', " "},    {U'\u2007', " "},
    {U'\u2008', " "},  {U'\u2009', " "},   {U'\u200A', " "},    {U'\u200B', ""},
    {U'\u200C', ""},   {U'\u200D', ""},    {U'\u2010', "-"},    {U'\u2011', "-"},
    {U'\u2012', "-"},  {U'\u2013', "-"},   {U'\u2014', "-"},    {U'\u2015', "-"},
    {U'\u2018', "'"},  {U'\u2019', "'"},   {U'\u201A', "'"},    {U'\u201B', "'"},
    {U'\u201C', "\""}, {U'\u201D', "\""},  {U'\u201E', "\""},   {U'\u201F', "\""},
    {U'\u2022', "*"},  {U'\u2026', "..."}, {U'\u202F', " "},    {U'\u2032', "'"},
    {U'\u2033', "\""}, {U'\u2039', "<"},   {U'\u203A', ">"},    {U'\u205F', " "},
    {U'\u2060', ""},   {U'\u20AC', "EUR"}, {U'\u2122', "(TM)"}, {U'\u2212', "-"},
    {U'\u3000', " "},  {U'\uFEFF', ""},
};

constexpr bool SortedByCharacter() {
  for (size_t i = 1; i < std::size(kStandIns); ++i) {
    if (kStandIns[i - 1].character >= kStandIns[i].character) return false;
  }
  return true;
}
static_assert(SortedByCharacter());

// The LAT row serves as the reference: its byte is decoded through code page 852, so an index must
// mean the same letter in every row of LetterTables, and the LAT bytes must be 80h or above.
char32_t PolishLetter(uint16_t index) {
  // By way of uint8_t, because where char is signed a byte such as A5h would read as -91 and give
  // a negative index.
  const auto code = static_cast<uint8_t>(docview::LetterTables[docview::LAT][index]);
  return kCodePage852[code - kFirstUpperCode];
}

// The code page a set was made from, for a code of 80h or above.
char32_t BaseCharacter(Encoding set, uint8_t code) {
  switch (set) {
    case Encoding::LAT:
      return kCodePage852[code - kFirstUpperCode];
    case Encoding::WIN:
      return kCodePage1250[code - kFirstUpperCode];
    case Encoding::Iso88592:
      return code < kFirstIsoTableCode ? code : kIso88592[code - kFirstIsoTableCode];
    // MAZ, DHN, CSK, CFR and MVX come here, and so would a new encoding without a case of its own.
    default:
      return Cp437Character(code);
  }
}

// A single-byte set's upper half, and the same sorted by character for the
// way back.
struct SetTable {
  std::array<char32_t, kUpperCodes> upper{};
  std::array<std::pair<char32_t, uint8_t>, kUpperCodes> byCharacter{};
};

SetTable MakeSetTable(Encoding set) {
  SetTable table;
  for (uint16_t i = 0; i < kUpperCodes; ++i) {
    table.upper[i] = BaseCharacter(set, static_cast<uint8_t>(kFirstUpperCode + i));
  }
  // The letters replace what the code page had at their codes; a character displaced this way can
  // be encoded only if it stands at another code too. For LAT nothing changes, as each letter is
  // decoded from the very byte it is written to.
  if (IsLetterStandard(set)) {
    const char* letters = docview::LetterTables[static_cast<uint8_t>(set)];
    for (uint16_t i = 0; i < docview::kPolishLetterCount; ++i) {
      table.upper[static_cast<uint8_t>(letters[i]) - kFirstUpperCode] = PolishLetter(i);
    }
  }
  // Only once the letters are in place, or the way back would still offer the characters they
  // displaced.
  for (uint16_t i = 0; i < kUpperCodes; ++i) {
    table.byCharacter[i] = {table.upper[i], static_cast<uint8_t>(kFirstUpperCode + i)};
  }
  // Pairs compare by character, then by code, so a character held at two codes comes first with
  // the lower one.
  std::sort(table.byCharacter.begin(), table.byCharacter.end());
  return table;
}

const SetTable& TableOf(Encoding set) {
  static const std::array<SetTable, kSingleByteSets> tables = [] {
    std::array<SetTable, kSingleByteSets> made;
    // Relies on the values 0 to 7 being the single-byte sets. Utf8 is 8 and has no table, so a new
    // single-byte set must go before it and be counted in kSingleByteSets.
    for (uint16_t i = 0; i < kSingleByteSets; ++i) made[i] = MakeSetTable(static_cast<Encoding>(i));
    return made;
  }();
  return tables[static_cast<uint8_t>(set)];
}

}  // namespace

char32_t CharacterOf(Encoding set, uint8_t code) {
  if (code < kFirstUpperCode) return code;
  // For ISO-8859-2's B1h this is entry 31h, which MakeSetTable filled with U+0105.
  return TableOf(set).upper[code - kFirstUpperCode];
}

int CodeOf(Encoding set, char32_t character) {
  if (character < kFirstUpperCode) return static_cast<int>(character);
  // The tables hold this character at their undefined codes, so a search would find one and
  // return, for Windows 1250, a byte that means nothing.
  if (character == kReplacementCharacter) return -1;
  if (IsLetterStandard(set)) {
    // A DOS standard's base may hold a Polish letter at another code too (ó).
    for (uint16_t i = 0; i < docview::kPolishLetterCount; ++i) {
      // Tried before the sorted table, which would give the lower of two codes. Code page 437 has
      // ó at A2h, and that need not be the standard's own code for it.
      if (PolishLetter(i) == character) {
        return static_cast<uint8_t>(docview::LetterTables[static_cast<uint8_t>(set)][i]);
      }
    }
  }
  const auto& byCharacter = TableOf(set).byCharacter;
  // Code 0 sorts before every real code, so the search stops at the character's first pair. U+0105
  // in ISO-8859-2 stops at the pair with B1h, and 177 is returned.
  const auto found = std::lower_bound(byCharacter.begin(), byCharacter.end(),
                                      std::pair<char32_t, uint8_t>{character, 0});
  if (found == byCharacter.end() || found->first != character) return -1;
  return found->second;
}

// The text views constant data, so it stays valid, but a one-letter view is not NUL-terminated:
// use its length. When the result is false, the text is left as it was.
bool StandIn(char32_t character, std::string_view& text) {
  if (character >= kFirstPlainLatin && character < kEndPlainLatin) {
    const char* plain = &kPlainLatin[character - kFirstPlainLatin];
    // Final, with no search of kStandIns: of this range only U+00F7, the division sign, is marked
    // so. A '*' falls through to the search.
    if (*plain == '?') return false;
    if (*plain != '*') {
      text = std::string_view(plain, 1);
      return true;
    }
  }
  const auto found =
      std::lower_bound(std::begin(kStandIns), std::end(kStandIns), character,
                       [](const StandInEntry& entry, char32_t c) { return entry.character < c; });
  if (found == std::end(kStandIns) || found->character != character) return false;
  text = found->text;
  return true;
}

}  // namespace emu
