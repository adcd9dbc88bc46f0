/*
 * Swaps two interrupt vectors for handlers in the program's own code segment and keeps the old
 * pair until the restore puts it back.
 */
#include "platform/dos/break_guard.h"

#include "platform/dos/dos_services.h"

// In the start-up code: an IRET, and "AL = 3 (Fail), IRET".
extern "C" void dos_ignore_break();
extern "C" void dos_fail_critical();

namespace dos {

namespace {

constexpr uint8_t kBreakVector = 0x23;
constexpr uint8_t kCriticalErrorVector = 0x24;

FarPointer savedBreak;
FarPointer savedCriticalError;
bool installed = false;

uint16_t CodeSegment() {
  uint32_t segment = 0;
  // Only the low 16 bits are written; the cast drops the rest.
  asm("movw %%cs, %w0" : "=r"(segment));
  return static_cast<uint16_t>(segment);
}

FarPointer InCode(void (*handler)()) {
  FarPointer pointer;
  pointer.segment = CodeSegment();
  // The offset is cut to 16 bits, so a handler must lie within the first 64 KB of CS.
  pointer.offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
  return pointer;
}

}  // namespace

void InstallBreakHandlers() {
  savedBreak = GetVector(kBreakVector);
  savedCriticalError = GetVector(kCriticalErrorVector);
  SetVector(kBreakVector, InCode(&dos_ignore_break));
  SetVector(kCriticalErrorVector, InCode(&dos_fail_critical));
  installed = true;
}

void RestoreBreakHandlers() {
  // Without a prior install the saved pointers hold no real vectors, so nothing is written; a
  // second restore does nothing either.
  if (!installed) return;
  SetVector(kBreakVector, savedBreak);
  SetVector(kCriticalErrorVector, savedCriticalError);
  installed = false;
}

}  // namespace dos
