#include "platform/dos/dos_services.h"

namespace dos {

namespace {

// These calls return 16-bit registers, so the upper half of a 32-bit copy is no part of the
// result.
uint16_t Low16(uint32_t value) {
  return static_cast<uint16_t>(value & 0xFFFFu);
}

}  // namespace

bool CallDos(DosCall& call) {
  bool carry = false;
  asm volatile("int $0x21"
               : "+a"(call.ax), "+b"(call.bx), "+c"(call.cx), "+d"(call.dx), "=@ccc"(carry)
               :
               : "memory");
  return !carry;
}

uint16_t OpenForReading(const char* path, uint16_t& handle) {
  DosCall call;
  call.ax = 0x3D00;  // open, read only, compatibility sharing
  call.dx = Offset(path);
  const bool opened = CallDos(call);
  if (!opened) return Low16(call.ax);
  handle = Low16(call.ax);
  return 0;
}

bool Close(uint16_t handle) {
  DosCall call;
  call.ax = 0x3E00;
  call.bx = handle;
  return CallDos(call);
}

bool Read(uint16_t handle, void* to, uint16_t count, uint16_t& got) {
  DosCall call;
  call.ax = 0x3F00;
  call.bx = handle;
  call.cx = count;
  call.dx = Offset(to);
  // Cleared first so that a failed call reports no bytes; for a nonzero count, success with 0
  // means end of file.
  got = 0;
  if (!CallDos(call)) return false;
  got = Low16(call.ax);
  return true;
}

bool ReadFar(uint16_t handle, uint16_t segment, uint16_t count, uint16_t& got) {
  // DS:DX is the buffer for the call; DS comes back before anything else
  // reads memory.
  uint32_t ax = 0x3F00;
  bool carry = false;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax), "=@ccc"(carry)
      : "b"(uint32_t{handle}), "c"(uint32_t{count}), "d"(0u), [segment] "r"(uint32_t{segment})
      : "memory");
  got = carry ? 0 : Low16(ax);
  return !carry;
}

bool Write(uint16_t handle, const void* from, uint16_t count) {
  DosCall call;
  call.ax = 0x4000;
  call.bx = handle;
  call.cx = count;
  call.dx = Offset(from);
  // On a full disk DOS can leave the carry clear yet write fewer bytes, so a short count is a
  // failure too.
  return CallDos(call) && Low16(call.ax) == count;
}

bool Seek(uint16_t handle, int32_t offset, uint8_t whence, uint32_t& position) {
  DosCall call;
  call.ax = 0x4200u | whence;
  call.bx = handle;
  // An offset of -2 becomes FFFFFFFEh, split into CX = FFFFh and DX = FFFEh.
  const auto bits = static_cast<uint32_t>(offset);
  call.cx = bits >> 16;
  call.dx = bits & 0xFFFFu;
  if (!CallDos(call)) return false;
  position = (uint32_t{Low16(call.dx)} << 16) | Low16(call.ax);
  return true;
}

bool IsDevice(uint16_t handle) {
  DosCall call;
  call.ax = 0x4400;  // IOCTL: get device information
  call.bx = handle;
  // Bit 7 marks a character device; a failed call also gives false.
  return CallDos(call) && (call.dx & 0x80u) != 0;
}

bool AllocateParagraphs(uint16_t paragraphs, uint16_t& segment) {
  DosCall call;
  call.ax = 0x4800;
  call.bx = paragraphs;
  if (!CallDos(call)) return false;
  segment = Low16(call.ax);
  return true;
}

uint16_t LargestFreeParagraphs() {
  DosCall call;
  call.ax = 0x4800;
  call.bx = 0xFFFF;  // more than a PC has: DOS refuses and answers the largest
  if (CallDos(call)) {
    FreeParagraphs(Low16(call.ax));  // only a DOS with more memory than that gives it
    return 0xFFFF;
  }
  return Low16(call.bx);
}

void FreeParagraphs(uint16_t segment) {
  // The block's segment goes in ES for the duration of the call.
  uint32_t ax = 0x4900;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w1, %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "+a"(ax)
      : "r"(uint32_t{segment})
      : "memory", "cc");
}

FarPointer GetVector(uint8_t number) {
  uint32_t ax = 0x3500u | number;
  uint32_t bx = 0;
  uint32_t segment = 0;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %w2\n\t"
      "popw %%es"
      : "+a"(ax), "=b"(bx), "=r"(segment)
      :
      : "memory", "cc");
  FarPointer vector;
  vector.segment = Low16(segment);
  vector.offset = Low16(bx);
  return vector;
}

void SetVector(uint8_t number, FarPointer handler) {
  // DS:DX is the handler for the call; DS comes back before anything else
  // reads memory.
  uint32_t ax = 0x2500u | number;
  // The operands sit in registers and the saved DS is popped through SS, so nothing here depends
  // on the changed DS.
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w1, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax)
      : "r"(uint32_t{handler.segment}), "d"(uint32_t{handler.offset})
      : "memory", "cc");
}

void Exit(uint8_t status) {
  asm volatile("int $0x21" : : "a"(0x4C00u | status) : "memory");
  __builtin_unreachable();
}

}  // namespace dos
