/*
 * Asks the video BIOS through interrupt registers to scroll the text window and to tell the
 * screen's size.
 */
#include "screen/bios_screen.h"

#include "letters/font_loader.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace docview {

void BiosScrollWindow(uint8_t direction, uint8_t lines, uint8_t attribute, uint16_t rows,
                      uint16_t columns) {
  pc::Registers regs;
  regs.ax = pc::MakeWord(direction, lines);
  regs.bx = pc::MakeWord(attribute, 0);
  regs.cx = 0x0000;
  // The BIOS takes the last row and column, not counts: 25 rows by 80 columns give 24 and 79.
  regs.dx = pc::MakeWord(static_cast<uint8_t>(rows - 1), static_cast<uint8_t>(columns - 1));
  pc::CallInterrupt(pc::kVideoInterrupt, regs);
}

uint16_t BiosScreenRows() {
  return BiosFontInformation().rows;
}

uint16_t BiosScreenColumns() {
  pc::Registers regs;
  regs.ax = pc::MakeWord(pc::video::kReadVideoMode, 0);
  pc::CallInterrupt(pc::kVideoInterrupt, regs);
  return pc::HighByte(regs.ax);
}

}  // namespace docview
