#include "platform/terminal/key_map.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/pc_facts.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminfo_entry.h"

namespace terminal {

namespace {

// A PC key and the terminal key that gives it: the key's terminfo name, and
// up to four sequences that common terminals send for it whatever their
// entry says (tmux sends ESC [ 1 ~ for Home under any TERM, GNU screen's
// entry has no shifted function keys...).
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

bool IsLinuxConsole(const char* terminalName) {
  return terminalName != nullptr && std::strncmp(terminalName, "linux", 5) == 0;
}

// A key string of the entry in force: its terminfo name and its bytes.
struct EntryKey {
  std::string_view name;
  std::string_view sequence;
};

std::string_view Sequence(const char* value) {
  const char* present = PresentString(value);
  return present == nullptr ? std::string_view() : present;
}

// Every string of the entry whose name is a key's ('k...'), the standard
// ones in their order, then the entry's own (xterm's kDC5, kUP3...): read
// once where the entry keeps them, not searched for by name.
std::vector<EntryKey> KeysOfEntry() {
  std::vector<EntryKey> keys;
  if (cur_term == nullptr) return keys;
  const TERMTYPE& entry = cur_term->type;
  for (size_t i = 0; i < STRCOUNT && strnames[i] != nullptr; ++i) {
    if (strnames[i][0] == 'k') keys.push_back({strnames[i], Sequence(entry.Strings[i])});
  }
  // The entry's own names follow those of its booleans and numbers; their
  // strings come last in its table.
  const size_t names = size_t{entry.ext_Booleans} + entry.ext_Numbers;
  const size_t strings = size_t{entry.num_Strings} - entry.ext_Strings;
  for (size_t i = 0; i < entry.ext_Strings; ++i) {
    const char* name = entry.ext_Names[names + i];
    if (name != nullptr && name[0] == 'k') {
      keys.push_back({name, Sequence(entry.Strings[strings + i])});
    }
  }
  return keys;
}

// The keypad's own keys in the entry's extended names (kpADD, kpNUM,
// kp1...; not kpp, PageUp), which give no PC key.
bool IsKeypadKey(std::string_view name) {
  return name.size() > 2 && name.substr(0, 2) == "kp" &&
         ((name[2] >= 'A' && name[2] <= 'Z') || (name[2] >= '0' && name[2] <= '9'));
}

// A sequence offered for the map, in the order the rows rank them.
struct Offered {
  std::string_view sequence;
  bool pcKey;
  emu::KeyStroke key;
  // The first eight bytes, big-endian: most sequences differ there, so the
  // sort seldom compares the strings themselves.
  uint64_t prefix;
  size_t rank;  // the order offered: the earlier wins a tie
};

uint64_t PrefixOf(std::string_view sequence) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i) {
    prefix = prefix << 8 | (i < sequence.size() ? static_cast<unsigned char>(sequence[i]) : 0U);
  }
  return prefix;
}

bool Before(const Offered& a, const Offered& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  if (a.sequence != b.sequence) return a.sequence < b.sequence;
  return a.rank < b.rank;
}

void Offer(std::vector<Offered>& offers, std::string_view sequence, bool pcKey,
           emu::KeyStroke key) {
  // A lone ESC is the Esc key, whatever an entry says.
  if (sequence.empty() || sequence == "\x1b") return;
  offers.push_back({sequence, pcKey, key, PrefixOf(sequence), offers.size()});
}

// Keys of the entry that give no PC key, recognised so that each is dropped
// whole: its keypad keys or the others. Not the mouse's report prefix
// (docview never asks for reports, and the prefix is no whole sequence),
// nor one byte: a control character the entry calls a key (the Linux
// console's ^Z suspend) is still typed as that character.
void OfferUnusedKeys(std::vector<Offered>& offers, const std::vector<EntryKey>& entryKeys,
                     bool keypad) {
  for (const EntryKey& key : entryKeys) {
    if (key.name != "kmous" && key.sequence.size() > 1 && IsKeypadKey(key.name) == keypad) {
      Offer(offers, key.sequence, false, {});
    }
  }
}

}  // namespace

KeyMap ResolveKeyMap(const char* terminalName) {
  std::vector<const KeyRow*> rows;
  if (IsLinuxConsole(terminalName)) {
    for (const KeyRow& row : kLinuxShiftedKeys) rows.push_back(&row);
  }
  for (const KeyRow& row : kKeys) rows.push_back(&row);
  const std::vector<EntryKey> entryKeys = KeysOfEntry();
  std::unordered_map<std::string_view, std::string_view> byName;
  byName.reserve(entryKeys.size());
  for (const EntryKey& key : entryKeys) byName.emplace(key.name, key.sequence);

  std::vector<Offered> offers;
  offers.reserve(rows.size() + entryKeys.size() + rows.size() * 2);
  // The entry's sequences before any alternate: what the terminal says of
  // itself wins.
  for (const KeyRow* row : rows) {
    const auto found = byName.find(row->capability);
    if (found != byName.end()) Offer(offers, found->second, true, {row->character, row->scanCode});
  }
  OfferUnusedKeys(offers, entryKeys, false);
  for (const KeyRow* row : rows) {
    for (const char* alternate : row->alternates) {
      if (alternate != nullptr) Offer(offers, alternate, true, {row->character, row->scanCode});
    }
  }
  // The entry's keypad keys after the alternates: PuTTY's entries give ESC
  // O P..S, which PuTTY sends for F1-F4, to the keypad's NumLock, /, * and
  // -, which mean nothing here.
  OfferUnusedKeys(offers, entryKeys, true);
  // One binding a sequence, the earliest offer's, in the order the decoder
  // looks them up in.
  std::sort(offers.begin(), offers.end(), Before);
  KeyMap map;
  map.bindings.reserve(offers.size());
  for (size_t i = 0; i < offers.size(); ++i) {
    if (i > 0 && offers[i].sequence == offers[i - 1].sequence) continue;
    map.bindings.push_back({std::string(offers[i].sequence), offers[i].pcKey, offers[i].key});
  }
  return map;
}

bool KeyMapOfType(const char* type, KeyMap& map) {
  return WithEntryOfType(type, [&] { map = ResolveKeyMap(type); });
}

}  // namespace terminal
