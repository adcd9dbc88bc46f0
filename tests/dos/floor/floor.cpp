// FLOOR: the least a DOS program does to learn the lines of a file, the
// floor DOCVIEW.EXE's reading is measured against (measure.py): int 21h
// 3Fh in 32 KiB blocks into a block of DOS memory, the line feeds counted
// with REPNE SCASB. Prints the count.
//
//   FLOOR FILE
#include <cstdint>

#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"

extern "C" [[noreturn]] void DosMain();

namespace {

constexpr uint16_t kBlockBytes = 0x8000;

// Reads up to kBlockBytes into segment:0000; the bytes read, 0 at the end
// or on an error.
uint16_t ReadBlock(uint16_t handle, uint16_t segment) {
  uint32_t ax = 0x3F00;
  bool carry = false;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax), "=@ccc"(carry)
      : "b"(uint32_t{handle}), "r"(uint32_t{segment}), "c"(uint32_t{kBlockBytes}), "d"(0u)
      : "memory");
  return carry ? 0 : static_cast<uint16_t>(ax);
}

// The line feeds in segment:0000 to segment:count.
uint16_t CountLineFeeds(uint16_t segment, uint16_t count) {
  uint32_t found = 0;
  uint32_t left = count;
  uint32_t at = 0;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "movb $10, %%al\n\t"
      "1:\n\t"
      "jecxz 2f\n\t"
      "repne scasb\n\t"
      "jne 2f\n\t"
      "incl %0\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "popw %%es"
      : "+r"(found), "+c"(left), "+D"(at)
      : "r"(uint32_t{segment})
      : "eax", "memory", "cc");
  return static_cast<uint16_t>(found);
}

void PrintDecimal(uint32_t value) {
  char digits[12];
  int at = sizeof digits;
  digits[--at] = '\n';
  digits[--at] = '\r';
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  dos::Write(1, digits + at, static_cast<uint16_t>(sizeof digits - at));
}

}  // namespace

[[gnu::used]] void DosMain() {
  // The command tail: one blank, the file name, CR.
  char name[128];
  const uint8_t length = dos::FarPeekByte(dos::dos_psp_segment, 0x80);
  uint8_t used = 0;
  for (uint8_t i = 0; i < length && used + 1u < sizeof name; ++i) {
    const auto c =
        static_cast<char>(dos::FarPeekByte(dos::dos_psp_segment, static_cast<uint16_t>(0x81 + i)));
    if (c != ' ' && c != '\r') name[used++] = c;
  }
  name[used] = '\0';
  uint16_t handle = 0;
  uint16_t segment = 0;
  if (dos::OpenForReading(name, handle) != 0 ||
      !dos::AllocateParagraphs(kBlockBytes / 16, segment)) {
    dos::Exit(1);
  }
  uint32_t lineFeeds = 0;
  for (uint16_t got = ReadBlock(handle, segment); got != 0; got = ReadBlock(handle, segment)) {
    lineFeeds += CountLineFeeds(segment, got);
  }
  dos::Close(handle);
  PrintDecimal(lineFeeds);
  dos::Exit(0);
}
