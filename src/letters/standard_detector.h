// Which letter standard a document is written in, judged from its first
// bytes: where each standard puts the 18 Polish letters, how often Polish
// text uses each letter, and what else each standard's texts hold (box
// drawing in the DOS standards, typographic marks in Windows 1250, never the
// C1 controls in ISO-8859-2). Valid UTF-8 with a multibyte character is
// UTF-8. Pure: no machine, no allocation. The core never calls it: the
// terminal program and docview-convert do, for `auto`.
#pragma once

#include <cstdint>

namespace docview {

// What a document's bytes are written in. The first seven values are the
// LetterStandard values LAT..WIN.
enum class DetectedStandard : uint8_t {
  LAT = 0,
  MAZ = 1,
  DHN = 2,
  CSK = 3,
  CFR = 4,
  MVX = 5,
  WIN = 6,
  Iso88592 = 7,
  Utf8 = 8,
  NoPolishLetters = 9,  // nothing to tell the standards apart: shown as LAT
};

// The most a caller need pass: a longer document is judged by its start.
constexpr uint32_t kDetectionSampleBytes = 64 * 1024;

// The standard a sample of a document's first bytes is most likely written
// in. Bytes past kDetectionSampleBytes are not looked at.
DetectedStandard DetectLetterStandard(const uint8_t* sample, uint32_t length);

}  // namespace docview
