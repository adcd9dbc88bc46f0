// Letter standards: the code pages that differ only in where they put the 18
// Polish letters, the codes each one gives them, and the conversions between
// two standards. A letter's index (0..17, in the order Ą Ć Ę Ł Ń Ó Ś Ż Ź
// ą ć ę ł ń ó ś ż ź) is what links the tables.
//
// Records: neither.
#pragma once

#include <cstdint>

#include "records/letter_standard.h"

namespace docview {

constexpr uint16_t kPolishLetterCount = 18;
// The standards that have a letter table: all but Overstrike.
constexpr uint16_t kLetterStandardCount = 8;
// A screen shows any of them; a document is never written in ASC.
constexpr uint16_t kDisplayStandardCount = kLetterStandardCount;
constexpr uint16_t kDocumentStandardCount = ASC;

// One standard's codes for the 18 letters, NUL-terminated.
using LetterTable = char[kPolishLetterCount + 1];

extern const LetterTable LetterTables[kLetterStandardCount];
// Per letter: base letter, backspace (08h), accent, NUL.
extern const char* const OverstrikeSequences[kPolishLetterCount];
// "LAT", "MAZ", ... as the status line shows them.
extern const char* const StandardAbbreviations[kLetterStandardCount];

// Replaces, in place, every byte of `text` that is a letter of `source` by the
// same letter of `target`; every other byte stays. Each byte is looked at
// once, so a byte just written is never converted again. A table that holds
// a byte twice (ASC's Z and z) gives the first letter. Tables of unequal
// length leave the text alone. Returns `text`.
char* ConvertLetters(char* text, const char* source, const char* target);

// Replaces the first letter of `source` in `text`, and everything after it,
// by that letter's entry of `sequences` (the text's buffer needs room for
// three more bytes). A text without such a letter stays. Returns `text`.
char* OverstrikeLetter(char* text, const char* source, const char* const* sequences);

}  // namespace docview
