/*
 * Tests that a page of lines is read from an indexed file into a buffer of zero-terminated
 * strings. The fixture's Read writes the contents to a temporary file, sets the screen size,
 * builds the index and reads the page; Strings then splits the buffer for comparison. The last
 * test does these steps by hand, because its file has to change between indexing and reading.
 */
#include "document/page_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/line_index.h"
#include "records/records.h"
#include "support/harness.h"
#include "support/indexed_document.h"
#include "support/machine_fixture.h"

namespace docview {
namespace {

using testing_support::CurrentMachine;
using testing_support::TempFile;

// The strings of a page buffer, up to its end mark.
std::vector<std::string> Strings(const std::vector<char>& page) {
  // An empty string is the end mark, so a blank line has to be stored as one space; stored as
  // nothing, it would end the page early.
  std::vector<std::string> strings;
  for (const char* at = page.data(); *at != '\0'; at += strlen(at) + 1) strings.emplace_back(at);
  return strings;
}

// One emulated machine serves all the reads of a test, while each read gets its own file, records
// and index.
class PageReaderTest : public ::testing::Test {
 protected:
  // Indexes `contents` and reads `n` lines from `first` on a screen `columns` wide.
  std::vector<std::string> Read(const std::string& contents, int16_t first, int16_t n,
                                uint16_t columns = 80) {
    TempFile file(contents);
    // This comes before the buffer is made, since the buffer's size is taken from
    // settings.textRows.
    testing_support::ResetRecordsForScreen(24, columns);
    testing_support::IndexedDocument document = testing_support::OpenIndexed(file.path());
    // The filler is not zero, so a terminator or end mark that ReadPage failed to write cannot be
    // there by luck.
    std::vector<char> page(PageBufferBytes(settings.textRows, columns), '\x55');
    ReadPage(page.data(), n, document.index, first, document.file);
    testing_support::CloseIndexed(document);
    return Strings(page);
  }
  CurrentMachine pc_;
};

struct LineCase {
  const char* name;
  std::string contents;
  std::string line0;
};

TEST_F(PageReaderTest, EachLineAsStored) {
  const std::vector<LineCase> cases = {
      {"CR LF dropped", "abcde\r\nnext\r\n", "abcde"},
      {"empty line is a space", "\r\nx", " "},
      {"cut at the screen width", std::string(100, 'w') + "\r\n", std::string(80, 'w')},
      {"exactly a screen width", std::string(80, 'e') + "\r\n", std::string(80, 'e')},
      {"last line without line end is whole", "tail", "tail"},
      {"a Unix line keeps its last letter", "abc\nxyz\n", "abc"},
      {"a one-byte Unix line", "a\nb", "a"},
      {"an empty Unix line", "\nb", " "},
      {"a lone CR inside stays", "a\rb\r\n", "a\rb"},
      {"a zero byte shows as a blank", std::string("a\0b\r\n", 5), "a b"},
      {"a tab is kept for the renderer", "\tx\r\n", "\tx"},
      {"a last line ending in CR keeps it", "end\r", "end\r"},
  };
  for (const LineCase& c : cases) {
    const std::vector<std::string> strings = Read(c.contents, 0, 1);
    ASSERT_EQ(strings.size(), 1u) << c.name;
    EXPECT_EQ(strings[0], c.line0) << c.name;
  }
}

TEST_F(PageReaderTest, LinesBeyondTheDocumentAreSpaces) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  text.resize(text.size() - 2);  // 100 lines, the last without a line end
  const std::vector<std::string> strings = Read(text, 95, 24);
  ASSERT_EQ(strings.size(), 24u);
  EXPECT_EQ(strings[0], "line 95");
  EXPECT_EQ(strings[4], "line 99");
  for (size_t i = 5; i < 24; ++i) EXPECT_EQ(strings[i], " ") << i;
}

TEST_F(PageReaderTest, NarrowScreenAndSingleLine) {
  const std::vector<std::string> strings = Read("abcdef\r\nghij\r\n", 1, 1, 3);
  EXPECT_EQ(strings, std::vector<std::string>{"ghi"});
}

TEST_F(PageReaderTest, FileShortenedAfterIndexing) {
  TempFile file("first line\r\nsecond line\r\nthird\r\n");
  testing_support::ResetRecordsForScreen(24, 80);
  testing_support::IndexedDocument document = testing_support::OpenIndexed(file.path());
  // Reads of the old index's ranges come up short; each line keeps what is there.
  testing_support::WriteFile(file.path(), "first line\r\nsec");
  // The shortened file is opened anew and read with the index of the longer one. That index starts
  // the second line at byte 12, and the file now ends at 15, so only "sec" is left of it; the
  // third line started at 25 and comes out blank.
  std::FILE* f = pc::OpenReadFile(file.path().c_str());
  std::vector<char> page(PageBufferBytes(24, 80));
  ReadPage(page.data(), 4, document.index, 0, f);
  EXPECT_EQ(Strings(page), (std::vector<std::string>{"first line", "sec", " ", " "}));
  pc::CloseFile(f);
  testing_support::CloseIndexed(document);
}

}  // namespace
}  // namespace docview
