// What a terminfo entry says the terminal can do, as the screen writer,
// the key map and the probe read it: the strings and flags of the entry in
// force, one rule for a capability the entry lacks or cancels, and no
// parameterised string kept that the entry got wrong.
#pragma once

#include <string>

namespace terminal {

// A string of the entry in force as term.h or tigetstr gives it; nullptr
// when the entry lacks it (nullptr) or cancels it ((char*)-1).
const char* PresentString(const char* value);

// A string capability of the terminal description set up; nullptr when the
// description lacks it or cancels it.
const char* StringCapability(const char* name);

// Whether `text`, filled in by tiparm with `parameters` numbers, takes only
// numbers: no string conversion (%s, %l) and no parameter beyond those
// given. tiparm would read a missing or a string parameter from memory
// that is not there.
bool TakesNumbers(const std::string& text, int parameters);

// The capabilities of a terminfo entry the writer uses, as strings (empty
// where the entry lacks one, or gets its parameters wrong; padding already
// taken out) and flags.
struct TerminalCapabilities {
  std::string enterCaMode, exitCaMode, keypadXmit, keypadLocal;
  std::string clearScreen, clrEol, clrEos, cursorHome;
  std::string cursorAddress, columnAddress, rowAddress;
  std::string parmRight, parmLeft, parmUp, parmDown;
  std::string cursorRight, cursorLeft, cursorUp, cursorDown, carriageReturn;
  std::string changeScrollRegion, scrollForward, scrollReverse, parmIndex, parmRindex;
  std::string enterInsertMode, exitInsertMode, insertCharacter;
  std::string exitAttributeMode, enterBold, enterBlink, enterUnderline, enterReverse;
  std::string setAForeground, setABackground, setForeground, setBackground;
  std::string cursorInvisible, cursorNormal, cursorVisible;
  bool autoRightMargin = false;
  bool eatNewlineGlitch = false;
  bool backColourErase = false;
  bool moveStandoutMode = false;
  int colours = -1;
  int pairs = -1;
};

// The capabilities of the entry setupterm made current.
TerminalCapabilities CurrentTerminalCapabilities();
// The capabilities of terminal type `type` (null: $TERM), the entry in force
// left as it was; false when the database has no such type.
bool CapabilitiesOfType(const char* type, TerminalCapabilities& capabilities);

}  // namespace terminal
