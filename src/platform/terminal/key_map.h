// The terminal's key sequences, each with the PC key it gives: the keys of
// the terminfo entry in force and the sequences common terminals send
// whatever their entry says.
#pragma once

#include <string>
#include <vector>

#include "platform/emulated/frontend.h"

namespace terminal {

// A sequence a terminal sends and the PC key it gives.
struct KeySequence {
  std::string sequence;
  // false: a key the PC keyboard has no counterpart for, dropped whole.
  bool pcKey = true;
  emu::KeyStroke key;
};

// The terminal's key sequences, one binding a sequence.
struct KeyMap {
  std::vector<KeySequence> bindings;
};

// Every key of the terminfo entry in force (setupterm must have been
// called; the map keeps copies of its strings), plus the sequences common
// terminals send whatever their entry says. `terminalName` picks the
// convention for the shifted function keys: the Linux console numbers them
// from F11, other terminals from F13. An earlier row wins where two give
// one sequence.
KeyMap ResolveKeyMap(const char* terminalName);

// ResolveKeyMap for terminal type `type`, the entry in force left as it
// was; false when the database has no such type.
bool KeyMapOfType(const char* type, KeyMap& map);

}  // namespace terminal
