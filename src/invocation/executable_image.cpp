#include "invocation/executable_image.h"

#include <cstring>

namespace docview {

namespace {

// Reads `count` bytes at `offset`; bytes past the end read as zero.
void ReadAt(std::FILE* file, uint32_t offset, uint8_t* bytes, uint16_t count) {
  std::memset(bytes, 0, count);
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return;
  std::fread(bytes, 1, count, file);
}

struct ElfLayout {
  bool is64 = false;
  bool bigEndian = false;
};

// A 32-bit field of the ELF file; a 64-bit field whose upper half is not
// zero reads as kImageTooLarge.
uint32_t Field(const ElfLayout& elf, const uint8_t* at, uint16_t size) {
  if (size == 2) {
    return elf.bigEndian ? uint32_t((at[0] << 8) | at[1]) : uint32_t(at[0] | (at[1] << 8));
  }
  const uint8_t* low = at;
  const uint8_t* high = at + 4;
  if (size == 8 && elf.bigEndian) {
    low = at + 4;
    high = at;
  }
  if (size == 8 && (high[0] | high[1] | high[2] | high[3]) != 0) return kImageTooLarge;
  if (elf.bigEndian) {
    return (uint32_t{low[0]} << 24) | (uint32_t{low[1]} << 16) | (uint32_t{low[2]} << 8) | low[3];
  }
  return low[0] | (uint32_t{low[1]} << 8) | (uint32_t{low[2]} << 16) | (uint32_t{low[3]} << 24);
}

uint32_t AddCapped(uint32_t a, uint32_t b) {
  return b > kImageTooLarge - a ? kImageTooLarge : a + b;
}

uint32_t MultiplyCapped(uint32_t a, uint32_t b) {
  if (a != 0 && b > kImageTooLarge / a) return kImageTooLarge;
  return a * b;
}

// Where the furthest part of an ELF image ends: its section header table,
// its sections (those that occupy file bytes) and its program segments.
uint32_t ElfImageEnd(std::FILE* file, const uint8_t* header) {
  ElfLayout elf;
  elf.is64 = header[4] == 2;
  elf.bigEndian = header[5] == 2;
  const uint16_t word = elf.is64 ? 8 : 4;
  const uint32_t phOffset = Field(elf, header + (elf.is64 ? 0x20 : 0x1C), word);
  const uint32_t shOffset = Field(elf, header + (elf.is64 ? 0x28 : 0x20), word);
  const uint32_t phSize = Field(elf, header + (elf.is64 ? 0x36 : 0x2A), 2);
  const uint32_t phCount = Field(elf, header + (elf.is64 ? 0x38 : 0x2C), 2);
  const uint32_t shSize = Field(elf, header + (elf.is64 ? 0x3A : 0x2E), 2);
  const uint32_t shCount = Field(elf, header + (elf.is64 ? 0x3C : 0x30), 2);
  uint32_t end = elf.is64 ? 64 : 52;

  const uint32_t shTableEnd = AddCapped(shOffset, MultiplyCapped(shSize, shCount));
  if (shTableEnd > end) end = shTableEnd;
  uint8_t entry[64];
  for (uint32_t i = 0; i < shCount && end != kImageTooLarge; ++i) {
    ReadAt(file, AddCapped(shOffset, MultiplyCapped(i, shSize)), entry, sizeof entry);
    const uint32_t type = Field(elf, entry + 4, 4);
    if (type == 8) continue;  // SHT_NOBITS occupies no file bytes
    const uint32_t offset = Field(elf, entry + (elf.is64 ? 0x18 : 0x10), word);
    const uint32_t size = Field(elf, entry + (elf.is64 ? 0x20 : 0x14), word);
    const uint32_t sectionEnd = AddCapped(offset, size);
    if (sectionEnd > end) end = sectionEnd;
  }
  const uint32_t phTableEnd = AddCapped(phOffset, MultiplyCapped(phSize, phCount));
  if (phTableEnd > end) end = phTableEnd;
  for (uint32_t i = 0; i < phCount && end != kImageTooLarge; ++i) {
    ReadAt(file, AddCapped(phOffset, MultiplyCapped(i, phSize)), entry, sizeof entry);
    const uint32_t offset = Field(elf, entry + (elf.is64 ? 0x08 : 0x04), word);
    const uint32_t size = Field(elf, entry + (elf.is64 ? 0x20 : 0x10), word);
    const uint32_t segmentEnd = AddCapped(offset, size);
    if (segmentEnd > end) end = segmentEnd;
  }
  if (end == kImageTooLarge) return kImageTooLarge;
  const uint32_t pages = end / kImagePageBytes + (end % kImagePageBytes != 0 ? 1 : 0);
  return MultiplyCapped(pages, kImagePageBytes);
}

}  // namespace

uint32_t EmbeddedDocumentStart(std::FILE* file) {
  uint8_t header[64];
  ReadAt(file, 0, header, sizeof header);
  if (std::memcmp(header,
                  "\x7F"
                  "ELF",
                  4) == 0) {
    return ElfImageEnd(file, header);
  }
  const uint32_t pageCount = header[4] | (uint32_t{header[5]} << 8);
  return pageCount * kImagePageBytes;
}

}  // namespace docview
