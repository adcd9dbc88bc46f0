#include "platform/emulated/typed_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/pc_facts.h"

namespace emu {

namespace {

// The control characters that are named keys on the PC.
struct ControlRow {
  char32_t character;
  uint8_t pcCharacter;
  uint8_t scanCode;
};

// typed character, PC character, scan code
// clang-format off
constexpr std::array<ControlRow, 5> kControlKeys = {{
    {U'\r', pc::key::kEnter, pc::scan::kEnter},
    {U'\n', pc::key::kCtrlEnter, pc::scan::kEnter},
    {U'\t', pc::key::kTab, pc::scan::kTab},
    {U'\b', pc::key::kBackspace, pc::scan::kBackspace},      // Ctrl+H
    {U'\x7f', pc::key::kBackspace, pc::scan::kBackspace},    // as nearly every terminal sends it
}};
// clang-format on

bool IsControlCode(size_t code) {
  return code < 0x20 || code == pc::key::kDelete;
}

}  // namespace

bool TypedKeys::KeyFor(const Adapter& adapter, char32_t character, KeyStroke& key) {
  for (const ControlRow& row : kControlKeys) {
    if (row.character == character) {
      key = {row.pcCharacter, row.scanCode};
      return true;
    }
  }
  if (character < 0x80) {
    if (character == 0) return false;  // Ctrl+Space: no PC character
    key = {static_cast<uint8_t>(character), 0};
    return true;
  }
  if (glyphsOf_ != &adapter) {
    glyphs_ = GlyphTable{};
    glyphsOf_ = &adapter;
  }
  const GlyphCharacters& drawn = glyphs_.Of(adapter);
  const auto found = std::find(drawn.begin(), drawn.end(), character);
  const auto code = static_cast<size_t>(found - drawn.begin());
  if (found == drawn.end() || IsControlCode(code)) return false;
  key = {static_cast<uint8_t>(code), 0};
  return true;
}

}  // namespace emu
