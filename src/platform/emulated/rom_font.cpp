#include "platform/emulated/rom_font.h"

namespace emu {

// Placeholder until the glyph tables are generated.
const uint8_t* RomFont(uint16_t) { return nullptr; }

}  // namespace emu
