// The monitor: the emulated adapter's text page in the taken terminal, each
// cell as the character its glyph draws in the current character generator,
// so no byte of the document ever reaches the terminal as a control code.
// Only cells that changed since the last look are handed to ncurses, which
// sends only what differs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/terminal/colours.h"

namespace terminal {

struct ShownCell {
  char32_t glyph = 0;
  uint8_t attribute = 0;
  bool known = false;
};

struct Monitor {
  std::vector<ShownCell> shown;  // a cell each of the adapter's page
  int cursorVisibility = -1;     // as last given to curs_set
};

// The character the terminal shows for a glyph: itself when it is printable
// and one column wide, otherwise U+FFFD.
char32_t ShownCharacter(char32_t glyph);

// Brings the terminal up to the adapter's page and cursor.
void PresentScreen(Monitor& monitor, Palette palette, const emu::Machine& machine);

// After the terminal changed size: blanks it and draws what fits afresh.
void RepaintAfterResize(Monitor& monitor, Palette palette, const emu::Machine& machine);

}  // namespace terminal
