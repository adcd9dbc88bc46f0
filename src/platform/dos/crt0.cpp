// The start-up code of every program of this build (docview and its test
// runner); each defines DosMain. DOS starts an .EXE with DS = ES = the PSP and SS:SP
// from the header (SS is the data segment, see dos.ld). The first bytes run
// on any 8086 and refuse a CPU older than the 386, because everything after
// them is 32-bit code under operand-size prefixes.
#include "platform/dos/dos_services.h"

extern "C" {

[[gnu::used]] uint16_t dos_psp_segment;
extern const char dos_no386_message[];
[[gnu::used]] const char dos_no386_message[] =
    "Ten program wymaga procesora 386 lub nowszego.\r\n$";

[[noreturn]] void DosMain();

}  // extern "C"

asm(R"(
  .section .text.start, "ax", @progbits
  .code16
  .globl dos_start
dos_start:
  # Bits 12-15 of FLAGS: always set on an 8086 or 80186, always clear on a
  # 286 in real mode; only a 386 or later lets a program change them.
  pushfw
  popw %ax
  movw %ax, %cx
  andw $0x0FFF, %ax
  pushw %ax
  popfw
  pushfw
  popw %ax
  andw $0xF000, %ax
  cmpw $0xF000, %ax
  je no386
  movw %cx, %ax
  orw $0xF000, %ax
  pushw %ax
  popfw
  pushfw
  popw %ax
  andw $0xF000, %ax
  jz no386
  pushw %cx
  popfw

  # DS = ES = SS; .bss cleared; the upper halves of ESP and EBP zero, as
  # 32-bit addressing through them must stay inside the segment.
  movw %es, %bx
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  movw $dos_bss_start, %di
  movw $dos_bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  cld
  rep stosb
  movw %bx, dos_psp_segment
  movzwl %sp, %esp
  xorl %ebp, %ebp
  calll DosMain

no386:
  movw %ss, %ax
  movw %ax, %ds
  movw $dos_no386_message, %dx
  movb $0x09, %ah
  int $0x21
  movw $0x4C01, %ax
  int $0x21

  # int 23h while docview runs: DOS goes on as if no Ctrl-Break was pressed.
  .globl dos_ignore_break
dos_ignore_break:
  iret

  # int 24h while docview runs: Fail the call that met the disk error.
  .globl dos_fail_critical
dos_fail_critical:
  movb $3, %al
  iret

  .code16gcc
  .previous
)");
