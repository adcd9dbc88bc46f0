#include "platform/terminal/keyboard.h"

#include <curses.h>
#include <poll.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/emulated/font_catalogue.h"
#include "platform/terminal/session.h"

namespace terminal {

namespace {

// A PC key and the terminal key that gives it: the key's terminfo name, and
// up to four sequences that common terminals send for it whatever their
// description says (tmux sends ESC [ 1 ~ for Home under any TERM, GNU
// screen's description has no shifted function keys...). ncurses learns
// those with define_key; nothing here decodes a sequence by hand.
struct KeyRow {
  const char* capability;
  uint8_t character;  // 0 for an extended key
  uint8_t scanCode;
  std::array<const char*, 4> alternates;
};

// capability, character, scan code, alternates
// clang-format off
constexpr std::array<KeyRow, 42> kKeys = {{
    {"kcuu1", 0, pc::scan::kUp, {"\x1b[A", "\x1bOA"}},                     // Up
    {"kcud1", 0, pc::scan::kDown, {"\x1b[B", "\x1bOB"}},                     // Down
    {"kcub1", 0, pc::scan::kLeft, {"\x1b[D", "\x1bOD"}},                     // Left
    {"kcuf1", 0, pc::scan::kRight, {"\x1b[C", "\x1bOC"}},                     // Right
    {"kpp", 0, pc::scan::kPageUp, {"\x1b[5~"}},                                // PageUp
    {"knp", 0, pc::scan::kPageDown, {"\x1b[6~"}},                                // PageDown
    {"khome", 0, pc::scan::kHome, {"\x1b[1~", "\x1b[H", "\x1bOH", "\x1b[7~"}},  // Home
    {"kend", 0, pc::scan::kEnd, {"\x1b[4~", "\x1b[F", "\x1bOF", "\x1b[8~"}},   // End
    {"kich1", 0, pc::scan::kIns, {"\x1b[2~"}},                              // Ins
    {"kdch1", 0, pc::scan::kDel, {"\x1b[3~"}},                              // Del
    {"kDC5", 0, pc::scan::kCtrlDel, {"\x1b[3;5~"}},                             // Ctrl+Del
    {"kf1", 0, pc::scan::kF1, {"\x1bOP", "\x1b[11~", "\x1b[[A"}},          // F1
    {"kf2", 0, pc::scan::kF1 + 1, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}},          // F2
    {"kf3", 0, pc::scan::kF1 + 2, {"\x1bOR", "\x1b[13~", "\x1b[[C"}},          // F3
    {"kf4", 0, pc::scan::kF4, {"\x1bOS", "\x1b[14~", "\x1b[[D"}},          // F4
    {"kf5", 0, pc::scan::kF5, {"\x1b[15~", "\x1b[[E"}},                    // F5
    {"kf6", 0, pc::scan::kF1 + 5, {"\x1b[17~"}},                               // F6
    {"kf7", 0, pc::scan::kF7, {"\x1b[18~"}},                               // F7
    {"kf8", 0, pc::scan::kF1 + 7, {"\x1b[19~"}},                               // F8
    {"kf9", 0, pc::scan::kF1 + 8, {"\x1b[20~"}},                               // F9
    {"kf10", 0, pc::scan::kF10, {"\x1b[21~"}},                              // F10
    {"kf11", 0, pc::scan::kF11, {"\x1b[23~"}},                              // F11
    {"kf12", 0, pc::scan::kF12, {"\x1b[24~"}},                              // F12
    {"kf13", 0, pc::scan::kShiftF1, {"\x1b[1;2P", "\x1bO2P"}},                  // Shift-F1
    {"kf14", 0, pc::scan::kShiftF1 + 1, {"\x1b[1;2Q", "\x1bO2Q"}},                  // Shift-F2
    {"kf15", 0, pc::scan::kShiftF1 + 2, {"\x1b[1;2R", "\x1bO2R"}},                  // Shift-F3
    {"kf16", 0, pc::scan::kShiftF4, {"\x1b[1;2S", "\x1bO2S"}},                  // Shift-F4
    {"kf17", 0, pc::scan::kShiftF1 + 4, {"\x1b[15;2~"}},                            // Shift-F5
    {"kf18", 0, pc::scan::kShiftF1 + 5, {"\x1b[17;2~"}},                            // Shift-F6
    {"kf19", 0, pc::scan::kShiftF1 + 6, {"\x1b[18;2~"}},                            // Shift-F7
    {"kf20", 0, pc::scan::kShiftF1 + 7, {"\x1b[19;2~"}},                            // Shift-F8
    {"kf21", 0, pc::scan::kShiftF1 + 8, {"\x1b[20;2~"}},                            // Shift-F9
    {"kf22", 0, pc::scan::kShiftF10, {"\x1b[21;2~"}},                            // Shift-F10
    {"kcbt", 0, pc::scan::kTab, {"\x1b[Z"}},                                // Shift-Tab
    {"kent", pc::key::kEnter, pc::scan::kEnter, {}},                                        // keypad Enter
    {"kbs", pc::key::kBackspace, pc::scan::kBackspace, {}},                                         // Backspace
    {"ka1", 0, pc::scan::kHome, {}},                                         // keypad Home
    {"ka3", 0, pc::scan::kPageUp, {}},                                         // keypad PageUp
    {"kc1", 0, pc::scan::kEnd, {}},                                         // keypad End
    {"kc3", 0, pc::scan::kPageDown, {}},                                         // keypad PageDown
    {"kfnd", 0, pc::scan::kHome, {}},                                        // Find: Home on VT220s
    {"kslt", 0, pc::scan::kEnd, {}},                                        // Select: End on VT220s
}};
// clang-format on

// The Linux console sends Shift-F1 to Shift-F10 as its F11 to F20; these
// rows come before the table above, so its kf11 to kf20 mean them.
// capability, character, scan code, alternates
// clang-format off
constexpr std::array<KeyRow, 10> kLinuxShiftedKeys = {{
    {"kf11", 0, pc::scan::kShiftF1, {}},  // Shift-F1
    {"kf12", 0, pc::scan::kShiftF1 + 1, {}},  // Shift-F2
    {"kf13", 0, pc::scan::kShiftF1 + 2, {}},  // Shift-F3
    {"kf14", 0, pc::scan::kShiftF4, {}},  // Shift-F4
    {"kf15", 0, pc::scan::kShiftF1 + 4, {}},  // Shift-F5
    {"kf16", 0, pc::scan::kShiftF1 + 5, {}},  // Shift-F6
    {"kf17", 0, pc::scan::kShiftF1 + 6, {}},  // Shift-F7
    {"kf18", 0, pc::scan::kShiftF1 + 7, {}},  // Shift-F8
    {"kf19", 0, pc::scan::kShiftF1 + 8, {}},  // Shift-F9
    {"kf20", 0, pc::scan::kShiftF10, {}},  // Shift-F10
}};
// clang-format on

// The control characters that are named keys on the PC.
struct ControlRow {
  char32_t character;
  uint8_t pcCharacter;
  uint8_t scanCode;
};

// terminal character, PC character, scan code
// clang-format off
constexpr std::array<ControlRow, 5> kControlKeys = {{
    {U'\r', pc::key::kEnter, pc::scan::kEnter},
    {U'\n', pc::key::kCtrlEnter, pc::scan::kEnter},
    {U'\t', pc::key::kTab, pc::scan::kTab},
    {U'\b', pc::key::kBackspace, pc::scan::kBackspace},      // Ctrl+H
    {U'\x7f', pc::key::kBackspace, pc::scan::kBackspace},    // as nearly every terminal sends it
}};
// clang-format on

constexpr emu::KeyStroke kEsc = {pc::key::kEsc, pc::scan::kEsc};
constexpr emu::KeyStroke kAltX = {0, pc::scan::kAltX};

// Codes for sequences whose key the description lacks, far above the codes
// ncurses gives the extended names of a description.
constexpr int kFirstPrivateCode = 0x2000;

// Bytes of an unknown sequence dropped at most, so that a long paste
// cannot hold the program.
constexpr int kMaxDrained = 256;

bool IsLinuxConsole(const char* terminalName) {
  return terminalName != nullptr && std::strncmp(terminalName, "linux", 5) == 0;
}

bool Bound(const KeyMap& map, int code) {
  for (const KeyBinding& binding : map.bindings) {
    if (binding.code == code) return true;
  }
  return false;
}

// The key code ncurses gives the key named `capability`; 0 when the
// description has no such key.
int CodeOfCapability(const char* capability) {
  const char* sequence = StringCapability(capability);
  if (sequence == nullptr) return 0;
  const int code = key_defined(sequence);
  return code > 0 ? code : 0;
}

void Resolve(const KeyRow& row, KeyMap& map, int& nextPrivateCode) {
  int code = CodeOfCapability(row.capability);
  if (code != 0 && Bound(map, code)) code = 0;  // an earlier row means it
  for (const char* alternate : row.alternates) {
    if (alternate == nullptr || key_defined(alternate) != 0) continue;
    if (code == 0) code = nextPrivateCode++;
    define_key(alternate, code);
  }
  if (code != 0) map.bindings.push_back({code, {row.character, row.scanCode}});
}

// The next character or key code already sent, without waiting for one.
int GetNoWait(wint_t& value) {
  wtimeout(stdscr, 0);
  return wget_wch(stdscr, &value);
}

// What follows an ESC at once tells what it was: another key (Esc typed
// just before it), x (Alt-X, as terminals send Alt), another character (an
// Alt key the PC program has no use for), or [ or O: the rest of a
// sequence that neither the description nor the alternates know, which
// must not arrive as Esc and a row of letters. Only an ESC on its own, or
// before a key of its own, is the Esc key.
KeyEvent AfterEscape() {
  wint_t next = 0;
  const int got = GetNoWait(next);
  if (got == ERR) return {KeyEventKind::Key, kEsc};
  if (got == KEY_CODE_YES || next == 0x1B) {
    if (got == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));
    } else {
      unget_wch(static_cast<wchar_t>(next));
    }
    return {KeyEventKind::Key, kEsc};
  }
  if (next == L'x' || next == L'X') return {KeyEventKind::Key, kAltX};
  if (next == L'[' || next == L'O') {
    for (int drained = 0; drained < kMaxDrained && GetNoWait(next) != ERR; ++drained) {
    }
  }
  return {};
}

KeyEvent Translate(const KeyMap& map, const emu::Adapter& adapter, int got, wint_t value) {
  KeyEvent event;
  if (got == KEY_CODE_YES) {
    if (value == KEY_RESIZE) return {KeyEventKind::Resize, {}};
    if (PcKeyForCode(map, static_cast<int>(value), event.key)) event.kind = KeyEventKind::Key;
    return event;
  }
  if (value == 0x1B) return AfterEscape();
  if (PcKeyForCharacter(adapter, static_cast<char32_t>(value), event.key)) {
    event.kind = KeyEventKind::Key;
  }
  return event;
}

}  // namespace

KeyMap ResolveKeyMap(const char* terminalName) {
  KeyMap map;
  int nextPrivateCode = kFirstPrivateCode;
  if (IsLinuxConsole(terminalName)) {
    for (const KeyRow& row : kLinuxShiftedKeys) Resolve(row, map, nextPrivateCode);
  }
  for (const KeyRow& row : kKeys) Resolve(row, map, nextPrivateCode);
  return map;
}

bool PcKeyForCode(const KeyMap& map, int code, emu::KeyStroke& key) {
  for (const KeyBinding& binding : map.bindings) {
    if (binding.code == code) {
      key = binding.key;
      return true;
    }
  }
  return false;
}

bool PcKeyForCharacter(const emu::Adapter& adapter, char32_t character, emu::KeyStroke& key) {
  for (const ControlRow& row : kControlKeys) {
    if (row.character == character) {
      key = {row.pcCharacter, row.scanCode};
      return true;
    }
  }
  if (character == 0) return false;  // Ctrl+Space: no PC character
  if (character < 0x80) {
    key = {static_cast<uint8_t>(character), 0};
    return true;
  }
  // A picture of a control code would act as that key (the arrow of 1Bh as
  // Esc), which no one typing it means.
  const int16_t code = emu::CodeForCharacter(adapter, character);
  if (code < 0x20 || code == pc::key::kDelete) return false;
  key = {static_cast<uint8_t>(code), 0};
  return true;
}

KeyEvent ReadKeyEvent(int fd, const KeyMap& map, const emu::Adapter& adapter, int waitMs) {
  wint_t value = 0;
  int got = GetNoWait(value);
  if (got == ERR) {
    pollfd waiting = {fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, waitMs);
    if (ready <= 0) return {};  // nothing yet, or a signal to look at
    if ((waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return {KeyEventKind::Hangup, {}};
    got = GetNoWait(value);
    if (got == ERR) return {};
  }
  return Translate(map, adapter, got, value);
}

}  // namespace terminal
