#include "letters/standard_detector.h"

#include <cstring>

#include "letters/letter_tables.h"

namespace docview {
namespace {

// The single-byte standards a sample is weighed against: the seven document
// standards, then ISO-8859-2, in the order of DetectedStandard.
constexpr uint16_t kSingleByteCount = 8;
constexpr uint16_t kIso = 7;
constexpr LetterTable kIsoLetters =
    "\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAF\xAC\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBF\xBC";

const char* LettersOf(uint16_t standard) {
  return standard == kIso ? kIsoLetters : LetterTables[standard];
}

// What a byte 80h-FFh is in a standard. Each kind has its cost, in quarter
// bits, of a sample holding one: the rarer in Polish texts of that standard,
// the dearer. A Polish letter costs by its own frequency instead.
enum ByteKind : uint8_t {
  Capital,  // Polish capital letter
  Small,    // Polish small letter
  Box,      // box drawing and blocks of the DOS code pages
  Mark,     // typographic marks and the no-break space
  Other,    // any other letter or sign
  Control,  // C1 controls and unassigned codes: no text holds them
};
constexpr uint8_t kKindCost[] = {0, 0, 24, 24, 36, 64};

// A Polish letter's cost: four times -log2 of its share among the Polish
// letters of Polish text, in the order of the letter tables.
constexpr uint8_t kLetterCost[kPolishLetterCount] = {
    40, 41, 32, 25, 38, 34, 31, 28, 43,  // Ą Ć Ę Ł Ń Ó Ś Ż Ź
    10, 15, 12, 11, 19, 13, 12, 11, 29,  // ą ć ę ł ń ó ś ż ź
};

// Where in the text a byte stands, by the ASCII letters beside it: a capital
// rarely follows a small letter, a small letter rarely stands between
// capitals, and box drawing is rarely part of a word.
enum Surroundings : uint8_t {
  Apart,            // no ASCII letter before it, or one capital only on one side
  AfterSmall,       // a small ASCII letter just before it
  BetweenCapitals,  // an ASCII capital on each side
};
constexpr uint16_t kSurroundingsCount = 3;
constexpr uint8_t kSurroundingsCost[][kSurroundingsCount] = {
    {0, 36, 0},   // Capital
    {0, 0, 36},   // Small
    {0, 16, 16},  // Box
    {0, 0, 0},    // Mark
    {0, 0, 0},    // Other
    {0, 0, 0},    // Control
};

// The marks of Windows 1250 that Polish texts use: „ … ‹ ‘ ’ “ ” • – — ›, and
// no-break space, § « ° ».
constexpr const char* kWindowsMarks =
    "\x84\x85\x8B\x91\x92\x93\x94\x95\x96\x97\x9B\xA0\xA7\xAB\xB0\xBB";
constexpr const char* kWindowsUnassigned = "\x81\x83\x88\x90\x98";
// No-break space, § and ° of ISO-8859-2.
constexpr const char* kIsoMarks = "\xA0\xA7\xB0";
// Code page 852's letters among B0h-DFh, where code page 437 has box drawing
// only.
constexpr const char* kLatin2LettersAmongBoxes =
    "\xB5\xB6\xB7\xB8\xC6\xC7\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xDD\xDE";

// `byte` is never 0 here, so the set's terminator cannot match.
bool Holds(const char* set, uint8_t byte) {
  return std::strchr(set, byte) != nullptr;
}

// -1 when the byte is not one of the standard's Polish letters.
int16_t LetterIndex(uint16_t standard, uint8_t byte) {
  const char* letters = LettersOf(standard);
  const void* at = std::memchr(letters, byte, kPolishLetterCount);
  return at == nullptr ? -1 : static_cast<int16_t>(static_cast<const char*>(at) - letters);
}

ByteKind NonLetterKind(uint16_t standard, uint8_t byte) {
  if (standard == static_cast<uint16_t>(WIN)) {
    if (Holds(kWindowsUnassigned, byte)) return Control;
    return Holds(kWindowsMarks, byte) ? Mark : Other;
  }
  if (standard == kIso) {
    if (byte < 0xA0) return Control;
    return Holds(kIsoMarks, byte) ? Mark : Other;
  }
  if (byte < 0xB0 || byte > 0xDF) return Other;
  return standard == static_cast<uint16_t>(LAT) && Holds(kLatin2LettersAmongBoxes, byte) ? Other
                                                                                         : Box;
}

uint16_t ByteCost(uint16_t standard, uint8_t byte, uint16_t surroundings) {
  const int16_t letter = LetterIndex(standard, byte);
  if (letter < 0) {
    const ByteKind kind = NonLetterKind(standard, byte);
    return kKindCost[kind] + kSurroundingsCost[kind][surroundings];
  }
  const ByteKind kind = letter < kPolishLetterCount / 2 ? Capital : Small;
  return kLetterCost[letter] + kSurroundingsCost[kind][surroundings];
}

// How often each byte 80h-FFh occurs in the sample, in each surroundings.
// A count stops at its limit, which only a sample of one byte repeated
// reaches.
struct HighByteCounts {
  uint16_t count[kSurroundingsCount][128];
  uint32_t total;
};

bool IsCapital(uint8_t byte) {
  return byte >= 'A' && byte <= 'Z';
}
bool IsSmall(uint8_t byte) {
  return byte >= 'a' && byte <= 'z';
}

Surroundings SurroundingsAt(const uint8_t* sample, uint32_t length, uint32_t i) {
  const uint8_t before = i > 0 ? sample[i - 1] : 0;
  const uint8_t after = i + 1 < length ? sample[i + 1] : 0;
  if (IsSmall(before)) return AfterSmall;
  return IsCapital(before) && IsCapital(after) ? BetweenCapitals : Apart;
}

void CountHighBytes(const uint8_t* sample, uint32_t length, HighByteCounts& counts) {
  std::memset(&counts, 0, sizeof counts);
  for (uint32_t i = 0; i < length; ++i) {
    if (sample[i] < 0x80) continue;
    uint16_t& count = counts.count[SurroundingsAt(sample, length, i)][sample[i] - 0x80];
    if (count != 0xFFFF) ++count;
    ++counts.total;
  }
}

uint32_t SampleCost(const HighByteCounts& counts, uint16_t standard) {
  uint32_t cost = 0;
  for (uint16_t where = 0; where < kSurroundingsCount; ++where) {
    for (uint16_t b = 0; b < 128; ++b) {
      const uint32_t count = counts.count[where][b];
      if (count != 0) cost += count * ByteCost(standard, static_cast<uint8_t>(b + 0x80), where);
    }
  }
  return cost;
}

bool HoldsLetterOf(const HighByteCounts& counts, uint16_t standard) {
  const char* letters = LettersOf(standard);
  for (uint16_t where = 0; where < kSurroundingsCount; ++where) {
    for (uint16_t i = 0; i < kPolishLetterCount; ++i) {
      if (counts.count[where][static_cast<uint8_t>(letters[i]) - 0x80] != 0) return true;
    }
  }
  return false;
}

// What a reading of the sample as UTF-8 finds: the multibyte characters and
// the bytes that fit no character. A sample may start or stop inside a
// character: neither end counts against it.
struct Utf8Reading {
  uint32_t characters;
  uint32_t errors;
};

// The length of the character a byte starts (0: no character starts with
// it), and the range its second byte must be in, which rules out overlong
// forms, surrogates and code points past 10FFFFh.
struct Utf8Lead {
  uint8_t length;
  uint8_t secondLow;
  uint8_t secondHigh;
};

Utf8Lead LeadOf(uint8_t byte) {
  if (byte < 0xC2) return {0, 0, 0};
  if (byte < 0xE0) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte < 0xF0) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The number of bytes of a valid character at `at` (0: none); a character cut
// off by the end of the sample counts as valid.
uint32_t Utf8CharacterLength(const uint8_t* at, uint32_t left) {
  Utf8Lead lead = LeadOf(at[0]);
  if (lead.length == 0) return 0;
  if (left > 1 && (at[1] < lead.secondLow || at[1] > lead.secondHigh)) return 0;
  for (uint32_t i = 2; i < lead.length && i < left; ++i) {
    if (!IsContinuation(at[i])) return 0;
  }
  return lead.length < left ? lead.length : left;
}

Utf8Reading ReadUtf8(const uint8_t* sample, uint32_t length) {
  Utf8Reading reading = {0, 0};
  uint32_t i = 0;
  while (i < length && i < 3 && IsContinuation(sample[i])) ++i;  // the end of a cut character
  while (i < length) {
    if (sample[i] < 0x80) {
      ++i;
      continue;
    }
    uint32_t bytes = Utf8CharacterLength(sample + i, length - i);
    if (bytes == 0) {
      ++reading.errors;
      ++i;
    } else {
      ++reading.characters;
      i += bytes;
    }
  }
  return reading;
}

// A sample is UTF-8 when it holds a multibyte character and next to no byte
// that fits none: a text in a single-byte standard breaks the rules at
// almost every letter.
bool LooksLikeUtf8(const Utf8Reading& reading) {
  return reading.characters > 0 && reading.errors * 16 <= reading.characters;
}

}  // namespace

DetectedStandard DetectLetterStandard(const uint8_t* sample, uint32_t length) {
  if (length > kDetectionSampleBytes) length = kDetectionSampleBytes;
  if (LooksLikeUtf8(ReadUtf8(sample, length))) return DetectedStandard::Utf8;
  HighByteCounts counts;
  CountHighBytes(sample, length, counts);
  if (counts.total == 0) return DetectedStandard::NoPolishLetters;
  uint16_t best = 0;
  uint32_t bestCost = SampleCost(counts, 0);
  for (uint16_t standard = 1; standard < kSingleByteCount; ++standard) {
    uint32_t cost = SampleCost(counts, standard);
    if (cost < bestCost) {
      best = standard;
      bestCost = cost;
    }
  }
  // None of the letters of the best document standard: every standard shows
  // the sample alike.
  if (best != kIso && !HoldsLetterOf(counts, best)) return DetectedStandard::NoPolishLetters;
  return static_cast<DetectedStandard>(best);
}

}  // namespace docview
