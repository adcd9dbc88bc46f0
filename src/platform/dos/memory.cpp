// Segmented memory, the heap and far blocks of pc.h on a real PC. Far memory
// is reached through FS, which the compiler never uses, with 16-bit offsets
// only: a real 386 faults on a real-mode offset past FFFFh.
#include <cstdlib>

#include "platform/dos/dos_services.h"
#include "platform/pc.h"

namespace pc {

// A far block is a DOS memory block of its own, four entries a paragraph.
struct FarBlock {
  uint16_t segment;
  uint16_t entries;
};

namespace {

constexpr uint16_t kEntriesPerParagraph = 4;

// Entry i lies at segment + i / 4, offset (i % 4) * 4.
uint16_t EntrySegment(const FarBlock* block, uint16_t index) {
  return static_cast<uint16_t>(block->segment + index / kEntriesPerParagraph);
}

uint32_t EntryOffset(uint16_t index) {
  return (index % kEntriesPerParagraph) * 4u;
}

}  // namespace

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint32_t value = 0;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movzbl %%fs:(%2), %0"
      : "=r"(value)
      : "r"(uint32_t{segment}), "r"(uint32_t{offset})
      : "memory");
  return static_cast<uint8_t>(value);
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %b2, %%fs:(%1)"
      :
      : "r"(uint32_t{segment}), "r"(uint32_t{offset}), "q"(uint32_t{value})
      : "memory");
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movw %w2, %%fs:(%1)"
      :
      : "r"(uint32_t{segment}), "r"(uint32_t{offset}), "r"(uint32_t{value})
      : "memory");
}

void* AllocateZeroed(uint16_t bytes) {
  return std::calloc(1, bytes);
}

void Release(void* block) {
  std::free(block);
}

FarBlock* FarAllocateEntries(uint16_t entries) {
  if (entries == 0) return nullptr;
  auto* block = static_cast<FarBlock*>(std::calloc(1, sizeof(FarBlock)));
  if (block == nullptr) return nullptr;
  const auto paragraphs =
      static_cast<uint16_t>((uint32_t{entries} + kEntriesPerParagraph - 1) / kEntriesPerParagraph);
  uint16_t segment = 0;
  if (!dos::AllocateParagraphs(paragraphs, segment)) {
    std::free(block);
    return nullptr;
  }
  block->segment = segment;
  block->entries = entries;
  for (uint16_t i = 0; i < paragraphs; ++i) {
    for (uint16_t word = 0; word < 16; word = static_cast<uint16_t>(word + 2)) {
      PokeWord(static_cast<uint16_t>(segment + i), word, 0);
    }
  }
  return block;
}

void FarRelease(FarBlock* block) {
  if (block == nullptr) return;
  dos::FreeParagraphs(block->segment);
  std::free(block);
}

uint32_t FarReadEntry(const FarBlock* block, uint16_t index) {
  if (index >= block->entries) Fault("far block read past its end");
  uint32_t value = 0;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movl %%fs:(%2), %0"
      : "=r"(value)
      : "r"(uint32_t{EntrySegment(block, index)}), "r"(EntryOffset(index))
      : "memory");
  return value;
}

void FarWriteEntry(FarBlock* block, uint16_t index, uint32_t value) {
  if (index >= block->entries) Fault("far block write past its end");
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movl %2, %%fs:(%1)"
      :
      : "r"(uint32_t{EntrySegment(block, index)}), "r"(EntryOffset(index)), "r"(value)
      : "memory");
}

}  // namespace pc
