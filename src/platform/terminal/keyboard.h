// The terminal's keys as the PC's: the bytes the terminal sends are decoded
// here, by the key sequences of its terminfo entry and those that terminals
// commonly send whatever their entry says, into the PC's (character, scan
// code) pairs. The decoder is pure (bytes in, keys out); ReadKeyEvent feeds
// it from the terminal in blocks and keeps the Esc delay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/typed_keys.h"
#include "platform/terminal/key_map.h"

namespace terminal {

// Bytes from the terminal to PC keys: the bytes are fed as they come, in
// blocks, and keys are taken out as far as the bytes decide them.
class KeyDecoder {
 public:
  explicit KeyDecoder(KeyMap map);
  void Feed(const char* bytes, size_t count);
  // The next key the bytes so far make, typed characters translated with
  // `adapter`. With `final` false, bytes that may still begin something
  // longer (a lone ESC, a proper prefix of a known sequence, a control
  // sequence not yet complete, an incomplete UTF-8 character) are kept for
  // more bytes; with `final` true (no further byte came within the Esc delay)
  // every byte held now is decided as it stands, even when this call
  // returns a key before reaching it. False when nothing more can be taken.
  bool Next(const emu::Adapter& adapter, bool final, emu::KeyStroke& key);
  // Some bytes are held, waiting for more before they can be decided.
  bool Waiting() const;

 private:
  struct Step;  // what the bytes at the front make, and how many they are
  // The longest sequence of the map that `bytes` begin with, if any, and
  // whether `bytes` are a proper prefix of a longer one.
  struct Match {
    const KeySequence* binding = nullptr;
    bool prefix = false;
  };
  Match Find(std::string_view bytes) const;
  Step Decide(std::string_view bytes, bool final) const;
  Step DecideAfterEscape(std::string_view bytes, bool final) const;
  // The step the held bytes make from `at`.
  Step StepAt(size_t at) const;

  KeyMap map_;                    // its bindings by sequence
  std::vector<bool> firstBytes_;  // the bytes a sequence of the map begins with
  size_t longest_ = 0;
  emu::TypedKeys typed_;  // the PC keys of typed characters
  std::string held_;
  size_t start_ = 0;    // in held_, the first byte not yet taken
  size_t settled_ = 0;  // in held_, the end of the bytes decided as final
};

enum class KeyEventKind : uint8_t { None, Key, Hangup };

struct KeyEvent {
  KeyEventKind kind = KeyEventKind::None;
  emu::KeyStroke key;
};

// A lone ESC is the Esc key after this long: long enough for the rest of a
// key whose bytes a slow link (ssh over a busy line) sends 50 ms apart,
// short enough that Esc still acts within 100 ms (see docs/performance.md).
constexpr int kDefaultEscDelayMs = 75;
constexpr int kMostEscDelayMs = 10000;

// The Esc delay that `value` (ESCDELAY, milliseconds, as curses programs
// read it) asks for: 0 to kMostEscDelayMs; the default for nullptr or
// anything else.
int EscDelayMs(const char* value);

// The next key from the terminal on `fd`: first whatever `decoder` can
// already give; otherwise waits at most `waitMs` (negative: for ever) for
// bytes, reads what is there in one read, and when the bytes end in
// something undecided waits up to `escDelayMs` more for the rest. None:
// nothing within the wait, or a signal interrupted it or made `wakeFd`
// readable (the caller looks at its flags and calls again). Hangup: the
// terminal is gone.
KeyEvent ReadKeyEvent(int fd, KeyDecoder& decoder, const emu::Adapter& adapter, int waitMs,
                      int escDelayMs = kDefaultEscDelayMs, int wakeFd = -1);

}  // namespace terminal
