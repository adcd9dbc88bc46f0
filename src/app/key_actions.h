// What the viewer loop decides for a key, apart from doing it: the action an
// extended key stands for, where each movement puts the top line, and the
// next letter standard for F4 and Shift-F4. Plain functions of their
// arguments, so a table can test them.
//
// Records: neither.
#pragma once

#include <cstdint>

#include "records/letter_standard.h"

namespace docview {

enum class Action : uint8_t {
  None,  // a key the loop does not use: nothing happens, nothing is redrawn
  Quit,
  Help,
  NextDisplayStandard,
  Print,
  Search,
  Home,
  LineUp,
  PageUp,
  End,
  LineDown,
  PageDown,
  NextDocumentStandard,
};

// The action of the extended key `scanCode`.
Action ActionOfScanCode(uint8_t scanCode);

// The top line after a movement action, with `lineCount` lines on a screen
// of `textRows` text rows; any other action leaves `top` as it is.
uint16_t NextTopLine(Action action, uint16_t top, uint16_t lineCount, uint16_t textRows);

// F4 steps through every standard a screen can show, Shift-F4 through every
// standard a document can be written in; both wrap round.
LetterStandard NextDisplayStandard(LetterStandard standard);
LetterStandard NextDocumentStandard(LetterStandard standard);

}  // namespace docview
