// The letter standards and encodings as a user names them (docview's and
// docview-sim's --standard, DOCVIEW_STANDARD, docview-convert's -f and -t),
// and the detector's guess as one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/character_sets.h"

namespace emu {

struct StandardChoice {
  bool automatic = false;  // "auto": whatever the detector finds
  Encoding encoding = Encoding::LAT;
};

// The names ParseStandardName takes, for the messages that list them.
extern const char* const kStandardNames;

// `name`, in any case; false when it is none of kStandardNames.
bool ParseStandardName(const char* name, StandardChoice& choice);

// How much of a document GuessEncoding looks at. The detector
// would take 64 KiB, but 16 KiB decides every whole document of the
// accuracy corpus as 64 do (bench/detector_accuracy.py), and a quarter of
// the detector's work keeps --standard=auto within 5 % of docview's
// start-up (bench/standard_startup.py).
constexpr size_t kGuessSampleBytes = 16 * 1024;

// The encoding of a document whose first bytes are `sample` (at most
// kGuessSampleBytes are looked at), by the detector; one without Polish
// letters is Latin 2.
Encoding GuessEncoding(const uint8_t* sample, size_t length);

// A guess from the first byte beyond ASCII on: the ASCII before it reads
// alike in every standard and encoding, so it tells none apart and passes
// as it is (a UTF-8 text whose first pages are plain English is still
// UTF-8). The bytes from that one on are held until kGuessSampleBytes are,
// or the document ends, and then guessed from.
class DeferredGuess {
 public:
  // Takes the document's next bytes; returns how many of them, at their
  // front, pass as they are. The rest are held.
  size_t Take(const uint8_t* bytes, size_t length);
  // Enough is held to guess.
  bool Ready() const { return held_.size() >= kGuessSampleBytes; }
  // The guess from what is held; Latin 2 when nothing beyond ASCII came.
  Encoding Guess() const;
  // The bytes held, to be converted by the guess.
  const std::vector<uint8_t>& Held() const { return held_; }

 private:
  std::vector<uint8_t> held_;
  bool beyondAscii_ = false;
};

// How docview-convert --guess names `encoding`: the status line's LAT to
// WIN, ISO-8859-2, UTF-8.
const char* EncodingName(Encoding encoding);

}  // namespace emu
