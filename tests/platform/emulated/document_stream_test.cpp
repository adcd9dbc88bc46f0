// The stream documents are read through: it must read as the C library's
// own file does, and reach the file only for bytes its buffer lacks.
#include "platform/emulated/document_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/harness.h"

namespace emu {
namespace {

using testing_support::TempFile;

// The same bytes on every run, so a failing step can be repeated. The top byte is taken because
// the low bits of such a generator repeat after short periods.
std::string Pattern(size_t bytes) {
  std::string text(bytes, '\0');
  uint32_t value = 7;
  for (char& byte : text) {
    value = value * 1103515245u + 12345u;
    byte = static_cast<char>(value >> 24);
  }
  return text;
}

// What a step did, to compare the two streams by.
std::string Outcome(std::FILE* file, uint32_t op, uint32_t argument) {
  std::string seen;
  switch (op % 5) {
    case 0:
      // The argument runs to 159999 and the file has 150000 bytes, so some seeks land past its
      // end.
      seen = std::to_string(std::fseek(file, static_cast<long>(argument), SEEK_SET));
      break;
    case 1:
      // Moves by -4500 to 4499 bytes; near the start this asks for a negative position, and the
      // refusal has to match as well.
      seen = std::to_string(std::fseek(file, static_cast<long>(argument % 9000) - 4500, SEEK_CUR));
      break;
    case 2:
      seen = std::to_string(std::fseek(file, -static_cast<long>(argument % 300), SEEK_END));
      break;
    case 3: {
      std::string bytes(argument % 40000, '\0');
      const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
      // Only the bytes really read are compared, with their count in front, so a short read at the
      // end of the file shows.
      seen = std::to_string(got) + ":" + bytes.substr(0, got);
      break;
    }
    default:
      seen = std::to_string(std::fgetc(file));
      break;
  }
  // The position and the end-of-file mark belong to the outcome: a wrong one may otherwise show
  // only steps later.
  return seen + " at " + std::to_string(std::ftell(file)) + (std::feof(file) ? " eof" : "");
}

TEST(DocumentStream, ReadsAsTheCLibrarysOwnFile) {
  const TempFile document(Pattern(150000));
  std::FILE* ours = OpenDocumentStream(document.path().c_str());
  std::FILE* theirs = std::fopen(document.path().c_str(), "rb");
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs, nullptr);
  uint32_t random = 99;
  for (int step = 0; step < 4000; ++step) {
    random = random * 1103515245u + 12345u;
    // The top four bits give 0 to 15, which Outcome takes modulo 5: plain seeks come up for 0, 5,
    // 10 and 15, the other operations for three values each.
    const uint32_t op = random >> 28;
    random = random * 1103515245u + 12345u;
    const uint32_t argument = (random >> 8) % 160000;
    // Both streams get the same operation and so stay in step; the first difference ends the test,
    // as later steps would start from different places.
    ASSERT_EQ(Outcome(ours, op, argument), Outcome(theirs, op, argument)) << "step " << step;
  }
  std::fclose(ours);
  std::fclose(theirs);
}

TEST(DocumentStream, LinesInsideTheBufferCostNoFileRead) {
  const TempFile document(Pattern(3 * kDocumentBufferBytes));
  std::FILE* file = OpenDocumentStream(document.path().c_str());
  ASSERT_NE(file, nullptr);
  char line[80];
  // A page of lines, as the page reader reads them: a seek and a read each.
  const auto readPage = [&](long from) {
    for (long at = from; at < from + 24 * 70; at += 70) {
      std::fseek(file, at, SEEK_SET);
      std::fread(line, 1, sizeof line, file);
    }
  };
  readPage(100);
  // Counted after the first page, which had to fill the buffer; from here on a rise means a new
  // read of the file.
  const uint64_t before = DocumentStreamFileReads();
  readPage(100);
  readPage(900);
  EXPECT_EQ(DocumentStreamFileReads(), before) << "every line lies in the block already read";
  readPage(static_cast<long>(kDocumentBufferBytes) + 100);
  EXPECT_EQ(DocumentStreamFileReads(), before + 1) << "a page in the next block reads it once";
  std::fclose(file);
}

TEST(DocumentStream, SeesTheFileTruncatedOrGrownOutsideItsBuffer) {
  const TempFile document(std::string(4 * kDocumentBufferBytes, 'a'));
  std::FILE* file = OpenDocumentStream(document.path().c_str());
  ASSERT_NE(file, nullptr);
  char byte = 0;
  // Fills the buffer while the file is still long, so that the stream holds old contents when the
  // file changes under it.
  ASSERT_EQ(std::fread(&byte, 1, 1, file), 1u);

  ASSERT_EQ(truncate(document.path().c_str(), 1000), 0);
  // Two buffer lengths on, outside the block read above, so the answer has to come from the
  // shortened file.
  std::fseek(file, static_cast<long>(2 * kDocumentBufferBytes), SEEK_SET);
  EXPECT_EQ(std::fread(&byte, 1, 1, file), 0u) << "past the new end";
  EXPECT_TRUE(std::feof(file));
  // The end must be asked of the file anew: a size remembered from opening would give four buffer
  // lengths.
  std::fseek(file, 0, SEEK_END);
  EXPECT_EQ(std::ftell(file), 1000);

  testing_support::WriteFile(document.path(), std::string(2 * kDocumentBufferBytes, 'b'));
  // The seek also clears the end-of-file mark left by the failed read, and the stream must now
  // find bytes where the file had ended.
  std::fseek(file, static_cast<long>(kDocumentBufferBytes) + 5, SEEK_SET);
  ASSERT_EQ(std::fread(&byte, 1, 1, file), 1u);
  EXPECT_EQ(byte, 'b');
  std::fclose(file);
}

TEST(DocumentStream, ReachesPastFourGibibytes) {
  const TempFile document("");
  // 2^32 + 5, so that an offset cut to 32 bits would become 5.
  constexpr long kFar = (4L << 30) + 5;
  ASSERT_EQ(truncate(document.path().c_str(), kFar + 100), 0);  // sparse
  // "r+b" keeps the length set by truncate; "wb" would empty the file.
  std::FILE* write = std::fopen(document.path().c_str(), "r+b");
  ASSERT_NE(write, nullptr);
  ASSERT_EQ(std::fseek(write, kFar, SEEK_SET), 0);
  std::fputs("far", write);
  std::fclose(write);

  std::FILE* file = OpenDocumentStream(document.path().c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(file), kFar + 100);
  char text[4] = {};
  ASSERT_EQ(std::fseek(file, kFar, SEEK_SET), 0);
  ASSERT_EQ(std::fread(text, 1, 3, file), 3u);
  EXPECT_STREQ(text, "far");
  // Goes to offset 5, a hole that reads as zeros. A stream that dropped the high half of offsets
  // would find the same bytes at both places.
  ASSERT_EQ(std::fseek(file, kFar - (1L << 32), SEEK_SET), 0);
  ASSERT_EQ(std::fread(text, 1, 3, file), 3u);
  EXPECT_EQ(text[0], '\0') << "4 GiB below is another place";
  std::fclose(file);
}

TEST(DocumentStream, OnlyRegularFilesOpen) {
  EXPECT_EQ(OpenDocumentStream("/nonexistent/file"), nullptr);
  // The C library can open a directory for reading, so a successful open alone is not enough to
  // accept a path.
  EXPECT_EQ(OpenDocumentStream("/tmp"), nullptr);
  EXPECT_EQ(OpenDocumentStream("/dev/null"), nullptr);
}

}  // namespace
}  // namespace emu
