// The encodings a document may come in, and the character each of their
// bytes stands for. Each letter standard is the code page it was made from
// with the 18 Polish letters at its own codes: Latin 2 is code page 852,
// Windows 1250 code page 1250, and Mazovia, DHN, CSK, Cyfromat and
// Microvex are code page 437 (which is also what docview's font draws at
// every code that is not a Latin 2 letter). ISO-8859-2 is the Unix Latin 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace emu {

// The first seven are numbered as docview::LetterStandard.
enum class Encoding : uint8_t { LAT = 0, MAZ, DHN, CSK, CFR, MVX, WIN, Iso88592, Utf8 };

constexpr bool IsLetterStandard(Encoding encoding) {
  return encoding <= Encoding::WIN;
}

// What a code page has no character for decodes as.
constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The character byte `code` stands for in the single-byte `set` (any
// encoding but UTF-8): the byte itself below 80h, the C1 controls of
// ISO-8859-2 as themselves, kReplacementCharacter where the code page
// defines nothing.
char32_t CharacterOf(Encoding set, uint8_t code);

// The byte of the single-byte `set` for `character`, or -1 when the set
// has none. A Polish letter is always the standard's letter code.
int CodeOf(Encoding set, char32_t character);

// The plain ASCII that stands in for `character` where an encoding lacks
// it, in `text`: the typographic quotes, dashes, ellipsis and spaces, a
// Latin letter without its accent, "" for the marks that show nothing (a
// byte order mark); false when nothing does.
bool StandIn(char32_t character, std::string_view& text);

}  // namespace emu
