// docview as a Unix program: runs that never draw need no terminal, any
// ending signal ends it at once with the terminal given back (also when the
// terminal has stopped reading), a stop from outside is survived, pipes and
// files without a size are documents, and a printer that takes nothing
// gives way to Esc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "docview-sim/sim.h"
#include "support/harness.h"
#include "tmux_session.h"

namespace {

using terminal_testing::Latin2;
using terminal_testing::RunProgram;
using terminal_testing::ShellRun;
using terminal_testing::TempFolder;
using terminal_testing::TestPrinter;
using terminal_testing::TmuxSession;

constexpr uint16_t kStatusRow = 24;

std::string StatusLine(const std::string& percent, const std::string& name) {
  return " " + percent + "% tekstu. │ klawisze: Esc-wyjście , F1-pomoc  │LAT→LAT│ Plik: " + name;
}

// What the emulated PC prints and ends with for `arguments`, the answer a
// run without a terminal must give too.
sim::SimResult Emulated(const std::vector<std::string>& arguments) {
  sim::SimOptions options;
  options.programArguments = arguments;
  options.keys = "Esc";
  return sim::RunSimulation(options);
}

struct WithoutTerminalCase {
  const char* name;
  std::vector<std::string> arguments;  // DOC, DIR: an existing document, a folder
  int status;
  std::string output;  // "" with `sameAsEmulated`: what the emulated PC prints
  bool sameAsEmulated;
  std::string errors;
};

TEST(DocviewWithoutTerminal, RunsThatNeverDrawNeedNone) {
  const TempFolder folder;
  const std::string doc = folder.Write("a.txt", "tekst\r\n");
  const std::string version = "docview - przegladarka dokumentow\nWersja: 1.72.0 Nov 26 1996\n";
  const std::string noTerminal = "Brak terminala: docview pokazuje dokument tylko w terminalu.\n";
  // name, arguments, status, output, as the emulated PC, standard error
  const std::vector<WithoutTerminalCase> cases = {
      {"/v", {"/v"}, 0, "", true, ""},
      {"/v after a file", {"DOC", "/v"}, 0, "", true, ""},
      {"a missing file",
       {"missing.txt"},
       254,
       "",
       true,
       "docview: missing.txt: No such file or directory\n"},
      {"/x is a file name", {"/x"}, 254, "", true, "docview: /x: No such file or directory\n"},
      {"a folder", {"DIR"}, 254, "", true, "docview: DIR: Is a directory\n"},
      {"a device", {"/dev/zero"}, 254, "", true, "docview: /dev/zero: No such device\n"},
      {"no document", {}, 0, "", true, ""},
      {"--help anywhere", {"DOC", "--help"}, 0, "", false, ""},
      {"--version", {"--version", "/v"}, 0, version, false, ""},
      {"a document to show", {"DOC"}, 1, "", false, noTerminal},
      {"a file named --help", {"./--help"}, 1, "", false, noTerminal},
      // After --, every argument is a file name.
      {"-- --help", {"--", "--help"}, 1, "", false, noTerminal},
      {"-- /v", {"--", "/v"}, 254, "", false, "docview: /v: No such file or directory\n"},
      {"/v --", {"/v", "--"}, 0, "", true, ""},
  };
  folder.Write("--help", "plik\r\n");
  for (const char* termVariable : {"TERM=xterm-256color", "TERM="}) {
    for (const WithoutTerminalCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + termVariable);
      std::vector<std::string> arguments;
      for (const std::string& argument : c.arguments) {
        arguments.push_back(argument == "DOC" ? doc : argument == "DIR" ? folder.path() : argument);
      }
      // setsid: no controlling terminal, as under cron or ssh without -t.
      std::vector<std::string> argv = {
          "env",         "-u",        "TERM", termVariable,
          "LC_ALL=C",    "sh",        "-c",   "cd \"$0\" && exec setsid -w \"$@\"",
          folder.path(), DOCVIEW_PATH};
      if (std::string(termVariable) == "TERM=") argv.erase(argv.begin() + 3);
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      std::string output;
      std::string errors;
      EXPECT_EQ(RunProgram(argv, &output, &errors), c.status);
      if (c.sameAsEmulated) {
        const sim::SimResult emulated = Emulated(arguments);
        EXPECT_EQ(output, emulated.standardOutput);
        EXPECT_EQ(c.status, emulated.exitStatus.value_or(-1));
      } else if (c.arguments.size() == 2 && c.arguments[0] == "DOC" && c.arguments[1] == "--help") {
        EXPECT_EQ(output, Emulated({"/v"}).standardOutput);
      } else {
        EXPECT_EQ(output, c.output);
      }
      std::string expectedErrors = c.errors;
      const size_t dir = expectedErrors.find("DIR");
      if (dir != std::string::npos) expectedErrors.replace(dir, 3, folder.path());
      EXPECT_EQ(errors, expectedErrors);
    }
  }
}

// A terminal type docview cannot draw on is refused before the screen is
// taken, and the type is never written out raw.
TEST(DocviewInTmux, TerminalTypesItCannotDrawOn) {
  const ShellRun run;
  const std::string doc = run.folder().Write("a.txt", "tekst\r\n");
  ASSERT_TRUE(run.tmux().started());
  const std::string title = run.tmux().Format("#{pane_title}");
  struct Case {
    std::string type;
    std::string line;
  };
  const Case cases[] = {
      {"nieznany", "Nieznany typ terminala: nieznany"},
      {"dumb", "Terminal nie umie ustawiac kursora: dumb"},
      {"\x1b]2;zly tytul\x07\x1b[31m", "Nieznany typ terminala: \\x1b]2;zly tytul\\x07\\x1b[31m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    run.Clear();
    run.Start("env", {"TERM=" + c.type, DOCVIEW_PATH, doc});
    ASSERT_TRUE(run.WaitForExit(1)) << run.tmux().Screen();
    EXPECT_TRUE(run.tmux().WaitForLine(c.line)) << run.tmux().Screen();
    EXPECT_EQ(run.tmux().Format("#{pane_title}"), title) << "no title change reached tmux";
    EXPECT_EQ(run.tmux().Styled().find("\x1b[31m"), std::string::npos) << "no colour left on";
  }
  run.Clear();
  run.Start("env", {"TERM=nieznany", DOCVIEW_PATH, "/v"});
  ASSERT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
  EXPECT_TRUE(run.tmux().WaitForLine("Wersja: 1.72.0 Nov 26 1996"));
}

// `-` for a standard input that is closed or is the terminal itself says
// which, not the reason the C library would give for the file it stands for.
TEST(DocviewInTmux, AStandardInputThatCannotBeTheDocumentIsNamed) {
  const ShellRun run;
  ASSERT_TRUE(run.tmux().started());
  struct Case {
    const char* redirection;
    const char* line;
  };
  for (const Case& c : {Case{"<&-", "docview: -: standardowe wejscie jest zamkniete"},
                        Case{"</dev/tty", "docview: -: standardowe wejscie jest terminalem"}}) {
    SCOPED_TRACE(c.redirection);
    run.Clear();
    run.tmux().Command("LC_ALL=C " + std::string(DOCVIEW_PATH) + " - " + c.redirection +
                       "; echo status=$?");
    EXPECT_TRUE(run.WaitForExit(254)) << run.tmux().Screen();
    EXPECT_TRUE(run.tmux().WaitForLine(c.line)) << run.tmux().Screen();
  }
}

// The rows of the first page of "Wiersz 001" ... in a document for the pty.
std::string NumberedDocument(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    text += "Wiersz " + std::to_string(i) +
            " zażółć gęślą jaźń, zażółć gęślą jaźń, zażółć gęślą jaźń.\r\n";
  }
  return Latin2(text);
}

bool EndsWithin(pid_t pid, int timeoutMs, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A terminal that stops reading (a stalled connection) holds docview in a
// write that never returns; an ending signal must still end it, with the
// terminal's modes given back.
TEST(DocviewInAPty, AnEndingSignalEndsItWhileTheTerminalDoesNotRead) {
  const TempFolder folder;
  const std::string doc = folder.Write("big.txt", NumberedDocument(3000));
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    int master = -1;
    winsize size{};
    size.ws_row = 100;
    size.ws_col = 250;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(DOCVIEW_PATH, DOCVIEW_PATH, doc.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    termios before{};
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Pages asked for and never read: the pty fills and docview's writes block.
    for (int i = 0; i < 300; ++i) {
      if (write(master, "\x1b[6~", 4) != 4) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    ASSERT_FALSE(EndsWithin(pid, 0, status)) << "it is still running, blocked";
    ASSERT_EQ(kill(pid, signal), 0);
    const bool ended = EndsWithin(pid, 2000, status);
    if (!ended) kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << "still running 2 s after the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    ASSERT_EQ(tcgetattr(master, &before), 0);
    EXPECT_NE(before.c_lflag & ECHO, 0u) << "the shell's modes are back";
    EXPECT_NE(before.c_lflag & ICANON, 0u);
    close(master);
  }
}

// docview in a pseudo-terminal of its own, with `escDelay` as ESCDELAY
// (nullptr: unset), its first screen drawn; the test keeps a descriptor of
// the terminal's own side, to see what input is left on it.
class PtyRun {
 public:
  PtyRun(const std::string& document, const char* escDelay) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      if (escDelay != nullptr) setenv("ESCDELAY", escDelay, 1);
      execl(DOCVIEW_PATH, DOCVIEW_PATH, document.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) return;
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    drawn_ = WaitForOutput("tekstu");
  }
  ~PtyRun() {
    int status = 0;
    if (pid_ > 0 && !EndsWithin(pid_, 0, status)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  bool drawn() const { return drawn_; }
  pid_t pid() const { return pid_; }
  // As much of `bytes` as the terminal takes now.
  void Type(const std::string& bytes) const {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    EXPECT_GT(written, 0);
  }
  // Reads the screen's bytes until `text` is among them.
  bool WaitForOutput(const std::string& text, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready = {master_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) return false;
      output_.append(chunk, static_cast<size_t>(got));
    }
    return true;
  }
  void ForgetOutput() { output_.clear(); }
  // The exit status, or -1 when it does not end within the time.
  int Ended(int timeoutMs) {
    int status = 0;
    if (!EndsWithin(pid_, timeoutMs, status)) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Input typed and still unread, in the terminal's queue.
  size_t PendingInput() const {
    int count = 0;
    return ioctl(terminal_, FIONREAD, &count) == 0 ? static_cast<size_t>(count) : 0;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int terminal_ = -1;
  bool drawn_ = false;
  std::string output_;
};

// A key whose bytes a slow link sends apart: the ESC, then the rest a
// moment later. Within the Esc delay (ESCDELAY, by default long enough
// for 50 ms) it is still one key; past it, the ESC is Esc.
TEST(DocviewInAPty, AKeySplitOnASlowLinkIsStillOneKey) {
  const TempFolder folder;
  const std::string doc = folder.Write("a.txt", NumberedDocument(100));
  struct Case {
    const char* escDelay;
    int gapMs;
    bool oneKey;
  };
  for (const Case& c : {Case{nullptr, 50, true}, Case{"300", 150, true}, Case{"5", 50, false}}) {
    SCOPED_TRACE(std::string(c.escDelay != nullptr ? c.escDelay : "unset") + ", " +
                 std::to_string(c.gapMs) + " ms");
    PtyRun run(doc, c.escDelay);
    ASSERT_TRUE(run.drawn());
    run.ForgetOutput();
    run.Type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
    run.Type("[6~");
    if (c.oneKey) {
      // PageDown: the status line's percentage moves from 24 to 48.
      EXPECT_TRUE(run.WaitForOutput("48")) << "the next page";
      EXPECT_EQ(run.Ended(200), -1) << "still running: no Esc";
      run.Type("\x1b");
    }
    EXPECT_EQ(run.Ended(2000), 0);
  }
}

// What is typed and unread when the terminal is given back is dropped, so
// that nothing of it reaches the shell: after Esc (the viewer reads no
// further), and after an ending signal.
TEST(DocviewInAPty, InputLeftUnreadIsDroppedWithTheTerminal) {
  const TempFolder folder;
  const std::string doc = folder.Write("a.txt", NumberedDocument(100));
  {
    PtyRun run(doc, nullptr);
    ASSERT_TRUE(run.drawn());
    // More than one read takes: the viewer ends at the first Esc.
    run.Type("\x1b\x1b" + std::string(8000, 'a'));
    EXPECT_EQ(run.Ended(2000), 0);
    EXPECT_EQ(run.PendingInput(), 0u);
  }
  {
    PtyRun run(doc, nullptr);
    ASSERT_TRUE(run.drawn());
    // Typed while it is stopped, never read: the signal comes first.
    ASSERT_EQ(kill(run.pid(), SIGSTOP), 0);
    run.Type("abc");
    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
    EXPECT_EQ(run.Ended(2000), 128 + SIGTERM);
    EXPECT_EQ(run.PendingInput(), 0u);
  }
}

// A stop from outside lets the shell have the terminal (SIGTSTP gives it
// back first; after SIGSTOP the shell sets its own modes); after fg the
// viewer takes it back and repaints.
TEST(DocviewInTmux, AStopFromOutsideAndFgGiveTheViewerBack) {
  for (const int signal : {SIGSTOP, SIGTSTP}) {
    SCOPED_TRACE(signal);
    const TmuxSession tmux("xterm-256color", 80, 25, "bash");
    ASSERT_TRUE(tmux.started());
    const TempFolder folder;
    std::string text;
    for (int i = 1; i <= 50; ++i) text.append("Wiersz ").append(std::to_string(i)).append("\r\n");
    const std::string doc = folder.Write("a.txt", text);
    const std::string pidFile = folder.path() + "/pid";
    std::string command = DOCVIEW_PATH;
    command.append(" ").append(doc).append(" & echo $! > ").append(pidFile).append("; fg");
    tmux.Command(command);
    ASSERT_TRUE(tmux.WaitForRow(0, "Wiersz 1"));
    const int pid = std::atoi(terminal_testing::ReadFile(pidFile).c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal), 0);
    ASSERT_TRUE(tmux.WaitForText("Stopped"));
    tmux.Command("fg");
    ASSERT_TRUE(tmux.WaitForRow(0, "Wiersz 1")) << tmux.Screen();
    tmux.Keys({"Down"});
    EXPECT_TRUE(tmux.WaitForRow(0, "Wiersz 2")) << "the keys act again: " << tmux.Screen();
    EXPECT_TRUE(tmux.WaitForRow(kStatusRow, StatusLine(" 49", "a.txt"))) << tmux.Screen();
    tmux.Keys({"Escape"});
    EXPECT_TRUE(tmux.WaitForText("$"));
  }
}

// Bash's job control, then a stream of keys whose screens fill the
// terminal's output again and again: a stop from outside (kill -TSTP) and a
// start in the background (the viewer stops when it first takes the
// terminal) are both survived, the viewer keeps drawing after fg, and the
// shell gets its terminal back as it was.
TEST(DocviewInTmux, JobControlThenManyKeysLeaveTheShellItsTerminal) {
  struct Case {
    const char* name;
    bool background;  // started with &; else stopped by kill -TSTP
  };
  for (const Case& c : {Case{"kill -TSTP, fg", false}, Case{"&, fg", true}}) {
    SCOPED_TRACE(c.name);
    // A large screen of long lines, every row new on each key: the
    // terminal's input fills while tmux draws.
    const TmuxSession tmux("xterm-256color", 250, 100, "bash");
    ASSERT_TRUE(tmux.started());
    const TempFolder folder;
    std::string text;
    for (int i = 0; i < 12000; ++i) {
      text += "W" + std::to_string(i) + " " + std::string(200, static_cast<char>('a' + i % 26)) +
              "\r\n";
    }
    const std::string doc = folder.Write("a.txt", text);
    const std::string modes = folder.path() + "/modes";
    const std::string pidFile = folder.path() + "/pid";
    tmux.Command("stty -g > " + modes + "; clear");
    // set -b: bash reports the stop as it happens.
    std::string command = "set -b; ";
    command.append(DOCVIEW_PATH).append(" ").append(doc).append(" & echo $! > ").append(pidFile);
    if (!c.background) command += "; fg";
    tmux.Command(command);
    if (c.background) {
      ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.Screen();
    } else {
      ASSERT_TRUE(tmux.WaitForText("W0 aaaa")) << tmux.Screen();
      const int pid = std::atoi(terminal_testing::ReadFile(pidFile).c_str());
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, SIGTSTP), 0);
      ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.Screen();
    }
    tmux.Command("fg; echo status=$?");
    ASSERT_TRUE(tmux.WaitForText("W0 aaaa")) << tmux.Screen();
    std::vector<std::string> keys(100, "Down");
    keys.insert(keys.end(), 100, "PageDown");  // 100 + 100 x 99 rows on
    tmux.Keys(keys);
    EXPECT_TRUE(tmux.WaitFor(
        [](const std::vector<std::string>& rows) {
          return !rows.empty() && rows[0].rfind("W10000 ", 0) == 0;
        },
        20000))
        << "all 200 keys acted: " << tmux.Screen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitForLine("status=0")) << tmux.Screen();
    EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
              "0 1 0 0");
    tmux.Command("stty -g | cmp -s - " + modes + " && echo MODES-KEPT");
    EXPECT_TRUE(tmux.WaitForLine("MODES-KEPT")) << tmux.Screen();
  }
}

// Documents that are not files with a size: a pipe on standard input, `-`,
// a FIFO, a procfs file. Copies go to $TMPDIR and leave nothing there.
TEST(DocviewInTmux, PipesAndFilesWithoutASizeAreDocuments) {
  const ShellRun run;
  ASSERT_TRUE(run.tmux().started());
  const std::string tmp = run.folder().path() + "/tmp";
  std::filesystem::create_directory(tmp);
  const std::string fifo = run.folder().path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = run.folder().Write("plik.txt", "z pliku\r\n");
  struct Case {
    std::string command;
    std::string firstRow;
    std::string name;
  };
  const Case cases[] = {
      {"printf 'abc\\ndef\\n' | TMPDIR=" + tmp + " " + DOCVIEW_PATH, "abc", "stdin"},
      {"TMPDIR=" + tmp + " " + DOCVIEW_PATH + " - < " + file, "z pliku", "stdin"},
      {"(printf 'z fifo\\n' > " + fifo + " &); TMPDIR=" + tmp + " " + DOCVIEW_PATH + " " + fifo,
       "z fifo", "fifo"},
      {"env -i TERM=xterm-256color A=1 TMPDIR=" + tmp + " " + DOCVIEW_PATH + " /proc/self/environ",
       "TERM=xterm-256color A=1 TMPDIR=" + tmp, "environ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    run.Clear();
    run.tmux().Command(c.command);
    EXPECT_TRUE(run.tmux().WaitForRow(0, c.firstRow)) << run.tmux().Screen();
    EXPECT_TRUE(run.tmux().WaitForRow(kStatusRow, StatusLine("100", c.name)))
        << run.tmux().Screen();
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the copy has no name";
    run.tmux().Keys({"Escape"});
    EXPECT_TRUE(run.tmux().WaitForText("$"));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
  }
  // A terminal or another device on standard input is no document.
  run.Clear();
  run.Start(DOCVIEW_PATH);
  ASSERT_TRUE(run.WaitForExit(0));
  EXPECT_TRUE(run.tmux().WaitForText("Podaj nazwe pliku wejsciowego."));
}

// While a pipe is copied, before anything is drawn, Ctrl-C or a signal
// ends docview at once.
TEST(DocviewInTmux, ASignalWhileTheDocumentIsReadEndsItAtOnce) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const ShellRun run;
    const std::string fifo = run.folder().path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer that never writes and never ends while the test runs: the
    // copy waits for the rest of the document.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    run.Start(DOCVIEW_PATH, {fifo});
    const int pid = run.Pid();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_TRUE(run.WaitForExit(128 + signal, 2000)) << run.tmux().Screen();
    close(writer);
  }
}

// F5 and the first printer standard, then the printing message on the
// status row.
bool PrintAndSeeTheMessage(const ShellRun& run) {
  run.tmux().Keys({"F5"});
  if (!run.tmux().WaitForText("Proszę wybrać standard")) return false;
  run.tmux().Keys({"1"});
  return run.tmux().WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() > kStatusRow && rows[kStatusRow].rfind("Drukuję...", 0) == 0;
  });
}

// A printer that takes nothing more: the byte waits on the device, and Esc
// ends the printout then and there, without a form feed.
TEST(DocviewInTmux, EscEndsAPrintoutWhoseByteWaitsOnTheDevice) {
  const std::string device = TestPrinter(2);
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
  const int reader = open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "Wiersz do druku, drukarka nie nadąża za nim.\r\n";
  const ShellRun run;
  run.Start(DOCVIEW_PRINTER_TEST_PATH, {"/lpt3", run.folder().Write("druk.txt", Latin2(big))});
  ASSERT_TRUE(run.tmux().WaitForRow(kStatusRow, StatusLine("  0", "druk.txt")));
  ASSERT_TRUE(PrintAndSeeTheMessage(run));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the pipe is full by now
  const auto pressed = std::chrono::steady_clock::now();
  run.tmux().Keys({"Escape"});
  ASSERT_TRUE(run.tmux().WaitForRow(kStatusRow, StatusLine("  0", "druk.txt"), 2000))
      << "the page is back at once, not after the device's time-out";
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(2));
  std::string printed;
  char chunk[65536];
  for (ssize_t got; (got = read(reader, chunk, sizeof chunk)) > 0;) printed.append(chunk, got);
  ASSERT_FALSE(printed.empty());
  EXPECT_LT(printed.size(), Latin2(big).size());
  EXPECT_NE(printed.back(), '\x0C') << "no form feed after Esc";
  EXPECT_EQ(Latin2(big).compare(0, printed.size(), printed), 0) << "every byte sent in order";
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
  close(reader);
}

// A printer that takes not even the first byte: the printing message is on
// the screen while the byte waits (not the dialog, until the device's 20 s
// time-out), and the keys typed meanwhile all act, in order.
TEST(DocviewInTmux, APrinterStuckFromTheFirstByteShowsThePrintingMessage) {
  const std::string device = TestPrinter(3);
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
  const int reader = open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int filler = open(device.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  const ShellRun run;
  std::string text;
  for (int i = 0; i < 100; ++i) text += "Wiersz " + std::to_string(i) + "\r\n";
  run.Start(DOCVIEW_PRINTER_TEST_PATH, {"/lpt4", run.folder().Write("druk.txt", text)});
  ASSERT_TRUE(run.tmux().WaitForRow(kStatusRow, StatusLine(" 23", "druk.txt")));
  EXPECT_TRUE(PrintAndSeeTheMessage(run)) << run.tmux().Screen();
  run.tmux().Keys({"Escape", "End"});
  EXPECT_TRUE(run.tmux().WaitForRow(kStatusRow, StatusLine("100", "druk.txt")))
      << "Esc ended the printout, then End acted: " << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0));
  close(filler);
  close(reader);
}

// More lines than the index holds, or a document past 4 GiB (a sparse
// file): a popup says so once the first page is drawn, and standard error
// says it again once the terminal is back.
TEST(DocviewInTmux, ADocumentCutAtTheLineOrSizeLimitSaysSo) {
  struct Case {
    const char* notice;
    const char* lastRow;  // row 23 after End
    const char* line;     // on standard error
  };
  const Case cases[] = {
      {"│ Dokument ma więcej niż 12000 linii; widać tylko pierwsze 12000. │", "line 11999",
       "docview: dlugi.txt: dokument ma wiecej niz 12000 linii, pokazano pierwsze 12000"},
      {"│ Dokument ma więcej niż 4 GiB; widać tylko jego pierwsze 4 GiB.  │", "",
       "docview: dlugi.txt: dokument ma wiecej niz 4 GiB, pokazano pierwsze 4 GiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ShellRun run;
    const std::string path = run.folder().path() + "/dlugi.txt";
    if (c.lastRow[0] != '\0') {
      run.folder().Write("dlugi.txt",
                         testing_support::Lines(12500, testing_support::LastLine::Open));
    } else {
      run.folder().Write("dlugi.txt", "pierwszy\r\n");
      ASSERT_EQ(truncate(path.c_str(), (off_t{1} << 32) + 100), 0);
    }
    run.tmux().Command("cd " + run.folder().path());
    run.Start(DOCVIEW_PATH, {"dlugi.txt"});
    ASSERT_TRUE(run.tmux().WaitForText(c.notice, 30000)) << run.tmux().Screen();
    run.tmux().Keys({"End"});  // closes it and acts
    ASSERT_TRUE(run.tmux().WaitForRow(23, c.lastRow)) << run.tmux().Screen();
    run.tmux().Keys({"Escape"});
    ASSERT_TRUE(run.WaitForExit(0));
    EXPECT_TRUE(run.tmux().WaitForLine(c.line)) << run.tmux().Screen();
  }
}

}  // namespace
