// The real docview in tmux: what a person sees in a terminal, the keys as a
// terminal sends them, and the terminal as the shell gets it back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "docview-sim/sim.h"
#include "tmux_session.h"

namespace {

using terminal_testing::Latin2;
using terminal_testing::RunProgram;
using terminal_testing::ShellRun;
using terminal_testing::TestPrinter;

constexpr uint16_t kStatusRow = 24;
constexpr int kTextRows = 24;
const char* const kPolishLine = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ.";

// Line 1 in Polish, then "Wiersz 002" to "Wiersz 100"; with the empty line
// after the last line end, the document has 101 lines.
std::vector<std::string> HundredLines() {
  std::vector<std::string> lines = {kPolishLine};
  for (int number = 2; number <= 100; ++number) {
    char line[16];
    snprintf(line, sizeof line, "Wiersz %03d", number);
    lines.emplace_back(line);
  }
  return lines;
}

std::string Document(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += Latin2(line) + "\r\n";
  return text;
}

// The status row as the shell's screen shows it (trailing blanks dropped).
std::string StatusLine(const std::string& percent, const std::string& standards,
                       const std::string& name) {
  return " " + percent + "% tekstu. │ klawisze: Esc-wyjście , F1-pomoc  │" + standards +
         "│ Plik: " + name;
}

// The 25 rows with the document from line `top` (from 0) on the text rows.
std::vector<std::string> Page(const std::vector<std::string>& lines, int top,
                              const std::string& status) {
  std::vector<std::string> rows;
  for (int row = 0; row < kTextRows; ++row) {
    const size_t line = static_cast<size_t>(top) + static_cast<size_t>(row);
    rows.push_back(line < lines.size() ? lines[line] : "");
  }
  rows.push_back(status);
  return rows;
}

std::vector<std::string> Top(std::vector<std::string> rows, size_t count) {
  rows.resize(count);
  return rows;
}

bool Started(const ShellRun& run, const std::string& status) {
  return run.tmux().started() && run.tmux().WaitForRow(kStatusRow, status);
}

TEST(DocviewInTmux, ShowsTheLatin2DocumentInPolishWithTheStatusLine) {
  const ShellRun run;
  const std::vector<std::string> lines = HundredLines();
  const std::string document = run.folder().Write("teksty.txt", Document(lines));
  run.Start(DOCVIEW_PATH, {document});
  ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "teksty.txt")));
  EXPECT_EQ(Top(run.tmux().Rows(), 25), Page(lines, 0, StatusLine(" 23", "LAT→LAT", "teksty.txt")));
  // The page yellow on blue and the status line white on magenta, in the
  // PC's own shades on a 256-colour terminal.
  const std::string styled = run.tmux().Styled();
  EXPECT_NE(styled.find("\x1b[38;5;227m\x1b[48;5;19mZa"), std::string::npos) << styled;
  const size_t status = styled.find("23% tekstu.");
  ASSERT_NE(status, std::string::npos) << styled;
  const size_t row = styled.rfind('\n', status) + 1;
  const std::string before = styled.substr(row, status - row);
  EXPECT_NE(before.find("\x1b[48;5;127m"), std::string::npos) << before;
  EXPECT_NE(before.find("\x1b[38;5;231m"), std::string::npos) << before;
  EXPECT_EQ(run.tmux().Format("#{alternate_on} #{cursor_flag}"), "1 0");
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

// tmux sends the same keys under any TERM; ncurses must decode them under
// each terminal's own description.
TEST(DocviewInTmux, MovementKeysMoveTheViewUnderEveryTerminalType) {
  struct Step {
    const char* key;
    int top;
    const char* percent;
  };
  constexpr Step kSteps[] = {
      {"PageDown", 24, " 47"}, {"Down", 25, " 48"}, {"Up", 24, " 47"},  {"End", 77, "100"},
      {"PageUp", 53, " 76"},   {"Up", 52, " 75"},   {"Home", 0, " 23"}, {"Up", 0, " 23"},
  };
  const std::vector<std::string> lines = HundredLines();
  for (const char* type : {"xterm-256color", "tmux-256color", "screen"}) {
    SCOPED_TRACE(type);
    const ShellRun run(type);
    run.Start(DOCVIEW_PATH, {run.folder().Write("sto.txt", Document(lines))});
    ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "sto.txt")));
    for (const Step& step : kSteps) {
      run.tmux().Keys({step.key});
      const std::vector<std::string> page =
          Page(lines, step.top, StatusLine(step.percent, "LAT→LAT", "sto.txt"));
      EXPECT_TRUE(run.tmux().WaitFor([&](const std::vector<std::string>& rows) {
        return Top(rows, 25) == page;
      })) << step.key
          << "\n"
          << run.tmux().Screen();
    }
    run.tmux().Keys({"Escape"});
    EXPECT_TRUE(run.WaitForExit(0));
  }
}

// PuTTY's entries give F1-F4's sequences (ESC O P..S) to keypad keys
// docview has no use for: F1 and F4 still act.
TEST(DocviewInTmux, FunctionKeysActUnderPuttysTerminalTypes) {
  for (const char* type : {"putty", "putty-256color", "putty-sco"}) {
    SCOPED_TRACE(type);
    const ShellRun run(type);
    run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(HundredLines()))});
    ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
    run.tmux().Keys({"F4"});
    EXPECT_TRUE(run.tmux().WaitForText("│LAT→MAZ│")) << run.tmux().Screen();
    run.tmux().Keys({"F1"});
    EXPECT_TRUE(run.tmux().WaitForText("Dowolny klawisz usuwa to okno.")) << run.tmux().Screen();
    run.tmux().Keys({"Escape", "Escape"});
    EXPECT_TRUE(run.WaitForExit(0));
  }
}

TEST(DocviewInTmux, F4AndShiftF4ChangeTheStandardsInTheStatusLine) {
  const ShellRun run("screen");
  const std::vector<std::string> lines = HundredLines();
  run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(lines))});
  ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
  run.tmux().Keys({"F4"});
  ASSERT_TRUE(run.tmux().WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() > kStatusRow &&
           rows[kStatusRow].find("│LAT→MAZ│ Plik: a.txt") != std::string::npos;
  })) << run.tmux().Screen();
  EXPECT_NE(run.tmux().Rows()[0], kPolishLine);  // Latin 2 letters drawn as Mazovia ones
  // The document taken as Mazovia on a Mazovia screen: its bytes as they
  // are, which the Latin 2 font shows right again.
  run.tmux().Keys({"S-F4"});
  EXPECT_TRUE(run.tmux().WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() > kStatusRow &&
           rows[kStatusRow].find("│MAZ→MAZ│ Plik: a.txt") != std::string::npos &&
           rows[0] == kPolishLine;
  })) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

// Before and after: the shell's own lines, the main screen, the cursor, the
// keypad and the terminal modes.
class ShellScreen {
 public:
  explicit ShellScreen(const ShellRun& run) : run_(run) {
    run.tmux().Command("echo SHELL-MARKER; stty -g > " + run.folder().path() + "/modes");
    // Until the shell prompts again: a command typed before would be echoed
    // ahead of the prompt, which then stands where the program's exit
    // status is written.
    EXPECT_TRUE(run.tmux().WaitForRow(1, "SHELL-MARKER")) << run.tmux().Screen();
    EXPECT_TRUE(run.tmux().WaitForRow(2, "$")) << run.tmux().Screen();
  }
  void ExpectGivenBack() const {
    const std::vector<std::string> rows = run_.tmux().Rows();
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[1], "SHELL-MARKER");
    for (const std::string& row : rows) EXPECT_EQ(row.find("tekstu"), std::string::npos) << row;
    EXPECT_EQ(
        run_.tmux().Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
        "0 1 0 0");
    run_.tmux().Command("stty -g | cmp -s - " + run_.folder().path() + "/modes && echo MODES-KEPT");
    EXPECT_TRUE(run_.tmux().WaitForLine("MODES-KEPT")) << run_.tmux().Screen();
  }

 private:
  const ShellRun& run_;
};

TEST(DocviewInTmux, EscAndAltXEndItAndTheShellHasItsScreenBack) {
  for (const char* key : {"Escape", "M-x"}) {
    SCOPED_TRACE(key);
    const ShellRun run;
    const ShellScreen shell(run);
    run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(HundredLines()))});
    ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
    run.tmux().Keys({key});
    ASSERT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
    shell.ExpectGivenBack();
  }
}

TEST(DocviewInTmux, CtrlCAndCtrlBackslashArePlainKeys) {
  const ShellRun run;
  run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(HundredLines()))});
  ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
  run.tmux().Keys({"C-c", "C-\\", "C-z", "F4"});
  EXPECT_TRUE(run.tmux().WaitForText("│LAT→MAZ│")) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

// Every byte of the document reaches the terminal as a picture: nothing of
// it colours, titles, copies, moves, rings or resets the terminal.
TEST(DocviewInTmux, EscapeSequencesInTheDocumentDrawAsPicturesAndChangeNothing) {
  const ShellRun run;
  run.tmux().Tmux({"set-option", "-g", "set-clipboard", "on"});
  const std::string title = run.tmux().Format("#{pane_title}");
  const std::string document =
      "Kolor: \x1b[31mczerwony\x1b[0m\r\n"
      "Tytul: \x1b]0;ZLY\x07\x1b]2;ZLY\x1b\\\r\n"
      "Schowek: \x1b]52;c;WkxZ\x07\r\n"
      "Kursor: \x1b[2J\x1b[H\x1b[10;10H\x1b[?25h\x1b[?1049l\r\n"
      "Reset: \x1b"
      "c \x9b"
      "31m \x07\r\n";
  run.Start(DOCVIEW_PATH, {run.folder().Write("esc.txt", document)});
  ASSERT_TRUE(Started(run, StatusLine("100", "LAT→LAT", "esc.txt")));
  const std::vector<std::string> expected = {
      "Kolor: ←[31mczerwony←[0m", "Tytul: ←]0;ZLY•←]2;ZLY←\\",
      "Schowek: ←]52;c;WkxZ•",    "Kursor: ←[2J←[H←[10;10H←[?25h←[?1049l",
      "Reset: ←c ¢31m •",
  };
  EXPECT_EQ(Top(run.tmux().Rows(), 5), expected);
  EXPECT_EQ(run.tmux().Format("#{pane_title}|#{alternate_on}|#{cursor_flag}|#{window_bell_flag}"),
            title + "|1|0|0");
  EXPECT_EQ(run.tmux().Tmux({"list-buffers"}), "");
  EXPECT_EQ(run.tmux().Styled().find("\x1b[31m"), std::string::npos);
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

// A build with a sanitizer leaves SEGV and BUS to the sanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

TEST(DocviewInTmux, EndingSignalsGiveTheTerminalBackAndEndByTheSignal) {
  // Every signal whose default action ends the process, by the system's own
  // answer: the crash signals, SYS, PWR, STKFLT, IO and the real-time ones
  // among them.
  const std::vector<int> signals = terminal_testing::SignalsThatEndAProcess();
  ASSERT_GE(signals.size(), 17u + 32u) << "the classic ones and the real-time ones";
  for (const int signal : signals) {
    // Ignored on purpose: a printer pipe whose reader went away answers
    // with an I/O error instead.
    if (signal == SIGPIPE) continue;
    if (kSanitized && (signal == SIGSEGV || signal == SIGBUS)) continue;
    SCOPED_TRACE(strsignal(signal));
    const ShellRun run;
    const ShellScreen shell(run);
    run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(HundredLines()))});
    ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
    const int pid = run.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal), 0);
    ASSERT_TRUE(run.WaitForExit(128 + signal)) << run.tmux().Screen();
    shell.ExpectGivenBack();
  }
}

// Under a sanitizer a crash is the sanitizer's to report; its abort then
// gives the terminal back as any ending signal does.
TEST(DocviewInTmux, ASanitizerBuildLeavesACrashToTheSanitizer) {
  if (!kSanitized) GTEST_SKIP() << "not a build with a sanitizer";
  for (const int signal : {SIGSEGV, SIGBUS}) {
    SCOPED_TRACE(signal);
    const ShellRun run;
    const ShellScreen shell(run);
    const std::string log = run.folder().path() + "/asan";
    run.tmux().Command("export ASAN_OPTIONS=\"$ASAN_OPTIONS:abort_on_error=1:log_path=" + log +
                       "\"");
    run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(HundredLines()))});
    ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
    const int pid = run.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal), 0);
    ASSERT_TRUE(run.WaitForExit(128 + SIGABRT)) << run.tmux().Screen();
    shell.ExpectGivenBack();
    const std::string report = terminal_testing::ReadFile(log + "." + std::to_string(pid));
    EXPECT_NE(report.find("ERROR: AddressSanitizer"), std::string::npos) << report;
  }
}

TEST(DocviewInTmux, PrintsTheBytesTheEmulatedPcPrints) {
  // A Latin 2 document printed in Mazovia (the digit 2 of the dialog).
  const std::string device = TestPrinter(0);
  terminal_testing::TempFolder folder;
  const std::string document =
      folder.Write("druk.txt", Document({"Łódź, zażółć gęślą jaźń.", "\tdrugi wiersz"}));
  std::ofstream(device).close();  // a printer that takes every byte and reports nothing

  const ShellRun run;
  run.Start(DOCVIEW_PRINTER_TEST_PATH, {"/lpt1", document});
  ASSERT_TRUE(Started(run, StatusLine("100", "LAT→LAT", "druk.txt")));
  run.tmux().Keys({"F5"});
  ASSERT_TRUE(run.tmux().WaitForText("Proszę wybrać standard"));
  run.tmux().Keys({"2"});
  ASSERT_TRUE(run.tmux().WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() > kStatusRow &&
           rows[kStatusRow] == StatusLine("100", "LAT→LAT", "druk.txt") &&
           rows[6].find("Proszę") == std::string::npos;
  }));
  run.tmux().Keys({"Escape"});
  ASSERT_TRUE(run.WaitForExit(0));

  sim::SimOptions options;
  options.programArguments = {"/lpt1", document};
  options.keys = "F5 0x32";
  const sim::SimResult emulated = sim::RunSimulation(options);
  const std::string expected(emulated.printerSent.begin(), emulated.printerSent.end());
  ASSERT_EQ(expected.substr(0, 2), "\x9C\xA2") << "the Mazovia codes of Ł and ó";
  EXPECT_EQ(terminal_testing::ReadFile(device), expected);
}

TEST(DocviewInTmux, EndingSignalsWhileAPopupIsOpenOrWhilePrinting) {
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "Wiersz do druku, drukarka nie nadąża za nim.\r\n";
  for (const bool printing : {false, true}) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
      SCOPED_TRACE(std::string(printing ? "printing, " : "help popup, ") + std::to_string(signal));
      const ShellRun run;
      const ShellScreen shell(run);
      // The printer is a pipe nobody reads: printing goes on until it is full,
      // then waits for the printer.
      const std::string device = TestPrinter(1);
      ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
      const int reader = open(device.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      run.Start(DOCVIEW_PRINTER_TEST_PATH, {"/lpt2", run.folder().Write("druk.txt", Latin2(big))});
      ASSERT_TRUE(Started(run, StatusLine("  0", "LAT→LAT", "druk.txt")));
      if (printing) {
        run.tmux().Keys({"F5"});
        ASSERT_TRUE(run.tmux().WaitForText("Proszę wybrać standard"));
        run.tmux().Keys({"1"});
        ASSERT_TRUE(run.tmux().WaitFor([](const std::vector<std::string>& rows) {
          return rows.size() > kStatusRow && rows[kStatusRow].rfind("Drukuję...", 0) == 0;
        }));
      } else {
        run.tmux().Keys({"F1"});
        ASSERT_TRUE(run.tmux().WaitForText("Dowolny klawisz usuwa to okno."));
      }
      const int pid = run.Pid();
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, signal), 0);
      ASSERT_TRUE(run.WaitForExit(128 + signal)) << run.tmux().Screen();
      shell.ExpectGivenBack();
      close(reader);
    }
  }
}

// How often the process has been scheduled: every wake-up, whatever woke
// it, counts as a context switch of one kind or the other.
long ContextSwitches(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long switches = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos) {
      switches += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return switches;
}

// Waiting for a key, docview sleeps in one call until a key, a signal or a
// resize comes: in the page view, a popup, the search box and the printer
// dialog alike.
TEST(DocviewInTmux, WaitingForAKeyItNeverWakesUp) {
  struct Wait {
    const char* name;
    const char* key;  // opens it; none for the page view
    const char* shows;
  };
  const std::string device = TestPrinter(0);
  std::ofstream(device).close();
  for (const Wait& wait :
       {Wait{"page", nullptr, "% tekstu."}, Wait{"popup", "F1", "Dowolny klawisz usuwa to okno."},
        Wait{"search box", "F7", "┌────────────────────"},
        Wait{"printer dialog", "F5", "Proszę wybrać standard"}}) {
    SCOPED_TRACE(wait.name);
    const ShellRun run;
    run.Start(DOCVIEW_PRINTER_TEST_PATH,
              {"/lpt1", run.folder().Write("a.txt", Document(HundredLines()))});
    ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
    if (wait.key != nullptr) run.tmux().Keys({wait.key});
    ASSERT_TRUE(run.tmux().WaitForText(wait.shows)) << run.tmux().Screen();
    const int pid = run.Pid();
    ASSERT_GT(pid, 0);
    // What drew the screen has gone to sleep by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = ContextSwitches(pid);
    ASSERT_GT(before, 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(ContextSwitches(pid), before);
    run.tmux().Keys({"Escape", "Escape", "Escape"});
    EXPECT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
  }
}

// A resize draws the page for the new size: the text rows fill the window,
// the status line is its last row, and the keys move by its page.
TEST(DocviewInTmux, AResizeDrawsThePageForTheNewSize) {
  const ShellRun run;
  const std::vector<std::string> lines = HundredLines();
  run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(lines))});
  ASSERT_TRUE(Started(run, StatusLine(" 23", "LAT→LAT", "a.txt")));
  run.tmux().Keys({"Down"});
  ASSERT_TRUE(run.tmux().WaitForRow(0, "Wiersz 002"));
  run.tmux().Tmux({"resize-window", "-t", "t", "-x", "60", "-y", "15"});
  // Lines 1 to 14 on the 14 text rows, and the status line cut at 60 columns.
  std::vector<std::string> page = Top(Page(lines, 1, ""), 14);
  page.push_back("  14% tekstu. │ klawisze: Esc-wyjście , F1-pomoc  │LAT→LAT│");
  EXPECT_TRUE(run.tmux().WaitFor([&](const std::vector<std::string>& rows) {
    return rows == page;
  })) << run.tmux().Screen();
  run.tmux().Keys({"PageDown"});
  EXPECT_TRUE(run.tmux().WaitForRow(0, "Wiersz 016")) << run.tmux().Screen();
  run.tmux().Tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"});
  const std::vector<std::string> whole = Page(lines, 15, StatusLine(" 38", "LAT→LAT", "a.txt"));
  EXPECT_TRUE(run.tmux().WaitFor([&](const std::vector<std::string>& rows) {
    return Top(rows, 25) == whole;
  })) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
}

// A terminal without colours gets the monochrome adapter: plain letters,
// and the status line in reverse.
TEST(DocviewInTmux, ATerminalWithoutColoursGetsTheMonochromeScreen) {
  const ShellRun run("vt100");
  run.Start(DOCVIEW_PATH, {run.folder().Write("a.txt", Document(HundredLines()))});
  ASSERT_TRUE(run.tmux().WaitForText("│LAT→ASC│ Plik: a.txt"));
  EXPECT_EQ(run.tmux().Rows()[0], "Zazolc gesla jazn. ZAZOLC GESLA JAZN.");
  EXPECT_NE(run.tmux().Rows()[kStatusRow].find("Esc-wyjscie"), std::string::npos);
  EXPECT_NE(run.tmux().Styled().find("\x1b[7m  23% tekstu."), std::string::npos)
      << run.tmux().Styled();
  run.tmux().Keys({"Escape"});
  ASSERT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
  // No alternate screen to go back to: the page docview cleared is what stays.
  for (const std::string& row : run.tmux().Rows()) {
    EXPECT_EQ(row.find("Wiersz"), std::string::npos) << row;
  }
}

// What docview prints reaches the shell, after any screen it took is back.
TEST(DocviewInTmux, MessagesAndExitStatusesReachTheShell) {
  const ShellRun run;
  ASSERT_TRUE(run.tmux().started());
  run.Start(DOCVIEW_PATH, {"/v"});
  ASSERT_TRUE(run.WaitForExit(0));
  EXPECT_TRUE(run.tmux().WaitForText("Wersja: 1.72.0 Nov 26 1996"));
  EXPECT_TRUE(
      run.tmux().WaitForText("           /LPTn -zmienia port drukarki na 'n' (domyslnie 1.)"));
  run.Clear();
  run.Start(DOCVIEW_PATH, {run.folder().path() + "/brak.txt"});
  ASSERT_TRUE(run.WaitForExit(254)) << run.tmux().Screen();
  run.Clear();
  run.Start(DOCVIEW_PATH);  // docview itself carries no document
  ASSERT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
  EXPECT_TRUE(run.tmux().WaitForText("Podaj nazwe pliku wejsciowego."));
}

TEST(DocviewWithoutTerminal, SaysSoAndFails) {
  const terminal_testing::TempFolder folder;
  std::string output;
  std::string errors;
  const int status = RunProgram({"setsid", "-w", DOCVIEW_PATH, folder.Write("a.txt", "tekst\r\n")},
                                &output, &errors);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, "");
  EXPECT_EQ(errors, "Brak terminala: docview pokazuje dokument tylko w terminalu.\n");
}

}  // namespace
