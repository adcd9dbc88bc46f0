// Interrupt 17h: the front end answers for the printer ports.
#include "platform/emulated/machine.h"

namespace emu {

void PrinterBios(Machine& machine, pc::Registers& regs) {
  const uint16_t port = regs.dx;
  switch (pc::HighByte(regs.ax)) {
    case 0x00: {  // print character
      const uint8_t status = machine.frontend.PrinterWrite(port, pc::LowByte(regs.ax));
      regs.ax = pc::MakeWord(status, pc::LowByte(regs.ax));
      break;
    }
    case 0x02: {  // read status
      const uint8_t status = machine.frontend.PrinterStatus(port);
      regs.ax = pc::MakeWord(status, pc::LowByte(regs.ax));
      break;
    }
    default:
      break;
  }
}

}  // namespace emu
