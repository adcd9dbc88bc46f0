// The terminal's keys as the PC's: ncurses decodes what the terminal sends
// (its terminfo description, plus the sequences terminals commonly send
// whatever their description says), and a table turns each decoded key into
// the PC's (character, scan code) pair.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/emulated/machine.h"

namespace terminal {

// A decoded terminal key and the PC key it gives.
struct KeyBinding {
  int code = 0;  // ncurses key code
  emu::KeyStroke key;
};

// The bindings of the terminal in use. Resolving them teaches ncurses the
// sequences its description lacks, so it needs the screen set up.
struct KeyMap {
  std::vector<KeyBinding> bindings;
};

// `terminalName` picks the convention for the shifted function keys: the
// Linux console numbers them from F11, other terminals from F13.
KeyMap ResolveKeyMap(const char* terminalName);

// The PC key of an ncurses key code; false for a key the PC keyboard has no
// counterpart for.
bool PcKeyForCode(const KeyMap& map, int code, emu::KeyStroke& key);

// The PC key of a typed character (not Esc): control characters as the PC's
// control keys, ASCII as itself, any other character as the code whose glyph
// draws it in the adapter's current character generator. False when no
// such code exists.
bool PcKeyForCharacter(const emu::Adapter& adapter, char32_t character, emu::KeyStroke& key);

enum class KeyEventKind : uint8_t { None, Key, Resize, Hangup };

struct KeyEvent {
  KeyEventKind kind = KeyEventKind::None;
  emu::KeyStroke key;
};

// The next key from the terminal on `fd`, waiting at most `waitMs` for one
// to begin. Keys with no PC counterpart are skipped (None). Hangup: the
// terminal is gone.
KeyEvent ReadKeyEvent(int fd, const KeyMap& map, const emu::Adapter& adapter, int waitMs);

}  // namespace terminal
