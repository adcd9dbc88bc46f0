// Self-displaying documents: docview-embed's copies, the copies run as a
// person runs them, and the manual built the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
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

// Adding 511 before the truncating division lifts any remainder into the next block, while exact
// multiples stay put: 512 gives 512, 513 gives 1024 and 0 gives 0.
size_t RoundedUp(size_t bytes) {
  return (bytes + 511) / 512 * 512;
}

// The arguments follow the tool's own order: document, output and, optionally, the viewer to copy.
// The result is the exit status, so callers compare it with 0.
int Embed(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {DOCVIEW_EMBED_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv);
}

// stat follows symbolic links, and only the owner's execute bit counts. A path that cannot be
// examined gives false rather than an error.
bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

// The viewer's bytes, zeros to the next 512, the document: nothing else.
void ExpectLayout(const std::string& copy, const std::string& viewer, const std::string& document) {
  const std::string bytes = ReadFile(copy);
  const size_t start = RoundedUp(viewer.size());
  // This has to come before the pieces are compared: substr and compare throw when their start
  // lies past the end of a shorter copy. Exact equality also rules out bytes after the document. A
  // failure here leaves only this helper, and the calling test goes on.
  ASSERT_EQ(bytes.size(), start + document.size());
  EXPECT_TRUE(bytes.compare(0, viewer.size(), viewer) == 0);
  // For a viewer of 1000 bytes the document starts at 1024, so 24 zeros are expected. When the
  // viewer already fills whole blocks, both strings are empty.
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
  // The second path does not exist until the first pass ends by moving the copy there, so the
  // order of the two matters. The second pass then runs the same file with nothing left at the
  // path it was made under.
  for (const std::string& program : {copy, moved}) {
    SCOPED_TRACE(program);
    run.Start(program);
    // The text row below is read only once the status row has appeared, as the program draws in
    // its own time.
    ASSERT_TRUE(run.tmux().WaitForRow(kStatusRow, status)) << run.tmux().Screen();
    EXPECT_EQ(run.tmux().Rows()[1], "Żółte kartki: 2 zł");
    run.tmux().Keys({"Escape"});
    ASSERT_TRUE(run.WaitForExit(0));
    // Both passes wait for the same status row, so nothing of the first run may remain to satisfy
    // the second.
    run.Clear();
    if (program == copy) {
      // mv does not create missing folders, so both levels are made first.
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
  // The viewer given here already carries "pierwszy" after its padding. The layout is checked
  // against the plain viewer, so the new copy must be its rounded size plus the 7 bytes of "drugi"
  // and its line end; any trace of the first document would make it longer.
  ASSERT_EQ(Embed({second, folder.path() + "/two", folder.path() + "/one"}), 0);
  ExpectLayout(folder.path() + "/two", ReadFile(DOCVIEW_PATH), "drugi\r\n");
}

TEST(DocviewEmbed, RefusesWhatCannotMakeACopyAndTouchesNothing) {
  const TempFolder folder;
  const std::string document = folder.Write("doc.txt", "tekst\r\n");
  const std::string viewer = folder.Write("viewer", ReadFile(DOCVIEW_PATH));
  const std::string out = folder.path() + "/out";
  ASSERT_EQ(link(viewer.c_str(), (folder.path() + "/viewer-link").c_str()), 0);
  ASSERT_EQ(symlink(document.c_str(), (folder.path() + "/doc-link").c_str()), 0);
  ASSERT_EQ(symlink(out.c_str(), (folder.path() + "/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((folder.path() + "/fifo").c_str(), 0600), 0);
  const std::string empty = folder.Write("empty.txt", "");
  const std::string passwd = folder.Write("passwd", "root:x:0:0:root:/root:/bin/sh\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;  // what docview-embed says, after "docview-embed: "
  };
  const Case kCases[] = {
      {{document, document, viewer},
       2,
       "plik wynikowy jest jednym z plikow wejsciowych: " + document},
      {{document, folder.path() + "/viewer-link", viewer},
       2,
       "plik wynikowy jest jednym z plikow wejsciowych: " + folder.path() + "/viewer-link"},
      {{document, folder.path() + "/doc-link", viewer},
       2,
       "plik wynikowy jest dowiazaniem symbolicznym: " + folder.path() + "/doc-link"},
      {{document, folder.path() + "/dangling", viewer},
       2,
       "plik wynikowy jest dowiazaniem symbolicznym: " + folder.path() + "/dangling"},
      {{document, "/dev/null", viewer}, 2, "plik wynikowy nie jest zwyklym plikiem: /dev/null"},
      {{document, folder.path() + "/fifo", viewer},
       2,
       "plik wynikowy nie jest zwyklym plikiem: " + folder.path() + "/fifo"},
      {{folder.path() + "/none.txt", out, viewer},
       1,
       "nie mozna otworzyc: " + folder.path() + "/none.txt: No such file or directory"},
      {{document, folder.path() + "/none/out", viewer},
       1,
       "nie mozna utworzyc: " + folder.path() + "/none/out: No such file or directory"},
      // No file of a name that long can be made, so none is left behind.
      {{document, folder.path() + "/" + std::string(4100, 'o'), viewer},
       1,
       "nie mozna utworzyc: " + folder.path() + "/" + std::string(4100, 'o') +
           ": File name too long"},
      {{document, out, folder.path()}, 2, "to nie jest zwykly plik: " + folder.path()},
      // A FIFO would make it wait for a writer for ever.
      {{folder.path() + "/fifo", out, viewer},
       2,
       "to nie jest zwykly plik: " + folder.path() + "/fifo"},
      {{document, out, folder.path() + "/fifo"},
       2,
       "to nie jest zwykly plik: " + folder.path() + "/fifo"},
      {{empty, out, viewer}, 2, "pusty dokument: " + empty},
      // Any file as the viewer would make a copy that runs it.
      {{document, out, passwd}, 2, "to nie jest przegladarka docview: " + passwd},
      {{document, out, DOCVIEW_EMBED_PATH},
       2,
       std::string("to nie jest przegladarka docview: ") + DOCVIEW_EMBED_PATH},
      {{document}, 2, ""},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> argv = {"env", "LC_ALL=C", "timeout", "5", DOCVIEW_EMBED_PATH};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string errors;
    EXPECT_EQ(RunProgram(argv, nullptr, &errors), c.status) << testing::PrintToString(c.arguments);
    if (!c.message.empty()) {
      EXPECT_EQ(errors, "docview-embed: " + c.message + "\n");
    }
  }
  EXPECT_EQ(ReadFile(document), "tekst\r\n");
  EXPECT_EQ(ReadFile(viewer), ReadFile(DOCVIEW_PATH));
  EXPECT_EQ(access(out.c_str(), F_OK), -1);
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is still the device";
  struct stat fifo {};
  ASSERT_EQ(lstat((folder.path() + "/fifo").c_str(), &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
  struct stat dangling {};
  ASSERT_EQ(lstat((folder.path() + "/dangling").c_str(), &dangling), 0);
  EXPECT_TRUE(S_ISLNK(dangling.st_mode));
}

void ExpectOnly(const TempFolder& folder, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename(), name) << "left behind";
  }
}

// Only OUTPUT as the user wrote it is ever named, and an interrupted copy
// leaves no temporary file behind, whichever signal ended it.
TEST(DocviewEmbed, AnInterruptedCopyLeavesNothingBehind) {
  const TempFolder folder;
  // Large enough that writing it takes a while; sparse, so making it does not.
  const std::string document = folder.path() + "/big.txt";
  ASSERT_EQ(RunProgram({"truncate", "-s", "3G", document}), 0);
  for (const int signal : terminal_testing::SignalsThatEndAProcess()) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(DOCVIEW_EMBED_PATH, DOCVIEW_EMBED_PATH, document.c_str(),
            (folder.path() + "/copy").c_str(), DOCVIEW_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    // Until the temporary file is there, then a moment into the copy.
    bool writing = false;
    for (int tries = 0; tries < 500 && !writing; ++tries) {
      usleep(2000);
      for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        writing = writing || entry.path().filename().string().rfind("copy.", 0) == 0;
      }
    }
    EXPECT_TRUE(writing);
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    ExpectOnly(folder, "big.txt");
  }
}

// A file size limit (ulimit -f) ends the copy by SIGXFSZ, or, with that
// signal ignored, fails the write: either way nothing is left, and the
// failure gives its reason.
TEST(DocviewEmbed, AFileSizeLimitLeavesNothingBehind) {
  const TempFolder folder;
  const std::string document = folder.path() + "/big.txt";
  ASSERT_EQ(RunProgram({"truncate", "-s", "100M", document}), 0);
  const std::string embed = std::string(DOCVIEW_EMBED_PATH) + " " + document + " " + folder.path() +
                            "/copy " + DOCVIEW_PATH;
  EXPECT_EQ(RunProgram({"sh", "-c", "ulimit -f 2000; exec " + embed}), 128 + SIGXFSZ);
  ExpectOnly(folder, "big.txt");
  std::string errors;
  EXPECT_EQ(
      RunProgram({"env", "LC_ALL=C", "sh", "-c", "trap '' XFSZ; ulimit -f 2000; exec " + embed},
                 nullptr, &errors),
      1);
  EXPECT_EQ(errors,
            "docview-embed: nie mozna zapisac: " + folder.path() + "/copy: File too large\n");
  ExpectOnly(folder, "big.txt");
}

// The manual is stored as the program means Latin 2 (code page 852) with CR
// LF line ends, and the built docview-manual shows it in Polish.
TEST(DocviewManual, IsStoredInLatin2AndShowsItselfInPolish) {
  const std::string manual = ReadFile(DOCVIEW_MANUAL_SOURCE);
  // An empty file would pass the loop below without a single check.
  ASSERT_FALSE(manual.empty());
  size_t lines = 0;
  size_t column = 0;
  for (size_t at = 0; at < manual.size(); ++at) {
    // Latin 2 letters lie above 0x7F and would be negative as a signed char, failing the check for
    // control characters.
    const auto byte = static_cast<unsigned char>(manual[at]);
    if (byte == '\n') {
      EXPECT_TRUE(at > 0 && manual[at - 1] == '\r') << "line " << lines + 1;
      ++lines;
      column = 0;
    } else if (byte != '\r') {
      EXPECT_GE(byte, 0x20) << "line " << lines + 1;
      // One byte is one column in this code page, so a line may hold 78 characters: the 78th
      // passes and the 79th fails. Tabs never get this far unnoticed, being below 0x20.
      EXPECT_LT(++column, 79u) << "line " << lines + 1;
    }
  }
  EXPECT_LE(lines, 150u);
  // The search is for the converted bytes, so a manual saved as UTF-8 would not match.
  EXPECT_NE(manual.find(Latin2("przeglądarka dokumentów")), std::string::npos);

  const ShellRun run;
  run.Start(DOCVIEW_MANUAL_PATH);
  // Only the end of the status line is awaited, which leaves the percentage before it open.
  ASSERT_TRUE(run.tmux().WaitForText("│LAT→LAT│ Plik: WBUDOWANY")) << run.tmux().Screen();
  EXPECT_EQ(run.tmux().Rows()[0], "                    docview - przeglądarka dokumentów");
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

}  // namespace
