#include "platform/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/terminal/capability_format.h"
#include "platform/terminal/terminfo_entry.h"

namespace terminal {

namespace {

// A string of the entry in force, read where the entry keeps it (term.h's
// names), without a search by name.
std::string EntryString(const char* value) {
  const char* present = PresentString(value);
  return present == nullptr ? std::string() : WithoutPadding(present);
}

// Skips a conversion's flags, width and precision (%:-5.2d, % 3x); `at` is
// on the first character after the '%', and ends on the conversion or the
// operator. Without the ':' a '-' or '+' is an operator, not a flag.
size_t SkipFormat(const std::string& text, size_t at) {
  const bool colon = at < text.size() && text[at] == ':';
  if (colon) ++at;
  const char* flags = colon ? "-+# " : "# ";
  while (at < text.size() && std::strchr(flags, text[at]) != nullptr) ++at;
  while (at < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[at])) != 0 || text[at] == '.')) {
    ++at;
  }
  return at;
}

// The parameterised strings, each with the numbers the writer fills it with.
struct Parameterised {
  std::string TerminalCapabilities::*text;
  int parameters;
};

constexpr Parameterised kParameterised[] = {
    {&TerminalCapabilities::cursorAddress, 2},  {&TerminalCapabilities::changeScrollRegion, 2},
    {&TerminalCapabilities::columnAddress, 1},  {&TerminalCapabilities::rowAddress, 1},
    {&TerminalCapabilities::parmRight, 1},      {&TerminalCapabilities::parmLeft, 1},
    {&TerminalCapabilities::parmUp, 1},         {&TerminalCapabilities::parmDown, 1},
    {&TerminalCapabilities::parmIndex, 1},      {&TerminalCapabilities::parmRindex, 1},
    {&TerminalCapabilities::setAForeground, 1}, {&TerminalCapabilities::setABackground, 1},
    {&TerminalCapabilities::setForeground, 1},  {&TerminalCapabilities::setBackground, 1},
};

// Where a '%' code at `at` (on the character after the '%') ends, or npos
// when it makes tiparm read a string.
size_t EndOfCode(const std::string& text, size_t at, int parameters) {
  const char code = text[at];
  if (code == 'p') {
    const int number = at + 1 < text.size() ? text[at + 1] - '0' : -1;
    return number >= 1 && number <= parameters ? at + 1 : std::string::npos;
  }
  // The length of a string, or a string printed.
  if (code == 'l') return std::string::npos;
  // A constant, 'c' or {nn}; unterminated, nothing can be said of it.
  if (code == '\'') return text.find('\'', at + 2);
  if (code == '{') return text.find('}', at + 1);
  if (code == 'P' || code == 'g') return at + 1;  // a variable's name
  at = SkipFormat(text, at);
  return at < text.size() && text[at] == 's' ? std::string::npos : at;
}

// The strings the writer reads, where term.h says the entry in force keeps
// them; the column and row addresses as the entry names them, hpa and vpa.
void ReadStrings(TerminalCapabilities& caps) {
  using Caps = TerminalCapabilities;
  const std::pair<std::string Caps::*, const char*> strings[] = {
      {&Caps::enterCaMode, enter_ca_mode},
      {&Caps::exitCaMode, exit_ca_mode},
      {&Caps::keypadXmit, keypad_xmit},
      {&Caps::keypadLocal, keypad_local},
      {&Caps::clearScreen, clear_screen},
      {&Caps::clrEol, clr_eol},
      {&Caps::clrEos, clr_eos},
      {&Caps::cursorHome, cursor_home},
      {&Caps::cursorAddress, cursor_address},
      {&Caps::columnAddress, column_address},
      {&Caps::rowAddress, row_address},
      {&Caps::parmRight, parm_right_cursor},
      {&Caps::parmLeft, parm_left_cursor},
      {&Caps::parmUp, parm_up_cursor},
      {&Caps::parmDown, parm_down_cursor},
      {&Caps::cursorRight, cursor_right},
      {&Caps::cursorLeft, cursor_left},
      {&Caps::cursorUp, cursor_up},
      {&Caps::cursorDown, cursor_down},
      {&Caps::carriageReturn, carriage_return},
      {&Caps::changeScrollRegion, change_scroll_region},
      {&Caps::scrollForward, scroll_forward},
      {&Caps::scrollReverse, scroll_reverse},
      {&Caps::parmIndex, parm_index},
      {&Caps::parmRindex, parm_rindex},
      {&Caps::enterInsertMode, enter_insert_mode},
      {&Caps::exitInsertMode, exit_insert_mode},
      {&Caps::insertCharacter, insert_character},
      {&Caps::exitAttributeMode, exit_attribute_mode},
      {&Caps::enterBold, enter_bold_mode},
      {&Caps::enterBlink, enter_blink_mode},
      {&Caps::enterUnderline, enter_underline_mode},
      {&Caps::enterReverse, enter_reverse_mode},
      {&Caps::setAForeground, set_a_foreground},
      {&Caps::setABackground, set_a_background},
      {&Caps::setForeground, set_foreground},
      {&Caps::setBackground, set_background},
      {&Caps::cursorInvisible, cursor_invisible},
      {&Caps::cursorNormal, cursor_normal},
      {&Caps::cursorVisible, cursor_visible},
  };
  for (const auto& [member, value] : strings) caps.*member = EntryString(value);
}

}  // namespace

const char* PresentString(const char* value) {
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return nullptr;
  return value;
}

const char* StringCapability(const char* name) {
  return PresentString(tigetstr(name));
}

bool TakesNumbers(const std::string& text, int parameters) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%' || ++at >= text.size()) continue;
    at = EndOfCode(text, at, parameters);
    if (at == std::string::npos) return false;
  }
  return true;
}

TerminalCapabilities CurrentTerminalCapabilities() {
  TerminalCapabilities caps;
  ReadStrings(caps);
  // A parameterised string that would read a parameter not given, or a
  // number as a string, is as good as absent.
  for (const Parameterised& capability : kParameterised) {
    std::string& text = caps.*capability.text;
    if (!TakesNumbers(text, capability.parameters)) text.clear();
  }
  caps.autoRightMargin = tigetflag("am") > 0;
  caps.eatNewlineGlitch = tigetflag("xenl") > 0;
  caps.backColourErase = tigetflag("bce") > 0;
  caps.moveStandoutMode = tigetflag("msgr") > 0;
  // Numbers through the terminfo layer: it has them in full (pairs may be
  // 65536), where term.h's table holds them cut to 16 bits.
  caps.colours = tigetnum("colors");
  caps.pairs = tigetnum("pairs");
  return caps;
}

bool CapabilitiesOfType(const char* type, TerminalCapabilities& capabilities) {
  return WithEntryOfType(type, [&] { capabilities = CurrentTerminalCapabilities(); });
}

}  // namespace terminal
