#include "letters/standard_detector.h"

#include <cstring>

#include "letters/letter_contexts.h"
#include "letters/letter_tables.h"

// Each single-byte standard is a way of reading the sample's bytes 80h-FFh:
// as Polish letters, box drawing, typographic marks, other signs, or codes no
// text holds. Every reading of a byte has a cost, in quarter bits: how rare
// that byte is in Polish text of that standard, in the place where it
// stands. The standard whose reading of the whole sample costs least wins.
namespace docview {
namespace {

// The single-byte standards, in the order of DetectedStandard: the seven
// document standards, then ISO-8859-2.
constexpr uint16_t kSingleByteCount = 8;
constexpr uint16_t kIso = static_cast<uint16_t>(DetectedStandard::Iso88592);
static_assert(static_cast<int>(DetectedStandard::LAT) == LAT &&
              static_cast<int>(DetectedStandard::WIN) == WIN && kIso == WIN + 1);
constexpr LetterTable kIsoLetters =
    "\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAF\xAC\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBF\xBC";

const char* LettersOf(uint16_t standard) {
  return standard == kIso ? kIsoLetters : LetterTables[standard];
}

// What a byte 80h-FFh is when it is not a Polish letter; a reading holds a
// letter's index (0..17) or kFirstKind and on.
enum ByteKind : uint8_t {
  Bar = kPolishLetterCount,  // the vertical lines of box drawing, which stand apart
  Box,                       // the rest of box drawing and blocks, which come in runs
  Dash,                      // dashes, bullet, no-break space: they stand apart
  Quote,                     // quotation marks and the ellipsis: they stand by a word
  Sign,                      // another sign that Polish texts use
  RareSign,                  // a sign that they hardly ever use
  Foreign,                   // a letter of another language
  Control,                   // C1 controls and unassigned codes: no text holds them
};
constexpr uint8_t kFirstKind = Bar;
constexpr uint16_t kKindCount = 8;
constexpr uint8_t kKindCost[kKindCount] = {24, 24, 24, 24, 36, 56, 40, 64};

// A Polish letter's cost: four times -log2 of its share among the Polish
// letters of Polish text, in the order of the letter tables.
constexpr uint8_t kLetterCost[kPolishLetterCount] = {
    40, 41, 32, 25, 38, 34, 31, 28, 43,  // Ą Ć Ę Ł Ń Ó Ś Ż Ź
    10, 15, 12, 11, 19, 13, 12, 11, 29,  // ą ć ę ł ń ó ś ż ź
};

// The neighbours of letter_contexts.h, as one byte is to the next.
enum Neighbour : uint8_t {
  SameByte = 26,    // the same byte again
  OtherHigh = 27,   // another byte 80h-FFh
  NotALetter = 28,  // space, digit, punctuation, a control
  Unknown = 29,     // past either end of the sample, which may cut a word: costs nothing
};

// What a kind's neighbours cost, in the units of letter_contexts.h: box
// drawing stands apart from words and in runs of itself; the other kinds
// have the neighbours of letters in general.
constexpr int8_t kKindNeighbourCost[kKindCount][4] = {
    // an ASCII letter, the same byte, another byte 80h-FFh, anything else
    {20, -24, -8, -6},  // Bar
    {20, -24, -8, 8},   // Box
    {0, 0, 0, 0},       // Dash
    {0, 0, 0, 0},       // Quote
    {0, 0, 0, 0},       // Sign
    {0, 0, 0, 0},       // RareSign
    {0, 0, 0, 0},       // Foreign
    {0, 0, 0, 0},       // Control
};

// What a misreading costs: a letter of the wrong case for its word (see
// WordCaseAt); a letter standing alone, which no Polish word is, or a
// quotation mark with no word beside it.
constexpr uint8_t kCaseCost = 36;
constexpr uint8_t kAloneCost = 12;

// What a code page's bytes 80h-FFh are, besides the Polish letters its
// standard puts there; a byte in none of the lists is a letter.
struct CodePage {
  const char* bars;
  const char* boxes;
  const char* dashes;
  const char* quotes;
  const char* signs;
  const char* rareSigns;
  const char* unassigned;
};

// Code page 437, whose other bytes the five other DOS standards keep.
constexpr CodePage kCp437 = {
    "\xB3\xBA",  // │ ║
    "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF",
    "\xFF",                                              // no-break space
    "\xAE\xAF",                                          // « »
    "\xA6\xA7\xA8\xAA\xAB\xAC\xAD"                       // ª º ¿ ¬ ½ ¼ ¡
    "\xF1\xF2\xF3\xF6\xF7\xF8\xF9\xFA\xFB\xFD",          // ± ≥ ≤ ÷ ≈ ° ∙ · √ ²
    "\x9B\x9C\x9D\x9E\xA9\xEC\xEF\xF0\xF4\xF5\xFC\xFE",  // ¢ £ ¥ ₧ ⌐ ∞ ∩ ≡ ⌠ ⌡ ⁿ ■
    "",
};
constexpr CodePage kCp852 = {
    "\xB3\xBA",  // │ ║
    "\xB0\xB1\xB2\xB3\xB4\xB9\xBA\xBB\xBC\xBF\xC0\xC1\xC2\xC3\xC4\xC5"
    "\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xD9\xDA\xDB\xDC\xDF",
    "\xF0\xFF",                              // soft hyphen, no-break space
    "\xAE\xAF",                              // « »
    "\x9E\xAA\xF5\xF6\xF8",                  // × ¬ § ÷ °
    "\xCF\xEF\xF1\xF2\xF4\xF7\xF9\xFA\xFE",  // ¤ ´ ˝ ˛ ˘ ¸ ¨ ˙ ■
    "",
};
constexpr CodePage kCp1250 = {
    "",
    "",
    "\x95\x96\x97\xA0\xAD",                          // • – — no-break space, soft hyphen
    "\x82\x84\x85\x8B\x91\x92\x93\x94\x9B\xAB\xBB",  // ‚ „ … ‹ ‘ ’ “ ” › « »
    "\xA7\xA9\xAC\xAE\xB0\xB1\xB7\xD7\xF7",          // § © ¬ ® ° ± · × ÷
    "\x80\x86\x87\x89\x99\xA2\xA4\xA6"               // € † ‡ ‰ ™ ˘ ¤ ¦
    "\xA8\xB2\xB4\xB6\xB8\xBD\xFF",                  // ¨ ˛ ´ ¶ ¸ ˝ ˙
    "\x81\x83\x88\x90\x98",
};
constexpr CodePage kIso88592 = {
    "",
    "",
    "\xA0\xAD",  // no-break space, soft hyphen
    "",
    "\xA7\xB0\xD7\xF7",                                                 // § ° × ÷
    "\xA2\xA4\xA8\xB2\xB4\xB8\xBD\xFF",                                 // ˘ ¤ ¨ ˛ ´ ¸ ˝ ˙
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"  // the C1 controls
    "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F",
};
// The code page of each single-byte standard.
constexpr const CodePage* kCodePages[kSingleByteCount] = {
    &kCp852, &kCp437, &kCp437, &kCp437, &kCp437, &kCp437, &kCp1250, &kIso88592,
};

// How every standard reads every byte 80h-FFh: a letter's index or a kind.
struct Readings {
  uint8_t of[kSingleByteCount][128];
};

void ReadAs(uint8_t* reading, const char* bytes, uint8_t as) {
  for (; *bytes != 0; ++bytes) reading[static_cast<uint8_t>(*bytes) - 0x80] = as;
}

// Each list of the code page over the ones before it, the letters over all.
void FillReadings(Readings& readings) {
  for (uint16_t standard = 0; standard < kSingleByteCount; ++standard) {
    uint8_t* reading = readings.of[standard];
    const CodePage& page = *kCodePages[standard];
    std::memset(reading, Foreign, 128);
    ReadAs(reading, page.unassigned, Control);
    ReadAs(reading, page.rareSigns, RareSign);
    ReadAs(reading, page.signs, Sign);
    ReadAs(reading, page.quotes, Quote);
    ReadAs(reading, page.dashes, Dash);
    ReadAs(reading, page.boxes, Box);
    ReadAs(reading, page.bars, Bar);
    const char* letters = LettersOf(standard);
    for (uint8_t letter = 0; letter < kPolishLetterCount; ++letter) {
      reading[static_cast<uint8_t>(letters[letter]) - 0x80] = letter;
    }
  }
}

// What each byte is beside another: its Neighbour (a..z, OtherHigh,
// NotALetter; never SameByte), and whether it is an ASCII capital or small
// letter.
constexpr uint8_t kCapitalFlag = 0x40;
constexpr uint8_t kSmallFlag = 0x80;
constexpr uint8_t kNeighbourMask = 0x3F;

struct ByteClasses {
  uint8_t of[256];
};

constexpr ByteClasses MakeByteClasses() {
  ByteClasses classes = {};
  for (uint16_t byte = 0; byte < 256; ++byte) {
    uint8_t& of = classes.of[byte];
    of = byte >= 0x80 ? OtherHigh : NotALetter;
    if (byte >= 'A' && byte <= 'Z') of = static_cast<uint8_t>((byte - 'A') | kCapitalFlag);
    if (byte >= 'a' && byte <= 'z') of = static_cast<uint8_t>((byte - 'a') | kSmallFlag);
  }
  return classes;
}
constexpr ByteClasses kByteClasses = MakeByteClasses();

bool IsCapital(uint8_t byte) {
  return (kByteClasses.of[byte] & kCapitalFlag) != 0;
}
bool IsSmall(uint8_t byte) {
  return (kByteClasses.of[byte] & kSmallFlag) != 0;
}
// An ASCII letter or a byte 80h-FFh.
bool IsWordByte(uint8_t byte) {
  return (kByteClasses.of[byte] & kNeighbourMask) != NotALetter;
}

Neighbour NeighbourOf(uint8_t neighbour, uint8_t byte) {
  if (neighbour == byte) return SameByte;
  return static_cast<Neighbour>(kByteClasses.of[neighbour] & kNeighbourMask);
}

// The next byte 80h-FFh from `i` on, or `length`; four bytes at a time
// through plain ASCII.
uint32_t NextHighByte(const uint8_t* sample, uint32_t i, uint32_t length) {
  for (; i + 4 <= length; i += 4) {
    uint32_t four = 0;
    std::memcpy(&four, sample + i, 4);
    if ((four & 0x80808080U) != 0) break;
  }
  while (i < length && sample[i] < 0x80) ++i;
  return i;
}

// The case that the ASCII letters of its word, up to kReach bytes either
// way, ask of a letter: a capital after a small letter, or a small letter
// among capitals only, is a misreading.
enum WordCase : uint8_t { AnyCase, SmallCase, CapitalCase };

WordCase WordCaseAt(const uint8_t* sample, uint32_t length, uint32_t i) {
  constexpr uint32_t kReach = 6;
  uint16_t capitals = 0;
  for (uint32_t j = i; j > 0 && i - j < kReach && IsWordByte(sample[j - 1]); --j) {
    if (IsSmall(sample[j - 1])) return SmallCase;
    if (IsCapital(sample[j - 1])) ++capitals;
  }
  for (uint32_t j = i + 1; j < length && j - i <= kReach && IsWordByte(sample[j]); ++j) {
    if (IsSmall(sample[j])) return AnyCase;
    if (IsCapital(sample[j])) ++capitals;
  }
  return capitals >= 2 ? CapitalCase : AnyCase;
}

// How often each byte 80h-FFh occurs in the sample: by what stands before
// it, by what stands after it, alone, and in words that want a small letter
// or a capital. No count passes kJudgedHighBytes.
//
// A sample is judged up to its kJudgedHighBytes-th byte 80h-FFh: that many
// tell the standards apart as well as any more would, and a text dense with
// Polish letters costs little more than a sparse one.
constexpr uint16_t kJudgedHighBytes = 8192;
constexpr uint16_t kSides = kNeighbourCount + 1;  // and Unknown
struct SampleCounts {
  uint16_t before[128][kSides];
  uint16_t after[128][kSides];
  uint16_t total[128];
  uint16_t alone[128];
  uint16_t inSmallWord[128];
  uint16_t inCapitalWord[128];
  uint16_t highBytes;
};

void CountOccurrence(const uint8_t* sample, uint32_t length, uint32_t i, SampleCounts& counts) {
  const uint16_t b = static_cast<uint16_t>(sample[i] - 0x80);
  const Neighbour before = i > 0 ? NeighbourOf(sample[i - 1], sample[i]) : Unknown;
  const Neighbour after = i + 1 < length ? NeighbourOf(sample[i + 1], sample[i]) : Unknown;
  ++counts.before[b][before];
  ++counts.after[b][after];
  ++counts.total[b];
  if (before == NotALetter && after == NotALetter) ++counts.alone[b];
  const WordCase wordCase = WordCaseAt(sample, length, i);
  if (wordCase == SmallCase) ++counts.inSmallWord[b];
  if (wordCase == CapitalCase) ++counts.inCapitalWord[b];
}

void CountSample(const uint8_t* sample, uint32_t length, SampleCounts& counts) {
  std::memset(&counts, 0, sizeof counts);
  for (uint32_t i = NextHighByte(sample, 0, length); i < length;
       i = NextHighByte(sample, i + 1, length)) {
    CountOccurrence(sample, length, i, counts);
    if (++counts.highBytes == kJudgedHighBytes) return;
  }
}

int32_t KindNeighbourCost(uint8_t kind, Neighbour side) {
  if (side == Unknown) return 0;
  return kKindNeighbourCost[kind - kFirstKind][side < SameByte ? 0 : side - SameByte + 1];
}

// What all the occurrences of byte 80h + b cost read as a kind.
int32_t KindCost(const SampleCounts& counts, uint16_t b, uint8_t kind) {
  int32_t cost = static_cast<int32_t>(counts.total[b]) * kKindCost[kind - kFirstKind];
  for (uint16_t side = 0; side < kSides; ++side) {
    const int32_t beside = static_cast<int32_t>(counts.before[b][side]) + counts.after[b][side];
    if (beside != 0) cost += beside * KindNeighbourCost(kind, static_cast<Neighbour>(side));
  }
  if (kind == Foreign || kind == Quote) cost += static_cast<int32_t>(counts.alone[b]) * kAloneCost;
  return cost;
}

// What all the occurrences of byte 80h + b cost read as a Polish letter.
int32_t LetterCost(const SampleCounts& counts, uint16_t b, uint8_t letter) {
  const uint16_t small = letter % (kPolishLetterCount / 2);
  const bool capital = letter < kPolishLetterCount / 2;
  int32_t cost = static_cast<int32_t>(counts.total[b]) * kLetterCost[letter];
  for (uint16_t side = 0; side < kNeighbourCount; ++side) {  // Unknown costs nothing
    cost += static_cast<int32_t>(counts.before[b][side]) * kBeforeCost[small][side];
    cost += static_cast<int32_t>(counts.after[b][side]) * kAfterCost[small][side];
  }
  cost +=
      static_cast<int32_t>(capital ? counts.inSmallWord[b] : counts.inCapitalWord[b]) * kCaseCost;
  return cost + static_cast<int32_t>(counts.alone[b]) * kAloneCost;
}

// What one standard's reading of the sample costs.
struct Tally {
  int32_t cost;
  bool letters;  // it read a Polish letter
};

Tally ReadingCost(const SampleCounts& counts, const uint8_t* reading) {
  Tally tally = {0, false};
  for (uint16_t b = 0; b < 128; ++b) {
    if (counts.total[b] == 0) continue;
    const bool letter = reading[b] < kFirstKind;
    tally.cost += letter ? LetterCost(counts, b, reading[b]) : KindCost(counts, b, reading[b]);
    tally.letters = tally.letters || letter;
  }
  return tally;
}

// The cheapest reading; the earlier standard of two that cost the same. -1
// when the sample has no byte 80h-FFh.
int16_t CheapestReading(const SampleCounts& counts, Tally* tallies) {
  if (counts.highBytes == 0) return -1;
  Readings readings = {};
  FillReadings(readings);
  int16_t best = 0;
  for (uint16_t standard = 0; standard < kSingleByteCount; ++standard) {
    tallies[standard] = ReadingCost(counts, readings.of[standard]);
    if (tallies[standard].cost < tallies[best].cost) best = static_cast<int16_t>(standard);
  }
  return best;
}

// What a reading of the sample as UTF-8 finds: the multibyte characters, how
// many of them a Polish text would hold (Latin letters, punctuation, signs,
// box drawing), and the bytes that fit no character. A sample may start or
// stop inside a character: neither end counts, for it or against it.
struct Utf8Reading {
  uint32_t characters;
  uint32_t likely;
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

constexpr Utf8Lead MakeLead(uint8_t byte) {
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

// The leads of bytes 80h-FFh, looked up rather than worked out: a text in a
// single-byte standard asks for one at almost every letter.
struct Utf8Leads {
  Utf8Lead of[128];
};

constexpr Utf8Leads MakeLeads() {
  Utf8Leads leads = {};
  for (uint16_t b = 0; b < 128; ++b) leads.of[b] = MakeLead(static_cast<uint8_t>(b + 0x80));
  return leads;
}
constexpr Utf8Leads kLeads = MakeLeads();

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// What a byte sequence at `at` is as UTF-8.
enum Utf8Sequence : uint8_t { Invalid, Character, CutOff };

Utf8Sequence SequenceAt(const uint8_t* at, uint32_t left, uint32_t& bytes) {
  const Utf8Lead lead = kLeads.of[at[0] - 0x80];
  bytes = 1;
  if (lead.length == 0) return Invalid;
  if (left > 1 && (at[1] < lead.secondLow || at[1] > lead.secondHigh)) return Invalid;
  for (uint32_t i = 2; i < lead.length && i < left; ++i) {
    if (!IsContinuation(at[i])) return Invalid;
  }
  bytes = lead.length < left ? lead.length : left;
  return lead.length <= left ? Character : CutOff;
}

// Latin letters (up to U+024F), Greek and Cyrillic (U+0340-U+052F); punctuation, signs,
// arrows, mathematical signs, box drawing and the like (U+2000-U+2FFF); the
// byte order mark.
bool IsLikelyInPolishText(const uint8_t* character, uint32_t bytes) {
  if (bytes == 2) return character[0] <= 0xC9 || (character[0] >= 0xCD && character[0] <= 0xD4);
  if (bytes != 3) return false;
  return character[0] == 0xE2 ||
         (character[0] == 0xEF && character[1] == 0xBB && character[2] == 0xBF);
}

// Reads as far as CountSample would count, and stops sooner once the errors
// are too many for any end of the sample to make up (see LooksLikeUtf8).
Utf8Reading ReadUtf8(const uint8_t* sample, uint32_t length) {
  Utf8Reading reading = {0, 0, 0};
  uint32_t i = 0;
  uint32_t highBytes = 0;
  while (i < length && i < 3 && IsContinuation(sample[i])) ++i;  // the end of a cut character
  while ((i = NextHighByte(sample, i, length)) < length && highBytes < kJudgedHighBytes) {
    uint32_t bytes = 1;
    const Utf8Sequence sequence = SequenceAt(sample + i, length - i, bytes);
    if (sequence == Invalid && ++reading.errors * 16 > reading.characters + (length - i) / 2) {
      break;
    }
    if (sequence == Character) {
      ++reading.characters;
      if (IsLikelyInPolishText(sample + i, bytes)) ++reading.likely;
    }
    i += bytes;
    highBytes += bytes;
  }
  return reading;
}

// A sample is UTF-8 when it holds multibyte characters and next to no byte
// that fits none: a text in a single-byte standard breaks the rules at
// almost every letter. A pair of its letters may happen to form a valid
// character, but hardly ever one that Polish text uses, and hardly ever
// several.
bool LooksLikeUtf8(const Utf8Reading& reading) {
  if (reading.characters == 0 || reading.errors * 16 > reading.characters) return false;
  return reading.likely > 0 || reading.characters >= 4;
}

}  // namespace

DetectedStandard DetectLetterStandard(const uint8_t* sample, uint32_t length) {
  if (length > kDetectionSampleBytes) length = kDetectionSampleBytes;
  // UTF-8 first: a UTF-8 text is told in one pass, and a text in any other
  // standard stops that pass early.
  if (LooksLikeUtf8(ReadUtf8(sample, length))) return DetectedStandard::Utf8;
  SampleCounts counts;
  CountSample(sample, length, counts);
  Tally tallies[kSingleByteCount];
  const int16_t best = CheapestReading(counts, tallies);
  // A document standard that reads no Polish letter in the sample shows it
  // as LAT does.
  if (best < 0 || (best != kIso && !tallies[best].letters)) {
    return DetectedStandard::NoPolishLetters;
  }
  return static_cast<DetectedStandard>(best);
}

}  // namespace docview
