/*
 * Starts programs and collects their output, and drives a shell inside a detached tmux server
 * whose screen is read back as text. The session's methods reach tmux through RunProgram: Tmux
 * adds the server's socket name, key presses go in with send-keys, and captured rows come back for
 * the waits. Each wait on the screen ends in WaitFor, which captures it again until a condition
 * holds or time runs out. ShellRun adds a script in its temporary folder that leaves the program's
 * process id in a file and its exit status on the screen, so Start comes before Pid and
 * WaitForExit.
 */
#include "tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace terminal_testing {

namespace {

constexpr int kPollMs = 15;

// A tmux server of this test alone: tests may run side by side.
std::string NewSocketName() {
  static std::atomic<int> sessions{0};
  // The process id separates test programs, the counter the sessions within one: process 4711 gets
  // docview-test-4711-0, then docview-test-4711-1.
  return "docview-test-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
}

// Blank lines in the middle keep their place, which WaitForRow's indexes rely on, and a final
// newline adds no line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string* output, std::string* errors,
               const std::string& input) {
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  // The pointers lead into argv's own strings, so argv must stay unchanged until the spawn is
  // done.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  // Without a pipe when an output is not wanted: a tmux server started by
  // the command would hold it open long after the command ended.
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if (output != nullptr && pipe(outPipe) != 0) return -1;
  if (errors != nullptr && pipe(errPipe) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // Unlike standard output, an unwanted standard error is not sent to /dev/null: it stays the
  // caller's, so messages show up in the test's log.
  if (errors != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::vector<pollfd> reading;
  std::vector<std::string*> into;
  for (const auto& [fds, text] :
       {std::pair<int*, std::string*>{outPipe, output}, {errPipe, errors}}) {
    if (text == nullptr) continue;
    // The child's end must be closed here too, or read would never report the end and the loop
    // below would not finish. After a failed spawn this leaves no writer, so the end comes at
    // once.
    close(fds[1]);
    text->clear();
    reading.push_back({fds[0], POLLIN, 0});
    into.push_back(text);
  }
  // Both pipes are drained together: reading one to its end first could leave the child blocked on
  // the other, full one.
  while (!reading.empty() && poll(reading.data(), reading.size(), -1) > 0) {
    for (size_t i = 0; i < reading.size(); ++i) {
      if (reading[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(reading[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        into[i]->append(chunk, static_cast<size_t>(got));
        continue;
      }
      close(reading[i].fd);
      // Erasing shifts the later entries, so the scan stops here and poll looks again at what is
      // left.
      reading.erase(reading.begin() + static_cast<std::ptrdiff_t>(i));
      into.erase(into.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // Checked only now, so that the pipes are closed even when nothing was started.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::vector<int> SignalsThatEndAProcess() {
  std::vector<int> ending;
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (signal == SIGKILL) continue;  // ends it, but cannot be caught
    const pid_t child = fork();
    if (child == 0) {
      struct sigaction action {};
      // A child inherits handlers, ignored signals and the signal mask, so the default action is
      // set and the signal unblocked; a blocked one would stay pending and the child would exit
      // with 0.
      action.sa_handler = SIG_DFL;
      if (sigaction(signal, &action, nullptr) != 0) _exit(2);  // kept by the C library
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, signal);
      sigprocmask(SIG_UNBLOCK, &only, nullptr);
      struct rlimit noCore {};
      setrlimit(RLIMIT_CORE, &noCore);
      raise(signal);
      // Reached when the default action does not end the process, as for SIGCHLD; the parent then
      // leaves the signal out.
      _exit(0);
    }
    int status = 0;
    // WUNTRACED makes the wait return for a child that a signal such as SIGTSTP has stopped;
    // without it the wait would hang, as nobody continues the child.
    if (child < 0 || waitpid(child, &status, WUNTRACED) != child) continue;
    if (WIFSTOPPED(status)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      continue;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal) ending.push_back(signal);
  }
  return ending;
}

std::string TestPrinter(int port) {
  std::filesystem::create_directories(DOCVIEW_TEST_PRINTERS);
  std::string device = std::string(DOCVIEW_TEST_PRINTERS) + "/lp" + std::to_string(port);
  // A FIFO left by an earlier run would make the test's mkfifo fail.
  std::filesystem::remove(device);
  return device;
}

TempFolder::TempFolder() {
  char pattern[] = "/tmp/docview-test-XXXXXX";
  // mkdtemp fills in the X's in place, hence the writable array. On failure path_ stays empty and
  // the destructor removes nothing.
  if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (!path_.empty()) RunProgram({"rm", "-rf", path_});
}

std::string TempFolder::Write(const std::string& name, const std::string& contents) const {
  std::string file = path_ + "/" + name;
  std::ofstream(file, std::ios::binary) << contents;
  return file;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TmuxSession::TmuxSession(const std::string& type, uint16_t columns, uint16_t rows,
                         const std::string& shell)
    : socket_(NewSocketName()) {
  // No tmux configuration is read and env -i empties the environment, so the user's settings do
  // not change the screen. The session name "t" is the target of the later commands.
  std::vector<std::string> argv = {"tmux",
                                   "-u",
                                   "-L",
                                   socket_,
                                   "-f",
                                   "/dev/null",
                                   "new-session",
                                   "-d",
                                   "-x",
                                   std::to_string(columns),
                                   "-y",
                                   std::to_string(rows),
                                   "-s",
                                   "t",
                                   "env",
                                   "-i",
                                   "PATH=/usr/bin:/bin",
                                   "HOME=/tmp",
                                   "TERM=" + type,
                                   "LANG=C.UTF-8",
                                   "PS1=$ ",
                                   shell};
  if (shell == "bash") argv.emplace_back("--norc");  // the prompt stays ours
  const int status = RunProgram(argv);
  // Waiting for the prompt keeps the first keys from being sent before the shell is ready.
  started_ = status == 0 && WaitForText("$");
}

TmuxSession::~TmuxSession() {
  RunProgram({"tmux", "-L", socket_, "kill-server"});
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"tmux", "-u", "-L", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  RunProgram(argv, &output);
  return output;
}

void TmuxSession::Command(const std::string& line) const {
  // With -l the text is typed literally, so a line that reads like a key name is not taken for
  // that key; Enter therefore needs a call of its own.
  Tmux({"send-keys", "-t", "t", "-l", line});
  Tmux({"send-keys", "-t", "t", "Enter"});
}

void TmuxSession::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "t"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

std::vector<std::string> TmuxSession::Rows() const {
  return Lines(Tmux({"capture-pane", "-p", "-t", "t"}));
}

std::string TmuxSession::Screen() const {
  return Tmux({"capture-pane", "-p", "-t", "t"});
}

std::string TmuxSession::Styled() const {
  return Tmux({"capture-pane", "-p", "-e", "-t", "t"});
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string value = Tmux({"display-message", "-p", "-t", "t", format});
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                          int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // The screen is checked before the clock, so even a time-out of 0 gets one look.
    if (done(Rows())) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) const {
  return WaitFor(
      [&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeoutMs);
}

bool TmuxSession::WaitForRow(uint16_t row, const std::string& text, int timeoutMs) const {
  // Rows count from 0 and must match whole: row 24 is the last of 25.
  return WaitFor(
      [&](const std::vector<std::string>& rows) { return row < rows.size() && rows[row] == text; },
      timeoutMs);
}

// The program runs in a shell of its own that reports its status: the
// interactive shell would drop the report after a program killed by SIGINT.
ShellRun::ShellRun(const std::string& type, uint16_t columns, uint16_t rows)
    : tmux_(type, columns, rows) {
  const std::string pid = Quoted(folder_.path() + "/pid");
  // The inner shell gets the pid file as $0 and notes its own id, which the program keeps through
  // exec. The mv makes the file appear complete, so Pid cannot read half a number. The outer shell
  // stays behind to print the status, such as status=143 after SIGTERM.
  folder_.Write("run.sh",
                "ulimit -c 0\nsh -c 'echo $$ > \"$0.new\"; mv \"$0.new\" \"$0\"; exec \"$@\"' " +
                    pid + " \"$@\"\necho status=$?\n");
}

void ShellRun::Start(const std::string& program, const std::vector<std::string>& arguments) const {
  std::string line = "sh " + Quoted(folder_.path() + "/run.sh") + " " + Quoted(program);
  for (const std::string& argument : arguments) line += " " + Quoted(argument);
  tmux_.Command(line);
}

int ShellRun::Pid() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    // Empty means that no id is noted yet.
    const std::string pid = ReadFile(folder_.path() + "/pid");
    if (!pid.empty()) return std::atoi(pid.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  return 0;
}

void ShellRun::Clear() const {
  tmux_.Command("clear");
  tmux_.WaitFor([](const std::vector<std::string>& rows) {
    // The prompt "$ " reads as "$" because captured rows lose their trailing blanks.
    if (rows.empty() || rows[0] != "$") return false;
    for (size_t row = 1; row < rows.size(); ++row) {
      if (!rows[row].empty()) return false;
    }
    return true;
  });
}

bool ShellRun::WaitForExit(int status, int timeoutMs) const {
  // The whole row must match, so waiting for 1 is not satisfied by status=143. A line left by an
  // earlier run would match, so call Clear before starting another program in the same shell.
  return tmux_.WaitForLine("status=" + std::to_string(status), timeoutMs);
}

bool TmuxSession::WaitForLine(const std::string& line, int timeoutMs) const {
  return WaitFor(
      [&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
          if (row == line) return true;
        }
        return false;
      },
      timeoutMs);
}

}  // namespace terminal_testing
