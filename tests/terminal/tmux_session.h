// Test support: programs run in a tmux server of the test's own, read back
// with capture-pane, and waited for with a deadline rather than a sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/code_pages.h"
#include "support/harness.h"

namespace terminal_testing {

// Runs `argv` to its end, its standard input read from `input`, its
// standard output and error captured in `output` and `errors` (when
// given); its exit status, 128 + n for a signal n, or -1.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               std::string* errors = nullptr, const std::string& input = "/dev/null");

// Every signal whose default action ends a process and that a process can
// catch, as the system itself answers: a child for each signal number,
// raising it at itself with its default action.
std::vector<int> SignalsThatEndAProcess();

// A folder that lives as long as the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

// The device of printer port `port` (0 for LPT1) of docview-printer-test,
// gone so that the test can make it what it needs; each test uses a port of
// its own.
std::string TestPrinter(int port);

using testing_support::Latin2;
using testing_support::ReadFile;

// Single quotes for sh.
std::string Quoted(const std::string& text);

class TmuxSession {
 public:
  // A shell (`shell`, prompt "$ ") in a window of `columns` x `rows` whose
  // terminal type is `type`.
  explicit TmuxSession(const std::string& type = "xterm-256color", uint16_t columns = 80,
                       uint16_t rows = 25, const std::string& shell = "sh");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // Runs tmux with these arguments on this server; its output.
  std::string Tmux(const std::vector<std::string>& arguments) const;
  // Types a command line into the shell and presses Enter.
  void Command(const std::string& line) const;
  // Presses keys by tmux's names (Escape, PageDown, F4, S-F4, M-x, C-c).
  void Keys(const std::vector<std::string>& keys) const;
  std::vector<std::string> Rows() const;  // trailing blanks dropped
  std::string Screen() const;             // the rows, a line each
  std::string Styled() const;             // with the SGR sequences of every cell
  std::string Format(const std::string& format) const;
  // Polls the screen until `done` holds for it or `timeoutMs` passes.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
               int timeoutMs = 5000) const;
  bool WaitForText(const std::string& text, int timeoutMs = 5000) const;
  bool WaitForRow(uint16_t row, const std::string& text, int timeoutMs = 5000) const;
  // A row that reads `line` and nothing more, anywhere on the screen.
  bool WaitForLine(const std::string& line, int timeoutMs = 5000) const;

 private:
  std::string socket_;
  bool started_ = false;
};

// A program started from the shell of a tmux session, with its process
// id and exit status noted by the shell.
class ShellRun {
 public:
  explicit ShellRun(const std::string& type = "xterm-256color", uint16_t columns = 80,
                    uint16_t rows = 25);
  const TmuxSession& tmux() const { return tmux_; }
  const TempFolder& folder() const { return folder_; }
  // Starts `program` with `arguments` (no core files: SIGQUIT would leave one).
  void Start(const std::string& program, const std::vector<std::string>& arguments = {}) const;
  // The running program's process id; 0 when none was noted in time.
  int Pid() const;
  // Clears the shell's screen and waits until it is clear, so that what is
  // typed next is not echoed before it and cleared with it.
  void Clear() const;
  // Waits for the shell to report the program's exit status.
  bool WaitForExit(int status, int timeoutMs = 5000) const;

 private:
  TempFolder folder_;
  TmuxSession tmux_;
};

}  // namespace terminal_testing
