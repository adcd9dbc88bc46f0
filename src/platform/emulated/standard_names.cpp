/*
 * Turns a typed standard name into a choice, and guesses an encoding from a document's bytes.
 * DeferredGuess lets leading ASCII through and holds the rest, which Guess then hands to the same
 * detector as GuessEncoding.
 */
#include "platform/emulated/standard_names.h"

#include <strings.h>

#include <algorithm>

#include "letters/standard_detector.h"

namespace emu {

namespace {

struct Name {
  const char* name;
  Encoding encoding;
};

constexpr Name kNames[] = {
    {"LAT", Encoding::LAT},
    {"MAZ", Encoding::MAZ},
    {"DHN", Encoding::DHN},
    {"CSK", Encoding::CSK},
    {"CFR", Encoding::CFR},
    {"MVX", Encoding::MVX},
    {"WIN", Encoding::WIN},
    {"latin2", Encoding::LAT},
    {"cp852", Encoding::LAT},
    {"mazovia", Encoding::MAZ},
    {"cyfromat", Encoding::CFR},
    {"microvex", Encoding::MVX},
    {"cp1250", Encoding::WIN},
    {"windows-1250", Encoding::WIN},
    {"iso-8859-2", Encoding::Iso88592},
    {"utf-8", Encoding::Utf8},
    // As iconv users also spell them; not listed in the messages.
    {"utf8", Encoding::Utf8},
    {"iso8859-2", Encoding::Iso88592},
};

constexpr const char* kAuto = "auto";

}  // namespace

// Kept by hand beside kNames; dhn and csk have no entry of their own there, as the comparison
// ignores case.
const char* const kStandardNames =
    "auto, LAT, MAZ, DHN, CSK, CFR, MVX, WIN, latin2, cp852, mazovia, dhn, csk, cyfromat, "
    "microvex, cp1250, windows-1250, iso-8859-2, utf-8";

bool ParseStandardName(const char* name, StandardChoice& choice) {
  if (strcasecmp(name, kAuto) == 0) {
    choice = {true, Encoding::LAT};
    return true;
  }
  for (const Name& known : kNames) {
    if (strcasecmp(name, known.name) == 0) {
      choice = {false, known.encoding};
      return true;
    }
  }
  // An unknown name leaves `choice` untouched.
  return false;
}

Encoding GuessEncoding(const uint8_t* sample, size_t length) {
  const auto looked = static_cast<uint32_t>(std::min(length, kGuessSampleBytes));
  const docview::DetectedStandard guess = docview::DetectLetterStandard(sample, looked);
  if (guess == docview::DetectedStandard::NoPolishLetters) return Encoding::LAT;
  // The cast needs DetectedStandard and Encoding to number the standards alike.
  return static_cast<Encoding>(guess);
}

size_t DeferredGuess::Take(const uint8_t* bytes, size_t length) {
  size_t passed = 0;
  // Once a byte of 0x80 or more has come, ASCII is held too, in later calls as well, which keeps
  // the order. For 41 B3 42 the first call returns 1 and holds B3 42.
  if (!beyondAscii_) {
    while (passed < length && bytes[passed] < 0x80) ++passed;
    beyondAscii_ = passed < length;
  }
  held_.insert(held_.end(), bytes + passed, bytes + length);
  return passed;
}

Encoding DeferredGuess::Guess() const {
  return beyondAscii_ ? GuessEncoding(held_.data(), held_.size()) : Encoding::LAT;
}

const char* EncodingName(Encoding encoding) {
  // Indexed by the enum's value, so the order must follow Encoding.
  static constexpr const char* kEncodingNames[] = {"LAT", "MAZ", "DHN",        "CSK",  "CFR",
                                                   "MVX", "WIN", "ISO-8859-2", "UTF-8"};
  return kEncodingNames[static_cast<uint8_t>(encoding)];
}

}  // namespace emu
