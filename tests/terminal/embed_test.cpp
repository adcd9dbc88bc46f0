// Self-displaying documents: docview-embed's copies, the copies run as a
// person runs them, and the manual built the same way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using terminal_testing::Latin2;
using terminal_testing::ReadFile;
using terminal_testing::RunProgram;
using terminal_testing::ShellRun;
using terminal_testing::TempFolder;

constexpr uint16_t kStatusRow = 24;

size_t RoundedUp(size_t bytes) {
  return (bytes + 511) / 512 * 512;
}

int Embed(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {DOCVIEW_EMBED_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv);
}

bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

// The viewer's bytes, zeros to the next 512, the document: nothing else.
void ExpectLayout(const std::string& copy, const std::string& viewer, const std::string& document) {
  const std::string bytes = ReadFile(copy);
  const size_t start = RoundedUp(viewer.size());
  ASSERT_EQ(bytes.size(), start + document.size());
  EXPECT_TRUE(bytes.compare(0, viewer.size(), viewer) == 0);
  EXPECT_EQ(bytes.substr(viewer.size(), start - viewer.size()),
            std::string(start - viewer.size(), '\0'));
  EXPECT_TRUE(bytes.compare(start, document.size(), document) == 0);
}

TEST(DocviewEmbed, TheCopyShowsItsDocumentWhereverItIsMoved) {
  const ShellRun run;
  ASSERT_TRUE(run.tmux().started());
  const std::string document = Latin2("Cennik na rok 1996\r\nŻółte kartki: 2 zł\r\n");
  const std::string source = run.folder().Write("cennik.txt", document);
  const std::string copy = run.folder().path() + "/cennik";
  ASSERT_EQ(Embed({source, copy}), 0);  // the viewer beside docview-embed
  ExpectLayout(copy, ReadFile(DOCVIEW_PATH), document);
  EXPECT_TRUE(Executable(copy));

  const std::string status =
      " 100% tekstu. │ klawisze: Esc-wyjście , F1-pomoc  │LAT→LAT│ Plik: WBUDOWANY";
  const std::string moved = run.folder().path() + "/gdzie/indziej/cennik";
  for (const std::string& program : {copy, moved}) {
    SCOPED_TRACE(program);
    run.Start(program);
    ASSERT_TRUE(run.tmux().WaitForRow(kStatusRow, status)) << run.tmux().Screen();
    EXPECT_EQ(run.tmux().Rows()[1], "Żółte kartki: 2 zł");
    run.tmux().Keys({"Escape"});
    ASSERT_TRUE(run.WaitForExit(0));
    run.Clear();
    if (program == copy) {
      ASSERT_EQ(RunProgram({"mkdir", "-p", run.folder().path() + "/gdzie/indziej"}), 0);
      ASSERT_EQ(RunProgram({"mv", copy, moved}), 0);
    }
  }
}

// A copy given as the viewer lends only its image: the new copy carries the
// new document alone.
TEST(DocviewEmbed, EmbeddingIntoACopyReplacesItsDocument) {
  const TempFolder folder;
  const std::string first = folder.Write("first.txt", "pierwszy\r\n");
  const std::string second = folder.Write("second.txt", "drugi\r\n");
  ASSERT_EQ(Embed({first, folder.path() + "/one", DOCVIEW_PATH}), 0);
  ASSERT_EQ(Embed({second, folder.path() + "/two", folder.path() + "/one"}), 0);
  ExpectLayout(folder.path() + "/two", ReadFile(DOCVIEW_PATH), "drugi\r\n");
}

TEST(DocviewEmbed, RefusesToOverwriteItsInputsAndReportsMistakes) {
  const TempFolder folder;
  const std::string document = folder.Write("doc.txt", "tekst\r\n");
  const std::string viewer = folder.Write("viewer", ReadFile(DOCVIEW_PATH));
  ASSERT_EQ(link(viewer.c_str(), (folder.path() + "/viewer-link").c_str()), 0);
  ASSERT_EQ(symlink(document.c_str(), (folder.path() + "/doc-link").c_str()), 0);
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const Case kCases[] = {
      {{document, document, viewer}, 1},                        // the document itself
      {{document, folder.path() + "/viewer-link", viewer}, 1},  // the viewer by another name
      {{document, folder.path() + "/doc-link", viewer}, 1},     // the document through a link
      {{folder.path() + "/none.txt", folder.path() + "/out", viewer}, 1},
      {{document, folder.path() + "/out", folder.path()}, 1},  // a folder is no viewer
      {{document}, 2},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Embed(c.arguments), c.status) << testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(ReadFile(document), "tekst\r\n");
  EXPECT_EQ(ReadFile(viewer), ReadFile(DOCVIEW_PATH));
  EXPECT_EQ(access((folder.path() + "/out").c_str(), F_OK), -1);
}

// The manual is stored as the program means Latin 2 (code page 852) with CR
// LF line ends, and the built docview-manual shows it in Polish.
TEST(DocviewManual, IsStoredInLatin2AndShowsItselfInPolish) {
  const std::string manual = ReadFile(DOCVIEW_MANUAL_SOURCE);
  ASSERT_FALSE(manual.empty());
  size_t lines = 0;
  size_t column = 0;
  for (size_t at = 0; at < manual.size(); ++at) {
    const auto byte = static_cast<unsigned char>(manual[at]);
    if (byte == '\n') {
      EXPECT_TRUE(at > 0 && manual[at - 1] == '\r') << "line " << lines + 1;
      ++lines;
      column = 0;
    } else if (byte != '\r') {
      EXPECT_GE(byte, 0x20) << "line " << lines + 1;
      EXPECT_LT(++column, 79u) << "line " << lines + 1;
    }
  }
  EXPECT_LE(lines, 150u);
  EXPECT_NE(manual.find(Latin2("przeglądarka dokumentów")), std::string::npos);

  const ShellRun run;
  run.Start(DOCVIEW_MANUAL_PATH);
  ASSERT_TRUE(run.tmux().WaitForText("│LAT→LAT│ Plik: WBUDOWANY")) << run.tmux().Screen();
  EXPECT_EQ(run.tmux().Rows()[0], "                    docview - przeglądarka dokumentów");
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

}  // namespace
