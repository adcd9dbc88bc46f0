/*
 * Takes over BIOS and, on request, DOS interrupt vectors while a program runs, and starts that
 * program. A stub switches to the runner's stack and data segment, calls RunnerInterrupt, then
 * either returns to the program with IRET or jumps on to the saved vector. Stubs and C++ share a
 * few variables in the code segment, which the functions below reach by far peeks and pokes.
 * InstallHooks comes before Execute and RemoveHooks after it, with ClearBusy needed when a hook
 * never returned.
 */
#include "hooks.h"

#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"

extern "C" {
[[gnu::used]] uint16_t runner_caller_ss;
[[gnu::used]] uint16_t runner_caller_sp;
// The hooks' own stack: the interrupted program's may be nearly full.
[[gnu::used]] uint8_t runner_stack[2048];
// In the code segment, next to the stubs that need them before DS is theirs.
extern uint8_t runner_data_segment[];
extern uint8_t runner_busy[];
// Four far pointers, offset word first, since the stubs jump through them with an indirect ljmp.
extern uint8_t runner_old_vectors[];
void runner_int15();
void runner_int16();
void runner_int17();
void runner_int21();
// Both arguments come on the stack: after four 4-byte pushes and the return address the stub finds
// them at 20 and 24 bytes above ESP.
[[gnu::regparm(0)]] bool runner_exec(uint16_t path, uint16_t parameters);
}

// One stub a vector. A call that comes while the runner is inside a hook
// already (its own DOS calls) goes straight on to the old handler.
asm(R"(
  .section .text.hooks, "ax", @progbits
  .code16
  .globl runner_data_segment, runner_busy, runner_old_vectors
runner_data_segment: .word 0
runner_busy: .byte 0
  .balign 2
runner_old_vectors: .long 0, 0, 0, 0
saved_ss: .word 0
saved_esp: .long 0
exec_ss: .word 0
exec_esp: .long 0
chain: .byte 0

  .macro HOOK name, vector, slot
  .globl \name
\name:
  cmpb $0, %cs:runner_busy
  jne 1f
  movb $1, %cs:runner_busy
  movw %ss, %cs:saved_ss
  movl %esp, %cs:saved_esp
  movw %cs:runner_data_segment, %ss
  movl $runner_stack + 2048, %esp
  pushal
  pushw %ds
  pushw %es
  pushw %fs
  pushw %gs
  movw %cs:runner_data_segment, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %cs:saved_ss, %ax
  movw %ax, runner_caller_ss
  movw %cs:saved_esp, %ax
  movw %ax, runner_caller_sp
  movl %esp, %eax
  cld
  pushl %eax
  pushl $\vector
  calll RunnerInterrupt
  addl $8, %esp
  movb %al, %cs:chain
  popw %gs
  popw %fs
  popw %es
  popw %ds
  popal
  movw %cs:saved_ss, %ss
  movl %cs:saved_esp, %esp
  movb $0, %cs:runner_busy
  cmpb $0, %cs:chain
  jne 1f
  iret
1:
  ljmp *%cs:runner_old_vectors + \slot
  .endm

  HOOK runner_int15, 0x15, 0
  HOOK runner_int16, 0x16, 4
  HOOK runner_int17, 0x17, 8
  HOOK runner_int21, 0x21, 12

  # int 21h AX=4B00h, DS:DX the path, ES:BX the parameter block. Older DOS
  # versions lose every register but CS:IP, so SS:ESP and the segments are
  # kept in the code segment around the call.
  .globl runner_exec
runner_exec:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movw 20(%esp), %dx
  movw 24(%esp), %bx
  pushw %ds
  pushw %es
  movw %ss, %cs:exec_ss
  movl %esp, %cs:exec_esp
  movw $0x4B00, %ax
  int $0x21
  sbbl %eax, %eax
  cli
  movw %cs:exec_ss, %ss
  movl %cs:exec_esp, %esp
  sti
  popw %es
  popw %ds
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  notl %eax
  andl $1, %eax
  retl

  .code16gcc
  .previous
)");

namespace runner {

namespace {

uint16_t CodeSegment() {
  uint32_t segment = 0;
  asm("movw %%cs, %w0" : "=r"(segment));
  return static_cast<uint16_t>(segment);
}

uint16_t DataSegment() {
  uint32_t segment = 0;
  asm("movw %%ds, %w0" : "=r"(segment));
  return static_cast<uint16_t>(segment);
}

uint16_t CodeOffset(const void* symbol) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(symbol));
}

// Indexed by slot, in the order of the HOOK lines; 21h stands last so that a count of 3 leaves it
// out.
constexpr uint8_t kVectors[4] = {0x15, 0x16, 0x17, 0x21};
// How many slots are installed; RemoveHooks restores that many, so calling it again does nothing.
int hooked = 0;

void SetOldVector(int slot, dos::FarPointer vector) {
  const auto at = static_cast<uint16_t>(CodeOffset(runner_old_vectors) + slot * 4);
  dos::FarPokeWord(CodeSegment(), at, vector.offset);
  dos::FarPokeWord(CodeSegment(), static_cast<uint16_t>(at + 2), vector.segment);
}

dos::FarPointer OldVector(int slot) {
  const auto at = static_cast<uint16_t>(CodeOffset(runner_old_vectors) + slot * 4);
  dos::FarPointer vector;
  vector.offset = dos::FarPeekWord(CodeSegment(), at);
  vector.segment = dos::FarPeekWord(CodeSegment(), static_cast<uint16_t>(at + 2));
  return vector;
}

}  // namespace

void InstallHooks(bool dos) {
  // The stubs load SS, DS and ES from this word, so it has to be set before a vector points at
  // them.
  dos::FarPokeWord(CodeSegment(), CodeOffset(runner_data_segment), DataSegment());
  void (*const stubs[4])() = {&runner_int15, &runner_int16, &runner_int17, &runner_int21};
  hooked = dos ? 4 : 3;
  for (int slot = 0; slot < hooked; ++slot) {
    // The old vector is stored before the new one goes live, because a stub may have to jump
    // through it at once.
    SetOldVector(slot, dos::GetVector(kVectors[slot]));
    dos::FarPointer hook;
    hook.segment = CodeSegment();
    hook.offset = CodeOffset(reinterpret_cast<const void*>(stubs[slot]));
    dos::SetVector(kVectors[slot], hook);
  }
}

void RemoveHooks() {
  for (int slot = 0; slot < hooked; ++slot) dos::SetVector(kVectors[slot], OldVector(slot));
  hooked = 0;
}

// A run ended inside a hook skips the stub's own reset; with the byte left at 1, later calls would
// bypass RunnerInterrupt.
void ClearBusy() {
  dos::FarPokeByte(CodeSegment(), CodeOffset(runner_busy), 0);
}

void SetCallerFlag(uint16_t mask, bool on) {
  // IP lies at SP, CS at SP+2 and FLAGS at SP+4; the stacked word is changed because IRET reloads
  // the flags from it.
  const auto at = static_cast<uint16_t>(runner_caller_sp + 4);
  const uint16_t flags = dos::FarPeekWord(runner_caller_ss, at);
  dos::FarPokeWord(runner_caller_ss, at, static_cast<uint16_t>(on ? flags | mask : flags & ~mask));
}

bool Execute(const char* path, const uint8_t* commandTail) {
  // The parameter block: environment (0: a copy of ours), the command tail,
  // and the two FCBs of our own PSP, which nobody reads.
  static uint16_t block[7];
  const uint16_t data = DataSegment();
  block[0] = 0;
  block[1] = dos::Offset(commandTail);
  block[2] = data;
  block[3] = 0x5C;
  block[4] = dos::dos_psp_segment;
  block[5] = 0x6C;
  block[6] = dos::dos_psp_segment;
  // runner_exec loads just DX and BX, so DS and ES must already hold the data segment here.
  return runner_exec(dos::Offset(path), dos::Offset(block));
}

}  // namespace runner
