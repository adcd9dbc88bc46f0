#include "letters/font_loader.h"

#include "letters/fonts.h"
#include "platform/pc.h"

namespace docview {

int16_t BiosCharHeight() {
  pc::Registers regs;
  regs.ax = 0x1130;  // character generator information
  regs.bx = 0x0000;
  regs.cx = 0;  // an adapter without the service leaves it
  pc::CallInterrupt(0x10, regs);
  return static_cast<int16_t>(regs.cx);
}

void BiosLoadFont(uint8_t bytesPerChar, uint8_t block, uint16_t count, uint16_t firstCode,
                  const uint8_t* table) {
  pc::Registers regs;
  regs.ax = 0x1110;  // load user font and program the display
  regs.bx = pc::MakeWord(bytesPerChar, block);
  regs.cx = count;
  regs.dx = firstCode;
  regs.esBp = table;
  pc::CallInterrupt(0x10, regs);
}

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
