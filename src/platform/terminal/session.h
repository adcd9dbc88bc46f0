// The terminal docview runs in: what it is and how large, learnt at start
// without writing to it (its entry's capabilities and keys are kept, the
// entry itself released), then taken (the program's tty modes) when the
// program first shows something, and given back as it was.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/terminal/colours.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal_capabilities.h"

namespace terminal {

// A string capability of the terminal description set up; nullptr when the
// description lacks it or cancels it.
const char* StringCapability(const char* name);

// The emulated adapter's size for a terminal of `rows` x `columns`: at most
// 255 columns and 256 rows (the BIOS answers in a byte), at least 2 rows
// (a text row and the status row), and no more cells than the 64 KiB of
// text memory hold, so a wide terminal may get fewer rows than it has (255
// columns take 128 rows at most); the rest of the terminal stays blank.
struct Geometry {
  uint16_t rows = 25;
  uint16_t columns = 80;
};
Geometry FitGeometry(int rows, int columns);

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

// Sets the program's modes on the terminal (raw keys, no echo, no output
// translation); the first time, notes the shell's. False when the
// terminal refuses.
bool SetProgramModes(Session& session);
// Sets the shell's modes again, once what was written has gone out, and
// drops the keys typed and not read.
void SetShellModes(Session& session);

// The terminal's size now, into `session`; false when it did not change.
bool LearnNewSize(Session& session);

// Writes all of `bytes` to the terminal, as few writes as it takes them
// in, waiting while it takes nothing; false when the terminal is gone.
bool WriteAll(int fd, const std::string& bytes);

// The user's language for the C library's messages. The terminal is read
// and written as UTF-8 whatever the locale: a terminal today speaks UTF-8
// even where the locale is plain C, so the character type is a UTF-8 one.
void UseUserLocale();

}  // namespace terminal
