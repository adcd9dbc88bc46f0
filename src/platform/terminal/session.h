// The terminal docview runs in: what it is and how large, learnt at start
// without writing to it, then taken (alternate screen, raw keys, colours)
// when the program first shows something, and given back as it was.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/terminal/colours.h"
#include "platform/terminal/keyboard.h"

struct screen;  // ncurses' SCREEN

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
  int fd = -1;                 // the terminal, read and written; not owned
  const char* type = nullptr;  // its terminfo name; null for $TERM
  int rows = 0;                // its size at start
  int columns = 0;
  Palette palette = Palette::Mono;
  std::FILE* input = nullptr;  // ncurses' streams on fd, while taken
  std::FILE* output = nullptr;
  screen* taken = nullptr;
  KeyMap keys;
};

// Time ncurses waits after ESC for the rest of a key's sequence; a lone
// Esc acts after it.
constexpr int kEscDelayMs = 25;

enum class ProbeResult : uint8_t { Ok, UnknownType, CannotPlaceCursor };

// Learns the size and the colours of the terminal on `fd`, writing nothing
// to it.
ProbeResult ProbeTerminal(int fd, const char* type, Session& session);

// Takes the terminal; false when ncurses cannot. From then until it is
// given back, an ending signal gives it back on its own (signals.h).
bool TakeScreen(Session& session);
// After the process was stopped and continued: the program's modes again,
// and the next update redraws every cell.
void ResumeScreen(Session& session);
// Gives the terminal back: main screen, modes and cursor as they were.
void GiveBackScreen(Session& session);

// The user's language for the C library's messages. ncurses draws and reads
// UTF-8 only under a UTF-8 character type; a terminal today speaks UTF-8
// even where the locale is plain C.
void UseUserLocale();

}  // namespace terminal
