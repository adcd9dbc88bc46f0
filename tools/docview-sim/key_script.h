// The key script: named keys, quoted text, 0xHH plain keys, ext:0xHH
// extended keys, snap marks and resize:COLUMNSxROWS (the screen takes that
// size, as a terminal's window does), separated by blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emulated/machine.h"

namespace sim {

struct ScriptItem {
  enum class Kind : uint8_t { Key, Text, Snap, Resize };
  Kind kind = Kind::Key;
  emu::KeyStroke key;
  std::u32string text;   // typed one character at a time
  emu::ScreenSize size;  // Resize
};

bool ParseKeyScript(const std::string& script, std::vector<ScriptItem>& items, std::string& error);

// The keystroke of a named key ("Esc", "F1", "AltX"...); false if unknown.
bool NamedKey(const std::string& name, emu::KeyStroke& key);

}  // namespace sim
