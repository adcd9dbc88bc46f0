// Segmented memory, the heap and far blocks of pc.h on a real PC.
#include <cstdlib>

#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/libc/stdio.h"
#include "platform/pc.h"

namespace pc {

// A far block is a DOS memory block of its own, four entries a paragraph.
struct FarBlock {
  // The segment exactly as DOS returned it; FarRelease must hand back the same value.
  uint16_t segment;
  uint16_t entries;
};

namespace {

constexpr uint16_t kEntriesPerParagraph = 4;

// Entry i lies at segment + i / 4, offset (i % 4) * 4.
uint16_t EntrySegment(const FarBlock* block, uint16_t index) {
  return static_cast<uint16_t>(block->segment + index / kEntriesPerParagraph);
}

uint16_t EntryOffset(uint16_t index) {
  // Index 5 gives segment + 1 and offset 4. Offsets stay within 0 to 12, so a block may span more
  // than 64 KiB without an offset wrapping.
  return static_cast<uint16_t>((index % kEntriesPerParagraph) * 4u);
}

}  // namespace

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return dos::FarPeekByte(segment, offset);
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  dos::FarPokeByte(segment, offset, value);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  dos::FarPokeWord(segment, offset, value);
}

void* AllocateZeroed(uint16_t bytes) {
  // This is the near heap in the data segment, not DOS memory; zero bytes gives null.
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
  // The file buffers take what memory there is; the line index comes first.
  bool allocated = dos::AllocateParagraphs(paragraphs, segment);
  if (!allocated) {
    dos::ReleaseFileBuffers();
    allocated = dos::AllocateParagraphs(paragraphs, segment);
    dos::RetakeFileBuffers();
  }
  if (!allocated) {
    std::free(block);
    return nullptr;
  }
  block->segment = segment;
  block->entries = entries;
  dos::FarZeroParagraphs(segment, paragraphs);
  return block;
}

void FarRelease(FarBlock* block) {
  if (block == nullptr) return;
  // The segment is read from the header, so the DOS block goes before the header is freed.
  dos::FreeParagraphs(block->segment);
  std::free(block);
}

uint32_t FarReadEntry(const FarBlock* block, uint16_t index) {
  // The limit is the requested count, not the rounded size: with 5 entries, index 5 is refused
  // although its paragraph has room.
  if (index >= block->entries) Fault("far block read past its end");
  return dos::FarPeekLong(EntrySegment(block, index), EntryOffset(index));
}

void FarWriteEntry(FarBlock* block, uint16_t index, uint32_t value) {
  if (index >= block->entries) Fault("far block write past its end");
  dos::FarPokeLong(EntrySegment(block, index), EntryOffset(index), value);
}

}  // namespace pc
