// Documents as the emulated PC opens them: in the standard asked for,
// converted into Latin 2 on the way in, and copies that hold no more than
// the viewer can show.
#include "platform/emulated/document_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "document/line_index.h"
#include "letters/letter_tables.h"
#include "support/code_pages.h"
#include "support/harness.h"
#include "support/machine_fixture.h"

namespace emu {
namespace {

using testing_support::Latin2;
using testing_support::TempFile;

const std::string kPolish =
    "Pójdźmy, żółwiu, na łąkę: gęślą zagra nam jaźń, a ćma ucichnie. "
    "Źdźbło trawy, świerszcz i dąb. Zażółć gęślą jaźń.\n";

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string ReadAll(std::FILE* file) {
  std::string bytes;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  return bytes;
}

DocumentRequest Asking(const char* name) {
  DocumentRequest request;
  request.acceptStreams = true;
  StandardChoice choice;
  EXPECT_TRUE(ParseStandardName(name, choice)) << name;
  request.standard = choice;
  return request;
}

// An endless writer into a pipe, as `yes` is: it stops when the reader
// goes away.
class EndlessPipe {
 public:
  explicit EndlessPipe(const std::string& line) {
    std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(pipe(fds_), 0);
    writer_ = std::thread([this, line] {
      while (write(fds_[1], line.data(), line.size()) > 0) written_ += line.size();
    });
  }
  ~EndlessPipe() {
    close(fds_[0]);
    writer_.join();
    close(fds_[1]);
  }
  std::string path() const { return "/dev/fd/" + std::to_string(fds_[0]); }
  int readEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
  std::thread writer_;
  std::atomic<size_t> written_{0};
};

TEST(DocumentFiles, ACopyEndsOneByteAfterTheLastLineShown) {
  // "y\n" twelve thousand times, then the byte that says there is more.
  const EndlessPipe yes("y\n");
  DocumentFacts facts;
  DocumentRequest request;
  request.acceptStreams = true;
  std::FILE* file = OpenDocumentFile(yes.path().c_str(), request, facts);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), Repeated("y\n", docview::MaxLines) + "y");
  std::fclose(file);

  // Converted on the way in, the same bound on what the copy holds.
  const EndlessPipe utf8("żółw\n");
  file = OpenDocumentFile(utf8.path().c_str(), Asking("utf-8"), facts);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), Repeated(Latin2("żółw\n"), docview::MaxLines) + Latin2("ż"));
  std::fclose(file);
}

TEST(DocumentFiles, ACopyNeverHoldsMoreThanItsMostBytes) {
  const EndlessPipe zeros(std::string(4096, '\0'));  // no line end ever
  DocumentFacts facts;
  DocumentRequest request;
  request.acceptStreams = true;
  request.mostCopiedBytes = 100000;  // 4 GiB in use
  std::FILE* file = OpenDocumentFile(zeros.path().c_str(), request, facts);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file).size(), 100000u);
  std::fclose(file);
}

TEST(DocumentFiles, ADocumentOpensInTheStandardAskedOrFound) {
  struct Case {
    const char* name;
    const char* asked;
    std::string contents;
    uint16_t standard;     // what start-up is told
    std::string readBack;  // the bytes the core reads
  };
  const std::string latin2 = Latin2(Repeated(kPolish, 3));
  std::string mazovia = latin2;
  docview::ConvertLetters(mazovia.data(), docview::LetterTables[docview::LAT],
                          docview::LetterTables[docview::MAZ]);
  const std::string utf8 = Repeated(kPolish, 3) + "„cytat” – koniec…\r\n";
  const std::string iso = testing_support::ToCodePage(Repeated(kPolish, 3), "ISO-8859-2");
  const std::string preamble = Repeated("Plain English, as many a manual begins.\n", 600);
  const Case cases[] = {
      {"named Mazovia, as it is", "maz", mazovia, docview::MAZ, mazovia},
      {"found Mazovia, as it is", "auto", mazovia, docview::MAZ, mazovia},
      {"found Latin 2", "AUTO", latin2, docview::LAT, latin2},
      {"no Polish letters", "auto", "plain text\n", docview::LAT, "plain text\n"},
      {"found UTF-8, converted", "auto", utf8, docview::LAT, latin2 + "\"cytat\" - koniec...\r\n"},
      {"named ISO-8859-2, converted", "iso-8859-2", iso, docview::LAT, latin2},
      {"found ISO-8859-2, converted", "auto", iso, docview::LAT, latin2},
      // Plain English pages longer than the detector's sample come first:
      // the guess is made from the first letter beyond ASCII on.
      {"found UTF-8 after plain pages", "auto", preamble + utf8, docview::LAT,
       preamble + latin2 + "\"cytat\" - koniec...\r\n"},
      {"found Mazovia after plain pages", "auto", preamble + mazovia, docview::MAZ,
       preamble + mazovia},
  };
  for (const Case& c : cases) {
    const TempFile document(c.contents);
    DocumentFacts facts;
    std::FILE* file = OpenDocumentFile(document.path().c_str(), Asking(c.asked), facts);
    ASSERT_NE(file, nullptr) << c.name;
    EXPECT_EQ(facts.letterStandard, c.standard) << c.name;
    EXPECT_EQ(ReadAll(file), c.readBack) << c.name;
    std::fclose(file);
    EXPECT_EQ(testing_support::ReadFile(document.path()), c.contents)
        << "the file is never touched";

    // The same through a pipe, which is guessed as it is copied.
    const std::string fifo = document.path() + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { testing_support::WriteFile(fifo, c.contents); });
    DocumentFacts piped;
    file = OpenDocumentFile(fifo.c_str(), Asking(c.asked), piped);
    ASSERT_NE(file, nullptr) << c.name;
    EXPECT_EQ(piped.letterStandard, c.standard) << c.name << ", piped";
    EXPECT_EQ(ReadAll(file), c.readBack) << c.name << ", piped";
    std::fclose(file);
    writer.join();
    unlink(fifo.c_str());
  }
}

// Records whether the stream still held all its bytes when it was told.
class WatchingFrontend : public testing_support::QuietFrontend {
 public:
  explicit WatchingFrontend(int watched) : watched_(watched) {}
  void BeforeCopyingDocument() override {
    ++told;
    ioctl(watched_, FIONREAD, &unreadAtTelling);
  }
  int told = 0;
  int unreadAtTelling = -1;

 private:
  int watched_;
};

TEST(DocumentFiles, TheFrontEndIsToldBeforeACopyIsBegun) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abc\n", 4), 4);
  close(fds[1]);
  WatchingFrontend frontend(fds[0]);
  DocumentRequest request = Asking("auto");
  request.frontend = &frontend;
  DocumentFacts facts;
  const std::string path = "/dev/fd/" + std::to_string(fds[0]);
  std::FILE* file = OpenDocumentFile(path.c_str(), request, facts);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(frontend.told, 1);
  EXPECT_EQ(frontend.unreadAtTelling, 4);
  std::fclose(file);
  close(fds[0]);

  // A regular file found to be Latin 2 is read where it is: no copy.
  const TempFile latin2(Latin2(kPolish));
  file = OpenDocumentFile(latin2.path().c_str(), request, facts);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(frontend.told, 1);
  std::fclose(file);
}

TEST(DocumentFiles, ACopyThatCannotBeMadeSaysSo) {
  const TempFile utf8(kPolish);
  const char* saved = std::getenv("TMPDIR");
  const std::string kept = saved != nullptr ? saved : "";
  setenv("TMPDIR", "/nonexistent", 1);
  EXPECT_STREQ(TemporaryDirectory(), "/nonexistent");
  DocumentFacts facts;
  errno = 0;
  EXPECT_EQ(OpenDocumentFile(utf8.path().c_str(), Asking("utf-8"), facts), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(facts.copyFailed);
  // A file that is missing is the file's failure, not the copy's.
  EXPECT_EQ(OpenDocumentFile("/nonexistent/a.txt", Asking("utf-8"), facts), nullptr);
  EXPECT_FALSE(facts.copyFailed);
  if (saved != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_STREQ(TemporaryDirectory(), kept.empty() ? "/tmp" : kept.c_str());
}

}  // namespace
}  // namespace emu
