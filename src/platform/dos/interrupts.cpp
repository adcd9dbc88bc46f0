// CallInterrupt on the real BIOS. Video BIOSes change BP and ES (function
// 1130h returns a font address in ES:BP), and some scroll routines SI and DI:
// all of them, and DS, are kept around the call. ES:BP in is the caller's
// buffer in the data segment; a far address coming back cannot be a near
// pointer, so esBp keeps what the caller gave.
#include "platform/dos/dos_services.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace pc {

namespace {

struct Block {
  uint32_t ax;
  uint32_t bx;
  uint32_t cx;
  uint32_t dx;
};

// int kVector with the block's AX to DX, BP = `bp` and ES = DS.
template <uint8_t kVector>
void CallBios(Block& block, uint32_t bp) {
  asm volatile(
      "pushl %%ebp\n\t"
      "pushl %%esi\n\t"
      "pushl %%edi\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "pushw %%ds\n\t"
      "popw %%es\n\t"
      "movl %[bp], %%ebp\n\t"
      "int %[vector]\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%edi\n\t"
      "popl %%esi\n\t"
      "popl %%ebp"
      : "+a"(block.ax), "+b"(block.bx), "+c"(block.cx), "+d"(block.dx)
      : [bp] "S"(bp), [vector] "i"(kVector)
      : "memory", "cc");
}

}  // namespace

void CallInterrupt(uint8_t number, Registers& regs) {
  Block block = {regs.ax, regs.bx, regs.cx, regs.dx};
  const uint32_t bp = dos::Offset(regs.esBp);
  switch (number) {
    case kVideoInterrupt:
      CallBios<kVideoInterrupt>(block, bp);
      break;
    case kPrinterInterrupt:
      CallBios<kPrinterInterrupt>(block, bp);
      break;
    default:
      return;  // the viewer calls no other interrupt
  }
  regs.ax = static_cast<uint16_t>(block.ax);
  regs.bx = static_cast<uint16_t>(block.bx);
  regs.cx = static_cast<uint16_t>(block.cx);
  regs.dx = static_cast<uint16_t>(block.dx);
}

}  // namespace pc
