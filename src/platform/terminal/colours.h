// The PC's text attributes in the terminal's colours: the sixteen PC colours
// as exactly as the terminal can show them, blink as blink, and the
// monochrome adapter's underline, bold and reverse on a terminal without
// colours.
#pragma once

#include <cstdint>

namespace terminal {

enum class Palette : uint8_t {
  Mono,     // no colours: the monochrome adapter's attributes
  Eight,    // eight colours: the bright ones as bold
  Sixteen,  // the sixteen ANSI colours
  Cube,     // 256 colours: the PC's own shades from the colour cube
};

// What a terminal of `colours` colours and `pairs` colour pairs can show.
Palette ChoosePalette(int colours, int pairs);

// A cell's look: terminal colour numbers (-1 for the terminal's own, on a
// monochrome terminal) and the renditions.
struct CellLook {
  int16_t foreground = -1;
  int16_t background = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // the monochrome adapter shows nothing
};

CellLook LookOfAttribute(uint8_t attribute, Palette palette);

}  // namespace terminal
