// The terminal docview runs in: what it is and how large, learnt at start
// without writing to it (its entry's capabilities and keys are kept, the
// entry itself released). tty_modes.h takes it and gives it back.
#pragma once

#include <termios.h>

#include <cstdint>

#include "platform/terminal/colours.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal_capabilities.h"

namespace terminal {

struct Session {
  int fd = -1;   // the terminal, read and written; not owned
  int rows = 0;  // its size, at start and after each resize
  int columns = 0;
  Palette palette = Palette::Mono;
  TerminalCapabilities capabilities;
  KeyMap keys;
  int escDelayMs = kDefaultEscDelayMs;  // ESCDELAY, or the default
  bool taken = false;
  termios shellModes{};  // the modes it had before it was taken
};

enum class ProbeResult : uint8_t { Ok, UnknownType, CannotPlaceCursor };

// Learns the size, the colours, the capabilities and the keys of the
// terminal on `fd` of type `type` (null: $TERM), writing nothing to it.
ProbeResult ProbeTerminal(int fd, const char* type, Session& session);

// The terminal's size now, into `session`; false when it did not change.
bool LearnNewSize(Session& session);

}  // namespace terminal
