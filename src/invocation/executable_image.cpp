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

uint32_t Furthest(uint32_t a, uint32_t b) {
  return a > b ? a : b;
}

// Where an ELF header keeps one of its two tables (its offset, entry size
// and count), and where each entry keeps the offset and size of the file
// bytes it stands for; 32-bit files first, then 64-bit.
struct ElfTableFields {
  uint16_t tableOffset;
  uint16_t entrySize;
  uint16_t count;
  uint16_t bytesOffset;
  uint16_t bytesSize;
};
constexpr ElfTableFields kSectionTable[2] = {{0x20, 0x2E, 0x30, 0x10, 0x14},
                                             {0x28, 0x3A, 0x3C, 0x18, 0x20}};
constexpr ElfTableFields kSegmentTable[2] = {{0x1C, 0x2A, 0x2C, 0x04, 0x10},
                                             {0x20, 0x36, 0x38, 0x08, 0x20}};
constexpr uint32_t kNoBitsSection = 8;  // a section type that has no file bytes

// `end`, or the end of the table or of an entry's bytes if one lies further.
uint32_t FurthestInTable(std::FILE* file, const ElfLayout& elf, const uint8_t* header,
                         const ElfTableFields& fields, bool sections, uint32_t end) {
  const uint16_t word = elf.is64 ? 8 : 4;
  const uint32_t offset = Field(elf, header + fields.tableOffset, word);
  const uint32_t entrySize = Field(elf, header + fields.entrySize, 2);
  const uint32_t count = Field(elf, header + fields.count, 2);
  end = Furthest(end, AddCapped(offset, MultiplyCapped(entrySize, count)));
  uint8_t entry[64];
  for (uint32_t i = 0; i < count && end != kImageTooLarge; ++i) {
    ReadAt(file, AddCapped(offset, MultiplyCapped(i, entrySize)), entry, sizeof entry);
    if (sections && Field(elf, entry + 4, 4) == kNoBitsSection) continue;
    end = Furthest(end, AddCapped(Field(elf, entry + fields.bytesOffset, word),
                                  Field(elf, entry + fields.bytesSize, word)));
  }
  return end;
}

// Where the furthest part of an ELF image ends: its header, its section
// header table and sections (those that occupy file bytes), its program
// header table and segments; rounded up to a whole page.
uint32_t ElfImageEnd(std::FILE* file, const uint8_t* header) {
  ElfLayout elf;
  elf.is64 = header[4] == 2;
  elf.bigEndian = header[5] == 2;
  uint32_t end = elf.is64 ? 64 : 52;
  end = FurthestInTable(file, elf, header, kSectionTable[elf.is64 ? 1 : 0], true, end);
  if (end != kImageTooLarge) {
    end = FurthestInTable(file, elf, header, kSegmentTable[elf.is64 ? 1 : 0], false, end);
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
