/*
 * Queries and loads fonts through the video BIOS: each call fills a register block, raises the
 * interrupt and takes any answer from that same block.
 */
#include "letters/font_loader.h"

#include "letters/fonts.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace docview {

FontInformation BiosFontInformation() {
  pc::Registers regs;
  regs.ax = pc::MakeWord(pc::video::kCharacterGenerator, pc::video::kFontInformation);
  regs.bx = 0x0000;  // font pointer selector 0
  regs.cx = 0;       // height 0: no font services
  regs.dx = 24;      // 25 rows
  pc::CallInterrupt(pc::kVideoInterrupt, regs);
  return {static_cast<int16_t>(regs.cx), static_cast<uint16_t>(pc::LowByte(regs.dx) + 1)};
}

int16_t BiosCharHeight() {
  return BiosFontInformation().charHeight;
}

void BiosLoadFont(uint8_t bytesPerChar, uint8_t block, uint16_t count, uint16_t firstCode,
                  const uint8_t* table) {
  pc::Registers regs;
  regs.ax = pc::MakeWord(pc::video::kCharacterGenerator, pc::video::kLoadUserFontAndProgram);
  // BH is the glyph height and BL the block: height 16 with block 0 gives 1000h.
  regs.bx = pc::MakeWord(bytesPerChar, block);
  regs.cx = count;
  regs.dx = firstCode;
  // The table must hold count * bytesPerChar bytes, the glyph of firstCode first.
  regs.esBp = table;
  pc::CallInterrupt(pc::kVideoInterrupt, regs);
}

// Height 16 sends 256 * 16 = 4096 bytes, all of Font8x16; a height of 0 falls to the default case.
void LoadLetterFont(int16_t height) {
  switch (height) {
    case 8:
      BiosLoadFont(8, 0, 256, 0, Font8x8.data());
      break;
    case 14:
      BiosLoadFont(14, 0, 256, 0, Font8x14.data());
      break;
    case 16:
      BiosLoadFont(16, 0, 256, 0, Font8x16.data());
      break;
    default:
      break;
  }
}

}  // namespace docview
