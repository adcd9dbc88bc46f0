// Bytes, words and double words anywhere in the first megabyte, through FS:
// the compiler never uses FS, so loading it here disturbs nothing. Offsets
// are 16-bit: a real 386 faults on a real-mode offset past FFFFh.
#pragma once

#include <cstdint>

namespace dos {

inline uint8_t FarPeekByte(uint16_t segment, uint16_t offset) {
  uint32_t value = 0;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movzbl %%fs:(%2), %0"
      : "=r"(value)
      : "r"(uint32_t{segment}), "r"(uint32_t{offset})
      : "memory");
  return static_cast<uint8_t>(value);
}

inline uint16_t FarPeekWord(uint16_t segment, uint16_t offset) {
  uint32_t value = 0;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movzwl %%fs:(%2), %0"
      : "=r"(value)
      : "r"(uint32_t{segment}), "r"(uint32_t{offset})
      : "memory");
  return static_cast<uint16_t>(value);
}

inline uint32_t FarPeekLong(uint16_t segment, uint16_t offset) {
  uint32_t value = 0;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movl %%fs:(%2), %0"
      : "=r"(value)
      : "r"(uint32_t{segment}), "r"(uint32_t{offset})
      : "memory");
  return value;
}

inline void FarPokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %b2, %%fs:(%1)"
      :
      : "r"(uint32_t{segment}), "r"(uint32_t{offset}), "q"(uint32_t{value})
      : "memory");
}

inline void FarPokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movw %w2, %%fs:(%1)"
      :
      : "r"(uint32_t{segment}), "r"(uint32_t{offset}), "r"(uint32_t{value})
      : "memory");
}

inline void FarPokeLong(uint16_t segment, uint16_t offset, uint32_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movl %2, %%fs:(%1)"
      :
      : "r"(uint32_t{segment}), "r"(uint32_t{offset}), "r"(value)
      : "memory");
}

// Copies `count` bytes at segment:offset to `to` in the data segment:
// double words, then the bytes left.
inline void FarCopyToNear(void* to, uint16_t segment, uint16_t offset, uint16_t count) {
  uint32_t words = count >> 2;
  uint32_t from = offset;
  void* at = to;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "rep movsl\n\t"
      "movl %[rest], %%ecx\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+D"(at), "+S"(from), "+c"(words)
      : [segment] "r"(uint32_t{segment}), [rest] "r"(uint32_t{count & 3u})
      : "memory");
}

// Zeroes `paragraphs` paragraphs from segment:0000, 32 KiB a REP STOSD,
// so that no offset passes FFFFh.
inline void FarZeroParagraphs(uint16_t segment, uint16_t paragraphs) {
  constexpr uint16_t kStep = 0x800;
  while (paragraphs > 0) {
    const uint16_t now = paragraphs < kStep ? paragraphs : kStep;
    uint32_t words = uint32_t{now} * 4u;
    uint32_t at = 0;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "rep stosl\n\t"
        "popw %%es"
        : "+D"(at), "+c"(words)
        : [segment] "r"(uint32_t{segment}), "a"(0u)
        : "memory");
    segment = static_cast<uint16_t>(segment + now);
    paragraphs = static_cast<uint16_t>(paragraphs - now);
  }
}

}  // namespace dos
