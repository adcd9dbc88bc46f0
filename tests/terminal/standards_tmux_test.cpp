// Every Polish document a user has, in a real terminal: real Polish text in
// five standards opened with --standard=auto, each screen the emulated PC's;
// UTF-8 names in the status line and names that read as options; pipes
// copied no further than the viewer can show, and what is said when the
// copy cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "docview-sim/sim.h"
#include "letters/letter_tables.h"
#include "platform/emulated/standard_names.h"
#include "support/code_pages.h"
#include "tmux_session.h"

namespace {

using terminal_testing::Latin2;
using terminal_testing::RunProgram;
using terminal_testing::ShellRun;

constexpr uint16_t kStatusRow = 24;
constexpr size_t kColumns = 80;
const char* const kPolishLetters[] = {"Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ż", "Ź",
                                      "ą", "ć", "ę", "ł", "ń", "ó", "ś", "ż", "ź"};

// The text lines of a Polish manual page (manpages-pl), roff requests and
// font escapes left out, that hold nothing but ASCII and the Polish
// letters: real Polish text, in every standard without a loss.
std::vector<std::string> PolishManualLines(const std::string& page, size_t count) {
  std::vector<std::string> lines;
  std::FILE* text = popen(("gzip -dc " + page).c_str(), "r");
  if (text == nullptr) return lines;
  char buffer[4096];
  while (lines.size() < count && std::fgets(buffer, sizeof buffer, text) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty() || line[0] == '.' || line[0] == '\'') continue;
    std::string plain;
    bool polish = false;
    bool clean = true;
    for (size_t at = 0; at < line.size() && clean;) {
      if (line.compare(at, 2, "\\f") == 0) {
        at += 3;  // \fB, \fI, \fP, \fR
      } else if (line.compare(at, 2, "\\-") == 0) {
        plain += '-';
        at += 2;
      } else if (static_cast<unsigned char>(line[at]) >= 0x20 &&
                 static_cast<unsigned char>(line[at]) < 0x7F && line[at] != '\\') {
        plain += line[at++];
      } else {
        clean = false;
        for (const char* letter : kPolishLetters) {
          if (line.compare(at, 2, letter) != 0) continue;
          plain += letter;
          at += 2;
          polish = clean = true;
          break;
        }
      }
    }
    if (clean && polish && plain.size() < kColumns) lines.push_back(plain);
  }
  pclose(text);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string InStandard(const std::string& utf8, uint8_t standard) {
  std::string text = Latin2(utf8);
  docview::ConvertLetters(text.data(), docview::LetterTables[docview::LAT],
                          docview::LetterTables[standard]);
  return text;
}

// The status line on a document's first page, of more than 100 pages.
std::string FirstStatusLine(const std::string& standards, const std::string& name) {
  return "   0% tekstu. │ klawisze: Esc-wyjście , F1-pomoc  │" + standards + "│ Plik: " + name;
}

// The emulated PC's screen as the shell's screen shows it.
std::vector<std::string> SimRows(const sim::Screen& screen) {
  std::vector<std::string> rows;
  for (uint16_t row = 0; row < screen.rows; ++row) {
    std::string text = screen.TextRow(row);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

TEST(StandardsInTmux, AutoOpensRealPolishTextInEachStandardAsTheEmulatedPcShowsIt) {
  const std::vector<std::string> lines = PolishManualLines("/usr/share/man/pl/man1/ls.1.gz", 60);
  ASSERT_GE(lines.size(), 40u) << "the Polish manual pages (manpages-pl) are needed";
  struct Case {
    const char* name;
    std::string contents;
    const char* standards;
  };
  const std::string text = Joined(lines, "\r\n");
  const Case cases[] = {
      {"mazovia.txt", InStandard(text, docview::MAZ), "MAZ→LAT"},
      {"dhn.txt", InStandard(text, docview::DHN), "DHN→LAT"},
      {"win1250.txt", testing_support::ToCodePage(text, "CP1250"), "WIN→LAT"},
      {"iso.txt", testing_support::ToCodePage(Joined(lines, "\n"), "ISO-8859-2"), "LAT→LAT"},
      {"utf8.txt", Joined(lines, "\n"), "LAT→LAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShellRun run;
    const std::string document = run.folder().Write(c.name, c.contents);
    sim::SimOptions options;
    options.programArguments = {document};
    options.keys = "snap Esc";
    options.documentStandard = emu::StandardChoice{true, emu::Encoding::LAT};
    const sim::SimResult emulated = sim::RunSimulation(options);
    ASSERT_EQ(emulated.screens.size(), 1u);
    // The page is the text as written, and the status line names the
    // standard found; the terminal shows the emulated PC's screen.
    const std::vector<std::string> expected = SimRows(emulated.screens[0]);
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + kStatusRow),
              std::vector<std::string>(lines.begin(), lines.begin() + kStatusRow));
    EXPECT_NE(expected[kStatusRow].find("│" + std::string(c.standards) + "│ Plik: " + c.name),
              std::string::npos)
        << expected[kStatusRow];

    run.Start(DOCVIEW_PATH, {"--standard=auto", document});
    EXPECT_TRUE(run.tmux().WaitFor([&](const std::vector<std::string>& rows) {
      return rows == expected;
    })) << run.tmux().Screen();
    run.tmux().Keys({"Escape"});
    EXPECT_TRUE(run.WaitForExit(0));
  }
}

TEST(StandardsInTmux, TheVariableNamesTheStandardAndTheOptionWins) {
  const ShellRun run;
  const std::string document =
      run.folder().Write("list.txt", InStandard("Zażółć gęślą jaźń\r\n", docview::MAZ));
  run.Start("env", {"DOCVIEW_STANDARD=dhn", DOCVIEW_PATH, document});
  ASSERT_TRUE(run.tmux().WaitForText("│DHN→LAT│ Plik: list.txt")) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  ASSERT_TRUE(run.WaitForExit(0));
  run.Start("env", {"DOCVIEW_STANDARD=dhn", DOCVIEW_PATH, "--standard", "MAZ", document});
  ASSERT_TRUE(run.tmux().WaitForText("│MAZ→LAT│ Plik: list.txt")) << run.tmux().Screen();
  EXPECT_EQ(run.tmux().Rows()[0], "Zażółć gęślą jaźń");
  run.tmux().Keys({"S-F4"});
  EXPECT_TRUE(run.tmux().WaitForText("│DHN→LAT│ Plik: list.txt")) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

TEST(StandardsInTmux, AUtf8NameShowsItsLettersCountedAsDosCountsThem) {
  const ShellRun run;
  const std::string document = run.folder().Write("Źródła żółwia.txt", "tekst\n");
  run.Start(DOCVIEW_PATH, {document});
  EXPECT_TRUE(run.tmux().WaitForRow(kStatusRow,
                                    " 100% tekstu. │ klawisze: Esc-wyjście , "
                                    "F1-pomoc  │LAT→LAT│ Plik: Źródła ż.txt"))
      << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

// /tabela... reads as the option /t, but names a file that exists.
TEST(StandardsInTmux, AnExistingFileIsANameBeforeTheOptionRules) {
  const std::string path = "/tabela-docview-" + std::to_string(getpid()) + ".txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) GTEST_SKIP() << "cannot make " << path << ": the root folder is not ours";
  std::fputs("w katalogu glownym\n", file);
  std::fclose(file);
  // Removed on every way out of the test.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> removal(
      &path, [](const std::string* made) { std::remove(made->c_str()); });
  const ShellRun run;
  run.Start(DOCVIEW_PATH, {path});
  EXPECT_TRUE(run.tmux().WaitForText("│LAT→LAT│ Plik: tabela-d.txt")) << run.tmux().Screen();
  EXPECT_EQ(run.tmux().Rows()[0], "w katalogu glownym");
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

TEST(StandardsWithoutTerminal, ANameThatReadsAsAnOptionAndABadStandard) {
  std::string output;
  std::string errors;
  EXPECT_EQ(RunProgram({DOCVIEW_PATH, "/tmp"}, &output, &errors), 254);
  EXPECT_EQ(errors, "docview: /tmp: Is a directory\n");
  EXPECT_EQ(RunProgram({DOCVIEW_PATH, "/t8", "--standard=koi8", "/v"}, &output, &errors), 2);
  EXPECT_EQ(output, "");
  EXPECT_EQ(errors,
            "docview: --standard: nieznany standard 'koi8' (znane: auto, LAT, MAZ, DHN, CSK, CFR, "
            "MVX, WIN, latin2, cp852, mazovia, dhn, csk, cyfromat, microvex, cp1250, windows-1250, "
            "iso-8859-2, utf-8)\n");
}

// A tmpfs of `megabytes` at `path`, for as long as the object lives; not
// mounted where the system does not let the tests mount.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& path, int megabytes, bool readOnly = false) : path_(path) {
    mkdir(path.c_str(), 0700);
    const std::string options = "size=" + std::to_string(megabytes) + "m" + (readOnly ? ",ro" : "");
    mounted_ = RunProgram({"mount", "-t", "tmpfs", "-o", options, "tmpfs", path}) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) RunProgram({"umount", path_});
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  uint64_t usedBytes() const {
    struct statvfs info {};
    if (statvfs(path_.c_str(), &info) != 0) return UINT64_MAX;
    return uint64_t{info.f_blocks - info.f_bfree} * info.f_frsize;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST(StandardsInTmux, YesIntoDocviewDrawsItsFirstPageOnASmallTemporaryDirectory) {
  const ShellRun run;
  const SmallTmpfs tmpfs(run.folder().path() + "/tmp", 50);
  if (!tmpfs.mounted()) {
    GTEST_SKIP() << "no tmpfs can be mounted here; DocumentFiles.ACopyEndsOneByteAfterTheLastLine"
                    "Shown shows the bound";
  }
  run.Start("sh", {"-c", "yes | TMPDIR=\"$0\" \"$1\"", run.folder().path() + "/tmp", DOCVIEW_PATH});
  ASSERT_TRUE(run.tmux().WaitForText("widać tylko pierwsze 12000")) << run.tmux().Screen();
  EXPECT_EQ(run.tmux().Rows()[0], "y");
  EXPECT_EQ(run.tmux().Rows()[kStatusRow], FirstStatusLine("LAT→LAT", "stdin"));
  EXPECT_LT(tmpfs.usedBytes(), 1u << 20) << "12000 lines of yes, and no more";
  run.tmux().Keys({"Escape", "End"});
  ASSERT_TRUE(run.tmux().WaitForText("100% tekstu.")) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.tmux().WaitForLine(
      "docview: stdin: dokument ma wiecej niz 12000 linii, pokazano pierwsze 12000"))
      << run.tmux().Screen();
  EXPECT_TRUE(run.WaitForExit(0));
}

TEST(StandardsInTmux, ACopyThatCannotBeMadeNamesTheTemporaryDirectory) {
  const ShellRun run("xterm-256color", 132);  // the messages' long paths on one row
  const std::string notAFolder = run.folder().Write("plik", "");
  const SmallTmpfs readOnly(run.folder().path() + "/ro", 1, true);
  struct Case {
    std::string directory;
    const char* reason;
  };
  std::vector<Case> cases = {{"/nonexistent", "No such file or directory"},
                             {notAFolder, "Not a directory"}};
  if (readOnly.mounted()) cases.push_back({run.folder().path() + "/ro", "Read-only file system"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    run.Clear();
    run.Start("sh", {"-c", "echo tekst | TMPDIR=\"$0\" \"$1\"", c.directory, DOCVIEW_PATH});
    EXPECT_TRUE(run.tmux().WaitForLine("docview: stdin: kopia w $TMPDIR (" + c.directory +
                                       "): " + c.reason))
        << run.tmux().Screen();
    EXPECT_TRUE(run.WaitForExit(254));
  }
}

// The refusals come before a byte of the pipe is read: a pipe that never
// ends cannot hold them up.
TEST(StandardsInTmux, NoTerminalOrAnUnusableOneIsSaidBeforeAPipeIsRead) {
  const struct {
    const char* command;
    const char* line;
  } cases[] = {
      {"sleep 60 | { TERM=dumb \"$0\"; echo rc=$?; }", "Terminal nie umie ustawiac kursora: dumb"},
      {"sleep 60 | { setsid -w \"$0\"; echo rc=$?; }",
       "Brak terminala: docview pokazuje dokument tylko w terminalu."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ShellRun run;  // its shell waits for the pipe's writer, and goes with it
    run.Start("sh", {"-c", c.command, DOCVIEW_PATH});
    EXPECT_TRUE(run.tmux().WaitForLine(c.line)) << run.tmux().Screen();
    EXPECT_TRUE(run.tmux().WaitForLine("rc=1")) << run.tmux().Screen();
  }
}

}  // namespace
