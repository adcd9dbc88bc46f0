#include "document/line_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records.h"
#include "support/harness.h"
#include "support/machine_fixture.h"

namespace docview {
namespace {

using testing_support::CurrentMachine;
using testing_support::TempFile;

// Counts and indexes `contents` as start-up does; the index as a vector.
std::vector<uint32_t> IndexOf(const std::string& contents, uint32_t documentStart = 0) {
  CurrentMachine pc;
  TempFile file(contents);
  ResetRecords();
  settings.documentStart = documentStart;
  std::FILE* f = pc::OpenReadFile(file.path().c_str());
  const int16_t count = CountLines(f);
  EXPECT_GE(count, 1);
  pc::FarBlock* index = pc::FarAllocateEntries(static_cast<uint16_t>(count + 1));
  const int16_t lines = BuildLineIndex(index, f, count);
  EXPECT_EQ(lines, count) << "both passes agree on an unchanged file";
  std::vector<uint32_t> entries;
  for (int16_t i = 0; i <= lines; ++i) {
    entries.push_back(pc::FarReadEntry(index, static_cast<uint16_t>(i)));
  }
  EXPECT_EQ(std::ftell(f), static_cast<long>(documentStart)) << "left at the document's start";
  pc::FarRelease(index);
  pc::CloseFile(f);
  return entries;
}

struct IndexCase {
  const char* name;
  std::string contents;
  std::vector<uint32_t> entries;
};

TEST(LineIndex, SmallDocuments) {
  const std::vector<IndexCase> cases = {
      {"empty file", "", {0, 2}},
      {"three letters", "abc", {0, 5}},
      {"three letters, CR LF", "abc\r\n", {0, 5, 7}},
      {"letter LF letter", "a\na", {0, 2, 5}},
      {"lone CR starts no line", "a\rb\nc", {0, 4, 7}},
      {"bare LF lines", "ab\ncd\n", {0, 3, 6, 8}},
  };
  for (const IndexCase& c : cases) {
    EXPECT_EQ(IndexOf(c.contents), c.entries) << c.name;
  }
}

TEST(LineIndex, ChunkBoundariesDoNotMatter) {
  // A line feed as the last byte of the first chunk, and a file that is an
  // exact multiple of the chunk size, give the same index as any other split.
  std::string atEdge(kIndexChunkBytes - 1, 'x');
  atEdge += '\n';
  atEdge += "tail";
  EXPECT_EQ(IndexOf(atEdge), (std::vector<uint32_t>{0, kIndexChunkBytes, kIndexChunkBytes + 6}));

  std::string exact(2 * kIndexChunkBytes, 'y');
  exact[100] = '\n';
  exact[2 * kIndexChunkBytes - 1] = '\n';
  EXPECT_EQ(IndexOf(exact),
            (std::vector<uint32_t>{0, 101, 2 * kIndexChunkBytes, 2 * kIndexChunkBytes + 2}));
}

std::string Lines(int lineFeeds) {
  std::string text;
  for (int i = 0; i < lineFeeds; ++i) text += "l\r\n";
  return text + "last";
}

TEST(LineIndex, TwelveThousandLinesAtMost) {
  // 11999 line feeds: 12000 lines, the last one running to the end of the file.
  const std::string full = Lines(11999);
  const std::vector<uint32_t> fullIndex = IndexOf(full);
  ASSERT_EQ(fullIndex.size(), 12001u);
  EXPECT_EQ(fullIndex[11999], 11999u * 3);
  EXPECT_EQ(fullIndex[12000], full.size() + 2);

  // More: still 12000 lines, and the last indexed line ends at its own line
  // feed instead of running on over the lines that follow it.
  for (const int lineFeeds : {12000, 12500}) {
    const std::vector<uint32_t> index = IndexOf(Lines(lineFeeds));
    ASSERT_EQ(index.size(), 12001u) << lineFeeds;
    EXPECT_EQ(index[11999], 11999u * 3) << lineFeeds;
    EXPECT_EQ(index[12000], 12000u * 3) << lineFeeds;
  }
}

TEST(LineIndex, EmbeddedDocumentOffsetsAreAbsolute) {
  const uint32_t start = 38400;
  const std::string file = std::string(start, '\0') + "one\r\ntwo\r\n";
  EXPECT_EQ(IndexOf(file, start),
            (std::vector<uint32_t>{start, start + 5, start + 10, start + 12}));
}

TEST(LineIndex, NoMemoryForTheWorkBuffer) {
  CurrentMachine pc;
  TempFile file("a\nb\n");
  ResetRecords();
  std::FILE* f = pc::OpenReadFile(file.path().c_str());
  pc::FarBlock* index = pc::FarAllocateEntries(4);
  pc::FarWriteEntry(index, 1, 77);
  pc.machine().memoryLimitBytes = pc.machine().memoryUsedBytes + kIndexChunkBytes - 1;
  EXPECT_EQ(CountLines(f), -1);
  settings.documentStart = 0;
  EXPECT_EQ(BuildLineIndex(index, f, 3), -1);
  EXPECT_EQ(pc::FarReadEntry(index, 0), 0u) << "entry 0 is written";
  EXPECT_EQ(pc::FarReadEntry(index, 1), 77u) << "and nothing else";
  pc::FarRelease(index);
  pc::CloseFile(f);
}

}  // namespace
}  // namespace docview
