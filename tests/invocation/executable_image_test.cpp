#include "invocation/executable_image.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"
#include "support/machine_fixture.h"

namespace docview {
namespace {

using testing_support::CurrentMachine;
using testing_support::TempFile;

std::string Le16(uint32_t v) {
  return {char(v & 255), char(v >> 8 & 255)};
}
std::string Le32(uint32_t v) {
  return Le16(v & 0xFFFF) + Le16(v >> 16);
}
std::string Le64(uint32_t v, uint32_t high = 0) {
  return Le32(v) + Le32(high);
}

// A minimal 64-bit ELF file: header, one program header, two section
// headers (the second SHT_NOBITS, whose size must not count).
std::string Elf64(uint32_t segmentEnd, uint32_t shOffset, uint32_t high = 0) {
  std::string h =
      "\x7F"
      "ELF";
  h += '\x02';  // 64-bit
  h += '\x01';  // little-endian
  h += '\x01';
  h += std::string(9, '\0');
  h += Le16(2) + Le16(62) + Le32(1) + Le64(0) + Le64(64) + Le64(shOffset);
  h += Le32(0) + Le16(64) + Le16(56) + Le16(1) + Le16(64) + Le16(2) + Le16(0);
  std::string ph = Le32(1) + Le32(5) + Le64(0) + Le64(0) + Le64(0) + Le64(segmentEnd, high) +
                   Le64(segmentEnd) + Le64(0x1000);
  std::string file = h + ph;
  file.resize(shOffset, '\0');
  std::string progbits = Le32(1) + Le32(1) + Le64(0) + Le64(0) + Le64(0x40) + Le64(0x100) +
                         Le32(0) + Le32(0) + Le64(1) + Le64(0);
  std::string nobits = Le32(2) + Le32(8) + Le64(0) + Le64(0) + Le64(0x200) + Le64(0x900000) +
                       Le32(0) + Le32(0) + Le64(1) + Le64(0);
  return file + progbits + nobits;
}

uint32_t StartOf(const std::string& contents) {
  CurrentMachine pc;
  TempFile file(contents, "viewer");
  std::FILE* f = pc::OpenReadFile(file.path().c_str());
  const uint32_t start = EmbeddedDocumentStart(f);
  pc::CloseFile(f);
  return start;
}

TEST(EmbeddedDocumentStart, DosExecutableUsesThePageCount) {
  std::string mz = "MZ" + Le16(0x40) + Le16(75) + std::string(58, '\0');
  EXPECT_EQ(StartOf(mz), 75u * kImagePageBytes);
  EXPECT_EQ(StartOf("XY" + Le16(0) + Le16(3)), 3u * kImagePageBytes)
      << "the signature is not examined";
}

TEST(EmbeddedDocumentStart, ElfImageEndRoundedUpToAPage) {
  // Section headers end at 1000 + 128; the segment ends at 900.
  EXPECT_EQ(StartOf(Elf64(900, 1000)), 1536u);
  // The segment reaches further than the section headers.
  EXPECT_EQ(StartOf(Elf64(5000, 1000)), 5120u);
  // An image beyond 32-bit offsets carries no document anyone could reach.
  EXPECT_EQ(StartOf(Elf64(5000, 1000, 1)), kImageTooLarge);
}

}  // namespace
}  // namespace docview
