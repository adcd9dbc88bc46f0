// The PC key a typed character gives, for every front end that types text:
// the control characters a keyboard types as the PC's control keys (Enter,
// Ctrl+Enter, Tab, Backspace), other ASCII as itself, and any other
// character as the code whose glyph draws it in the adapter's character
// generator, never a control code (the picture of 1Bh typed would act as
// Esc, which no one typing it means). The one place that decides it.
#pragma once

#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/frontend.h"
#include "platform/emulated/machine.h"

namespace emu {

class TypedKeys {
 public:
  // False when nothing on the PC types `character` (NUL, a character no
  // glyph draws). The glyphs are looked up once until the font changes.
  bool KeyFor(const Adapter& adapter, char32_t character, KeyStroke& key);

 private:
  GlyphTable glyphs_;
  const Adapter* glyphsOf_ = nullptr;
};

}  // namespace emu
