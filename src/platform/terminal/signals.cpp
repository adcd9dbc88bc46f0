#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/emulated/ending_signals.h"

namespace terminal {

namespace {

// A build with a sanitizer leaves a crash to the sanitizer, which catches
// SEGV and BUS itself to say where the program went wrong; a handler here
// would end the process before it could.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCrashesToSanitizer = true;
#elif defined(__has_feature)
constexpr bool kCrashesToSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kCrashesToSanitizer = false;
#endif

bool LeftToSanitizer(int signal) {
  return kCrashesToSanitizer && (signal == SIGSEGV || signal == SIGBUS);
}

// The handler reads these; they change only while no ending signal can
// arrive between two of their writes that matter (see ArmGiveBack).
struct GiveBack {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios shellModes{};
  char reset[kMostResetBytes] = {};
  size_t resetBytes = 0;
};

GiveBack giveBack;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
// The wake pipe: its read end for the waits, its write end for the handlers.
int wakes[2] = {-1, -1};
// Set before a handler writes to the pipe: without it, there is nothing to
// read, and no read is made.
volatile std::sig_atomic_t woken = 0;

void Wake() {
  woken = 1;
  const int savedErrno = errno;
  if (wakes[1] >= 0) {
    const char byte = 1;
    // Non-blocking: a pipe already full has a wake in it.
    [[maybe_unused]] const ssize_t written = write(wakes[1], &byte, 1);
  }
  errno = savedErrno;
}

// A descriptor above the standard three: with one of them closed at start,
// a pipe would otherwise take its number and stand in for it.
int AboveStandard(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

void OpenWakes() {
  if (wakes[0] >= 0) return;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  const int reading = AboveStandard(ends[0]);
  const int writing = AboveStandard(ends[1]);
  if (reading >= 0 && writing >= 0) {
    wakes[0] = reading;
    wakes[1] = writing;
    return;
  }
  if (reading >= 0) close(reading);
  if (writing >= 0) close(writing);
}

// A terminal that does not read must not hold the process: the descriptor
// is made non-blocking (for every copy of it), the modes are set at once
// rather than after the output drains, and the reset sequences go out in
// as few writes as the terminal takes without waiting. Keys typed and not
// yet read are dropped, so that no rest of one reaches the shell. The
// descriptor's flags as they were before, -1 when nothing was given back.
int GiveBackNow() {
  if (giveBack.armed == 0) return -1;
  giveBack.armed = 0;
  const int flags = fcntl(giveBack.fd, F_GETFL);
  if (flags >= 0) fcntl(giveBack.fd, F_SETFL, flags | O_NONBLOCK);
  tcsetattr(giveBack.fd, TCSANOW, &giveBack.shellModes);
  tcflush(giveBack.fd, TCIFLUSH);
  const char* at = giveBack.reset;
  size_t left = giveBack.resetBytes;
  for (int tries = 0; left > 0 && tries < 8; ++tries) {
    const ssize_t written = write(giveBack.fd, at, left);
    if (written > 0) {
      at += written;
      left -= static_cast<size_t>(written);
    } else if (written < 0 && errno != EINTR) {
      break;
    }
  }
  return flags;
}

// `restart`: the calls the handler interrupts go on afterwards (a poll
// returns all the same, which is what the waits want); without it they
// fail with EINTR, as a waiting write must when the process is to end.
void Handle(int signal, void (*handler)(int), bool restart) {
  struct sigaction action {};
  action.sa_handler = handler;
  // Every other ending signal waits while one is being handled.
  sigemptyset(&action.sa_mask);
  emu::AddEndingSignals(action.sa_mask);
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(signal, &action, nullptr);
}

// As Handle, but a signal the process was given ignored stays ignored.
void Install(int signal, void (*handler)(int), bool restart = false) {
  struct sigaction before {};
  if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
  Handle(signal, handler, restart);
}

// `signal` again, with its default action, now: from inside its own
// handler, where it is blocked, it is unblocked first.
void RaiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

[[noreturn]] void EndNow(int signal) {
  GiveBackNow();
  RaiseWithDefaultAction(signal);
  // A signal whose default action does not end the process after all
  // (a SIGTRAP under a debugger that passes it on): end as it would.
  _exit(128 + signal);
}

void OnEndingSignal(int signal) {
  EndNow(signal);
}

void OnContinue(int) {
  continued = 1;
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

// A stop asked for from outside (kill -TSTP): the terminal goes back to the
// shell first, and is taken again once the process is continued.
void OnStop(int signal) {
  const int savedErrno = errno;
  const int fd = giveBack.fd;
  const int flags = GiveBackNow();
  RaiseWithDefaultAction(signal);
  // Continued: the descriptor blocks again, as the writer expects, and the
  // next stop is handled this way too.
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  Install(signal, OnStop, true);
  continued = 1;
  Wake();
  errno = savedErrno;
}

}  // namespace

void CatchSignals() {
  OpenWakes();
  // The list noted which of them the process was given ignored: no need to
  // ask again, a system call each.
  const emu::SignalList& ending = emu::EndingSignals();
  for (const int signal : ending) {
    if (!LeftToSanitizer(signal) && !ending.Ignored(signal)) Handle(signal, OnEndingSignal, false);
  }
  Install(SIGCONT, OnContinue, true);
  Install(SIGWINCH, OnResize, true);
  Install(SIGTSTP, OnStop, true);
}

void ArmGiveBack(int fd, const termios& shellModes, const char* reset, size_t resetBytes) {
  giveBack.armed = 0;
  giveBack.fd = fd;
  giveBack.shellModes = shellModes;
  giveBack.resetBytes = resetBytes < kMostResetBytes ? resetBytes : kMostResetBytes;
  std::memcpy(giveBack.reset, reset, giveBack.resetBytes);
  giveBack.armed = 1;
}

void DisarmGiveBack() {
  giveBack.armed = 0;
}

void EndBySignal(int signal) {
  EndNow(signal);
}

bool TakeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

bool TakeResized() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

int WakeDescriptor() {
  return wakes[0];
}

void TakeWakes() {
  // A wake after this is left in the pipe, and marked, for the next wait.
  if (woken == 0) return;
  woken = 0;
  char bytes[64];
  while (wakes[0] >= 0 && read(wakes[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace terminal
